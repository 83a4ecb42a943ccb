#include "about_window.h"

#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPixmap>

#include "fixed_window.h"
#include "jpeg_image.h"
#include "resource_store.h"

namespace {

constexpr int kClientWidth = 319;
constexpr int kClientHeight = 222;
// The window's text: a plain sans serif at a character height of 11 pixels.
// Liberation Sans has the widths of the sans serif of the desktops these
// files come from, so the lines fit their boxes.
const QStringList kTextFamilies = {"Liberation Sans", "Arial", "DejaVu Sans"};
// The closing line: a rounded, casual face at the same height.
const QStringList kCasualFamilies = {"Comic Neue", "Comic Sans MS", "DejaVu Sans"};
constexpr int kCharacterHeight = 11;
const QColor kTeal(0, 128, 128);

QFont PixelFont(const QStringList& families) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(kCharacterHeight);
  return font;
}

// Names a label and makes it draw its text centred at the top of its box. A
// line wider than its box in the font at hand widens the box evenly on both
// sides (about the same centre), as far as the window allows, instead of
// losing its ends.
void PlaceLabel(QLabel& label, const char* name, const QRect& box, const QString& text) {
  label.setObjectName(name);
  label.setTextFormat(Qt::PlainText);
  label.setText(text);
  label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QRect placed = box;
  const int needed = QFontMetrics(label.font()).horizontalAdvance(text);
  if (needed > box.width()) {
    const int grow = (needed - box.width() + 1) / 2;
    placed.adjust(-grow, 0, grow, 0);
    placed = placed.intersected(QRect(0, box.top(), kClientWidth, box.height()));
  }
  label.setGeometry(placed);
}

void SetTextColor(QLabel& label, const QColor& color) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, color);
  label.setPalette(palette);
}

}  // namespace

QImage BannerImage() {
  const ResourceBytes bytes = FindResourceBytes("JPEG", "BANNER");
  const RgbImage decoded = DecodeJpeg(bytes.data, bytes.size);
  if (decoded.IsEmpty()) return QImage();
  return QImage(decoded.pixels.data(), decoded.width, decoded.height, decoded.width * 3,
                QImage::Format_RGB888)
      .copy();  // the pixels go with the decoded image
}

TForm3::TForm3(QWidget* parent) : QWidget(parent) {
  LayOut();
  FormCreate();
}

void TForm3::LayOut() {
  setWindowTitle(kAboutCaption);
  // The close box only hides the window: QWidget::close() hides a window that
  // is not deleted on close.
  SetUpFixedWindow(*this, "Form3", QSize(kClientWidth, kClientHeight), QPoint(287, 204));
  // The background is the palette's window colour, the desktop's button face.
  setFont(PixelFont(kTextFamilies));

  Image1.setObjectName("Image1");
  Label4.setObjectName("Label4");

  // The banner at its natural size from the top-left corner; an empty box
  // when it cannot be decoded.
  Image1.setGeometry(0, 0, 321, 113);
  Image1.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const QImage banner = BannerImage();
  if (!banner.isNull()) Image1.setPixmap(QPixmap::fromImage(banner));

  PlaceLabel(Label1, "Label1", QRect(8, 120, 305, 17),
             "Vorn NFO viewer v1.1 - Coded & GFXed by Tamsk[Vorn]");
  Label1.setAutoFillBackground(true);  // on the button-face colour
  PlaceLabel(Label2, "Label2", QRect(8, 138, 305, 17), "Greetz fly out to:");
  SetTextColor(Label2, kTeal);
  PlaceLabel(Label3, "Label3", QRect(8, 155, 302, 17),
             "All my real friends out there... Probably they never will see this!");
  PlaceLabel(Label6, "Label6", QRect(0, 169, 321, 13),
             "Thanks to the whole Vorn team for the tunes, art and code!");
  PlaceLabel(Label5, "Label5", QRect(8, 184, 305, 17),
             "Special thanks to YOU ;) for using this little tool! *EnJoY*!");

  // Sized to its text, which is wider than the window: it starts at the left
  // edge and its end is cut off by the window's right edge.
  Label4.setFont(PixelFont(kCasualFamilies));
  Label4.setTextFormat(Qt::PlainText);
  Label4.setText(
      ". . . . .. ... .... .....  Vorn NFO viewer by the Vorn team - 2026  ..... .... ... .. . . . "
      ".");
  SetTextColor(Label4, kTeal);
  Label4.move(0, 208);
  Label4.resize(Label4.sizeHint());
}

void TForm3::FormCreate() {
  // Top 204, left 250. The outer size of 327 x 256 is the 319 x 222 client
  // area plus the frame, which the window manager draws here.
  move(250, 204);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
