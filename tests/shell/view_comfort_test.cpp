// Reading in comfort: the zoomed view against the plain one, the window
// growing with the zoom, Options > Font and ANSI art's SAUCE font, full
// screen, the export of what is shown and the note on a missing sound
// device. The offscreen screen is 1920 x 1200 here (see main below), so
// that zoom 3 fits and zoom 4 does not.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "decoded_lines.h"
#include "main_window.h"
#include "nfo_view.h"
#include "offscreen_screen.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"
#include "start_tune.h"
#include "text_export.h"
#include "viewer_settings.h"

Q_DECLARE_METATYPE(CellFont)

namespace {

// Box art, a character from a fallback font and a link, in UTF-8.
const char kArt[] =
    "╔════╗ www.vorn.example\r\n"
    "║░▒▓█║ Ж ╟─┼─╢\r\n"
    "╚════╝ ▀▄▌▐";

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// What the view shows of its text, in device pixels.
QImage Shown(NfoView& view) {
  QImage grab = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  grab.setDevicePixelRatio(1);
  return grab.copy(view.TextArea());
}

// ANSI art whose SAUCE record names the VGA font and asks for 9-pixel
// letter spacing.
QByteArray VgaAnsiArt() {
  QByteArray record = SauceBytes("Art", "A", "G", 0, 1, 1, 80);
  record[105] = 0x04;
  record.replace(106, 7, "IBM VGA");
  return QByteArray("\x1B[0;33m\xC9\xCD\xBB\r\n\xC8\xCD\xBC\x1A") + record;
}

// The client size of the specified window.
QSize SpecifiedSize(const TForm1& form) { return {536, form.MainMenu1.sizeHint().height() + 377}; }

}  // namespace

class ViewComfortTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(folders_.emplace().IsValid()); }
  void cleanup() { folders_.reset(); }

  // The view at zoom N is the view at zoom 1 with every pixel an N x N
  // square, in every font; both show whole rows only.
  void ZoomedViewIsThePlainViewScaled_data() {
    QTest::addColumn<CellFont>("font");
    QTest::addColumn<int>("zoom");
    for (CellFont font : kCellFonts) {
      for (int zoom : {2, 3}) {
        QTest::addRow("%s at %d", CellFontName(font).data(), zoom) << font << zoom;
      }
    }
  }
  void ZoomedViewIsThePlainViewScaled() {
    QFETCH(CellFont, font);
    QFETCH(int, zoom);
    const NfoText text = DecodeNfo(std::string_view(kArt));
    NfoView plain, zoomed;
    for (NfoView* view : {&plain, &zoomed}) {
      view->SetFont(font);
      view->SetZoom(view == &zoomed ? zoom : 1);
      view->resize(view->SizeForCells(30, 4, view->Zoom()));
      view->SetText(text);
      view->show();
      QVERIFY(QTest::qWaitForWindowExposed(view));
      QCOMPARE(view->VisibleRows(), size_t{4});
    }
    QCOMPARE(zoomed.Scale(), plain.Scale() * zoom);
    const QImage one = Shown(plain);
    const QImage many = Shown(zoomed);
    QCOMPARE(one.size(), QSize(30 * CellFontWidth(font), 4 * CellFontHeight(font)) * plain.Scale());
    QCOMPARE(many, one.scaled(one.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  }

  // Ctrl++ grows the window with the view, up to the largest zoom that fits
  // the screen; Ctrl+- and Ctrl+0 bring back the specified window exactly.
  // The zoom is remembered.
  void ZoomGrowsTheWindow() {
    ScriptedDialogs dialogs;
    {
      TForm1 form(dialogs);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      const QSize specified = SpecifiedSize(form);
      QCOMPARE(form.size(), specified);
      QCOMPARE(form.LargestZoom(), 3);
      QVERIFY(!form.ZoomOut1.isEnabled());
      QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
      QCOMPARE(form.Memo1.Zoom(), 2);
      QVERIFY(form.width() > 2 * specified.width() - 40 && form.height() > specified.height());
      // 86 x 29 whole cells, and nothing of a cut row.
      QCOMPARE(form.Memo1.VisibleRows(), size_t{29});
      QCOMPARE(form.Memo1.ViewColumns(), size_t{86});
      QCOMPARE(form.Memo1.TextArea().height(), 29 * 24 * form.Memo1.Scale() / 2);
      form.ZoomIn1.trigger();
      QCOMPARE(form.Memo1.Zoom(), 3);
      QVERIFY(!form.ZoomIn1.isEnabled());
      form.ZoomIn1.trigger();
      QCOMPARE(form.Memo1.Zoom(), 3);
      QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
      QCOMPARE(form.Memo1.Zoom(), 2);
      QCOMPARE(ReadViewerSettings().zoom, 2);
      QTest::keyClick(&form, Qt::Key_0, Qt::ControlModifier);
      QCOMPARE(form.Memo1.Zoom(), 1);
      QCOMPARE(form.size(), specified);
      form.ZoomIn1.trigger();
    }
    // The next window starts zoomed.
    TForm1 next(dialogs);
    QCOMPARE(next.Memo1.Zoom(), 2);
    QCOMPARE(ReadViewerSettings().zoom, 2);
  }

  // Options > Font draws the text in the face chosen and sizes the window
  // for it; the choice is remembered.
  void FontMenuChangesTheFace() {
    ScriptedDialogs dialogs;
    {
      TForm1 form(dialogs);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QVERIFY(form.PixelFont1.isChecked());
      QCOMPARE(form.Memo1.Font(), CellFont::kPixel);
      const std::pair<QAction*, CellFont> faces[] = {{&form.VgaFont1, CellFont::kVga},
                                                     {&form.Vga9Font1, CellFont::kVga9}};
      for (const auto& [item, font] : faces) {
        item->trigger();
        QVERIFY(item->isChecked() && !form.PixelFont1.isChecked());
        QCOMPARE(form.Memo1.Font(), font);
        QCOMPARE(form.Memo1.Scale(), 1);
        QCOMPARE(form.Memo1.VisibleRows(), size_t{29});
        QCOMPARE(form.Memo1.ViewColumns(), size_t{86});
        QCOMPARE(form.Memo1.TextArea().width(), 86 * CellFontWidth(font));
        QCOMPARE(QString(CellFontName(font).data()),
                 QString::fromStdString(ReadViewerSettings().font));
      }
      form.PixelFont1.trigger();
      QCOMPARE(form.size(), SpecifiedSize(form));
      form.Vga9Font1.trigger();
    }
    TForm1 next(dialogs);
    QVERIFY(next.Vga9Font1.isChecked());
    QCOMPARE(next.Memo1.Font(), CellFont::kVga9);
  }

  // ANSI art whose SAUCE record names the VGA font and 9-pixel spacing is
  // drawn so, whatever face is chosen, until Font from SAUCE is switched
  // off; other files keep the chosen face.
  void SauceChoosesTheFontOfAnsiArt() {
    const QString art = folders_->Path("vga.ans");
    Write(art, VgaAnsiArt());
    const QString plain = folders_->Path("plain.nfo");
    Write(plain, "\xC9\xCD\xBB");
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, art.toStdString());
    // ANSI art is decoded on the loader's thread.
    QTRY_VERIFY(!form.IsLoading());
    QVERIFY(form.SauceFont1.isChecked());
    QCOMPARE(form.Memo1.Font(), CellFont::kVga9);
    form.SauceFont1.trigger();
    QCOMPARE(form.Memo1.Font(), CellFont::kPixel);
    QVERIFY(!ReadViewerSettings().sauceFont);
    form.SauceFont1.trigger();
    QCOMPARE(form.Memo1.Font(), CellFont::kVga9);
    dialogs.fileAnswers = {plain};
    form.Open2.trigger();
    QCOMPARE(form.Memo1.Font(), CellFont::kPixel);
  }

  // F11: the view alone covers the screen, at the largest whole scale at
  // which 80 columns fit, centred, in whole rows; Esc brings the window
  // back as it was.
  void FullScreen_data() {
    QTest::addColumn<CellFont>("font");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QRect>("area");
    // 1920 / (80 x 6) = 4: 80 cells of 24 and 25 rows of 48.
    QTest::newRow("pixel") << CellFont::kPixel << 4 << QRect(0, 0, 1920, 1200);
    // 1920 / (80 x 9) = 2: 80 cells of 18 and 37 rows of 32, centred.
    QTest::newRow("vga9") << CellFont::kVga9 << 2 << QRect(240, 8, 1440, 1184);
  }
  void FullScreen() {
    QFETCH(CellFont, font);
    QFETCH(int, scale);
    QFETCH(QRect, area);
    const QString art = folders_->Path("art.nfo");
    Write(art, kArt);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, art.toStdString());
    if (font == CellFont::kVga9) form.Vga9Font1.trigger();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize before = form.size();
    QVERIFY(!form.LeaveFullScreen1.isEnabled());
    QTest::keyClick(&form, Qt::Key_F11);
    QVERIFY(form.FullScreen1.isChecked());
    QTRY_VERIFY(form.isFullScreen());
    QTRY_COMPARE(form.Memo1.size(), QSize(1920, 1200));
    QVERIFY(!form.MainMenu1.isVisible() && !form.StatusBar1.isVisible());
    QCOMPARE(form.Memo1.Scale(), scale);
    QCOMPARE(form.Memo1.TextArea(), area);
    QVERIFY(!form.ZoomIn1.isEnabled());
    // Outside the text, the background colour.
    const QImage screen = form.Memo1.viewport()->grab().toImage();
    if (area.left() > 0) QCOMPARE(screen.pixel(area.left() - 1, 600), 0xFF000000u);
    QVERIFY(form.LeaveFullScreen1.isEnabled());
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.FullScreen1.isChecked());
    QTRY_VERIFY(!form.isFullScreen());
    QTRY_COMPARE(form.size(), before);
    QVERIFY(form.MainMenu1.isVisible() && form.StatusBar1.isVisible());
    QVERIFY(!form.Memo1.FullScreen());
  }

  // Export as PNG, "as shown": the view's wrap, font and zoom.
  void ExportWhatIsShown() {
    const QString art = folders_->Path("wide.nfo");
    Write(art, QByteArray(200, '\xDB') + "\r\nend\r\n");
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, art.toStdString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.VgaFont1.trigger();
    form.ZoomIn1.trigger();
    QCOMPARE(form.Memo1.ViewColumns(), size_t{86});
    const QString out = folders_->Path("shown.png");
    dialogs.saveAnswers = {ShellDialogs::SaveChoice{out, 2}};
    form.ExportPng1.trigger();
    QVERIFY(dialogs.errors.empty());
    const size_t columns = form.Memo1.ViewColumns();
    const int scale = form.Memo1.Scale();
    QCOMPARE(scale, 2);
    // 200 blocks wrap into 3 rows at 86 columns, then "end".
    QCOMPARE(QImage(out).size(), QSize(static_cast<int>(columns) * 8 * scale, 4 * 16 * scale));
  }

  // A tune that cannot start (no sound device) shows a greyed note in
  // Options > Music; one that starts hides it again.
  void NoSoundDeviceNote() {
    class Music : public MusicFrontEnd {
     public:
      bool device = false;
      bool PlayResourceSong(const char*, const char*) override { return device; }
      void StopMusic() override {}
    } music;
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, &music);
    QVERIFY(StartUpTuneStarted(form));
    QVERIFY(form.NoSound1.isVisible());
    QVERIFY(!form.NoSound1.isEnabled());
    QVERIFY(form.NoSound1.text().contains("no sound device", Qt::CaseInsensitive));
    music.device = true;
    form.xm21.trigger();
    QVERIFY(!form.NoSound1.isVisible());
    music.device = false;
    form.Enabled1.trigger();  // off: nothing is started, nothing is said
    QVERIFY(!form.NoSound1.isVisible());
    form.Enabled1.trigger();
    QVERIFY(form.NoSound1.isVisible());
  }

 private:
  std::optional<ScratchFolders> folders_;
};

int main(int argc, char** argv) {
  return RunOnOffscreenScreen<ViewComfortTest>(argc, argv, 1920, 1200);
}

#include "view_comfort_test.moc"
