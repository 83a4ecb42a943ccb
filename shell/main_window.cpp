#include "main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <new>

#include "about_window.h"
#include "file_bytes.h"
#include "resource_store.h"
#include "window_opacity.h"

namespace {

// The client area below the menu bar, and the controls in it.
constexpr int kClientWidth = 536;
constexpr int kClientHeight = 377;
constexpr int kMemoWidth = 537;   // one pixel wider than the client area
constexpr int kMemoHeight = 361;  // its lowest 3 pixels lie under the status bar
constexpr int kStatusBarHeight = 19;

// Window opacity while Options > Transparency > Enabled is checked.
constexpr uint8_t kTransparentAlpha = 190;

// The file a drag carries when it is one local file (the first of several),
// as an absolute path; empty otherwise. Folders are not taken.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return QString();
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return QString();
  const QFileInfo file(url.toLocalFile());
  if (file.isDir()) return QString();
  return file.absoluteFilePath();
}

}  // namespace

QPixmap ProgramIcon() {
  QPixmap icon;
  const ResourceBytes bytes = FindResourceBytes("ICON", "MAINICON");
  if (bytes.data != nullptr) icon.loadFromData(bytes.data, bytes.size);
  return icon;
}

TForm1::TForm1(ShellDialogs& dialogs, MusicFrontEnd* music, const QString& startFile,
               QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), music_(music), startFile_(startFile) {
  LayOut();
  FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::LayOut() {
  setObjectName("Form1");
  // A fixed-size window with a caption bar and a close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  const QPixmap icon = ProgramIcon();
  if (!icon.isNull()) setWindowIcon(icon);

  const auto name = [](QObject& object, const char* text) { object.setObjectName(text); };
  name(MainMenu1, "MainMenu1");
  name(Open1, "Open1");
  name(Open2, "Open2");
  name(Close1, "Close1");
  name(N2, "N2");
  name(Exit1, "Exit1");
  name(Colors1, "Colors1");
  name(BackgroundColor1, "BackgroundColor1");
  name(extColor1, "extColor1");
  name(BackgroundColor2, "BackgroundColor2");
  name(N3, "N3");
  name(Default1, "Default1");
  name(Music1, "Music1");
  name(Enabled1, "Enabled1");
  name(N1, "N1");
  name(xm11, "xm11");
  name(xm21, "xm21");
  name(xm31, "xm31");
  name(xm41, "xm41");
  name(xm51, "xm51");
  name(ransparency1, "ransparency1");
  name(Enabled2, "Enabled2");
  name(About1, "About1");
  name(About2, "About2");
  name(Memo1, "Memo1");
  name(StatusBar1, "StatusBar1");

  // The menu bar stays inside the window (no global menu) so the layout
  // below it holds on every desktop.
  MainMenu1.setNativeMenuBar(false);
  MainMenu1.addMenu(&Open1);
  Open1.addAction(&Open2);
  Open1.addAction(&Close1);
  N2.setSeparator(true);
  Open1.addAction(&N2);
  Open1.addAction(&Exit1);
  MainMenu1.addMenu(&Colors1);
  Colors1.addMenu(&BackgroundColor1);
  BackgroundColor1.addAction(&extColor1);
  BackgroundColor1.addAction(&BackgroundColor2);
  N3.setSeparator(true);
  BackgroundColor1.addAction(&N3);
  BackgroundColor1.addAction(&Default1);
  Colors1.addMenu(&Music1);
  Music1.addAction(&Enabled1);
  N1.setSeparator(true);
  Music1.addAction(&N1);
  for (QAction* tune : {&xm11, &xm21, &xm31, &xm41, &xm51}) Music1.addAction(tune);
  Colors1.addMenu(&ransparency1);
  ransparency1.addAction(&Enabled2);
  MainMenu1.addMenu(&About1);
  About1.addAction(&About2);

  Open2.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  Close1.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  Exit1.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  About2.setShortcut(QKeySequence(Qt::Key_F1));
  // Qt flips a checkable item's mark before it runs the item's command.
  Enabled1.setCheckable(true);
  Enabled1.setChecked(true);
  Enabled2.setCheckable(true);
  Enabled2.setChecked(false);

  connect(&Open2, &QAction::triggered, this, &TForm1::Open2Click);
  connect(&Close1, &QAction::triggered, this, &TForm1::Close1Click);
  connect(&Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  connect(&extColor1, &QAction::triggered, this, &TForm1::extColor1Click);
  connect(&BackgroundColor2, &QAction::triggered, this, &TForm1::BackgroundColor2Click);
  connect(&Default1, &QAction::triggered, this, &TForm1::Default1Click);
  connect(&Enabled1, &QAction::triggered, this, &TForm1::Enabled1Click);
  connect(&xm11, &QAction::triggered, this, &TForm1::xm11Click);
  connect(&xm21, &QAction::triggered, this, &TForm1::xm21Click);
  connect(&xm31, &QAction::triggered, this, &TForm1::xm31Click);
  connect(&xm41, &QAction::triggered, this, &TForm1::xm41Click);
  connect(&xm51, &QAction::triggered, this, &TForm1::xm51Click);
  connect(&Enabled2, &QAction::triggered, this, &TForm1::Enabled2Click);
  connect(&About2, &QAction::triggered, this, &TForm1::About2Click);

  const int menuHeight = MainMenu1.sizeHint().height();
  MainMenu1.setGeometry(0, 0, kClientWidth, menuHeight);
  Memo1.setGeometry(0, menuHeight, kMemoWidth, kMemoHeight);
  Memo1.SetBackgroundColor(Qt::black);
  Memo1.SetTextColor(Qt::white);
  StatusBar1.setSizeGripEnabled(false);
  StatusBar1.setAutoFillBackground(true);
  StatusBar1.addWidget(&StatusPanel, 1);
  StatusBar1.setGeometry(0, menuHeight + kClientHeight - kStatusBarHeight, kClientWidth,
                         kStatusBarHeight);
  StatusBar1.raise();
  setFixedSize(kClientWidth, menuHeight + kClientHeight);
  move(197, 117);

  // Scene files are often named in capitals (FILE_ID.DIZ): both cases are
  // offered, as the file system tells them apart.
  OpenDialog1.Filter = {".NF0 & .Diz Filez (*.nfo *.diz *.NFO *.DIZ)", "All Filez (*)"};

  setAcceptDrops(true);

  // The text view is the only control that takes the keyboard.
  setFocusProxy(&Memo1);
  Memo1.setFocus();
}

void TForm1::FormCreate() {
  setWindowTitle(kMainCaption);
  // Left edge 146, top unchanged. The outer width of 544 is the 536-pixel
  // client area plus the frame, which the window manager draws here.
  move(146, y());
  // The first tune starts before any file is read. A tune that cannot start
  // leaves the viewer silent, and nothing is said.
  if (music_ != nullptr) music_->PlayResourceSong("MUSIC1", "XMMOD");
  if (!startFile_.isEmpty()) {
    // A file named on the command line is opened as the open dialog would.
    OpenDialog1.FileName = QFileInfo(startFile_).absoluteFilePath();
    ShowChosenFile();
  } else if (IsExistingFile(kDefaultFileName)) {
    QString error;
    if (!LoadFileIntoMemo(kDefaultFileName, error)) {
      Memo1.Clear();
      dialogs_.ShowError(this,
                         QStringLiteral("Cannot open file \"%1\". %2")
                             .arg(QFileInfo(kDefaultFileName).absoluteFilePath(), error),
                         kApplicationTitle);
    }
  } else {
    Memo1.SetText("Unable to find vorn.nfo!");
  }
}

void TForm1::FormDestroy() {
  // No sound outlives the window: the player's thread ends and its song is
  // freed here.
  if (music_ != nullptr) music_->StopMusic();
}

bool TForm1::LoadFileIntoMemo(const QString& path, QString& error) {
  FileBytes file = ReadFileBytes(path);
  if (!file.ok) {
    error = file.error;
    return false;
  }
  try {
    NfoText text = DecodeNfo(reinterpret_cast<const uint8_t*>(file.bytes.constData()),
                             static_cast<size_t>(file.bytes.size()));
    file.bytes = QByteArray();  // the raw bytes are not needed any more
    Memo1.SetText(std::move(text));
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("Not enough memory");
    return false;
  }
  return true;
}

void TForm1::Open2Click() {
  // Whether the user confirmed is not looked at: after a cancel the dialog
  // still holds the last confirmed file, which is read again.
  OpenDialog1.Execute(dialogs_, this);
  ShowChosenFile();
}

void TForm1::ShowChosenFile() {
  setWindowTitle(QString(kMainCaption) + " - " + OpenDialog1.FileName);
  if (OpenDialog1.FileName.isEmpty()) return;
  Memo1.Clear();
  QString error;
  if (!LoadFileIntoMemo(OpenDialog1.FileName, error)) {
    dialogs_.ShowError(this, "Error opening file!", "Error");
  }
}

void TForm1::Close1Click() { Memo1.Clear(); }

void TForm1::Exit1Click() { close(); }

void TForm1::extColor1Click() {
  if (ColorDialog1.Execute(dialogs_, this)) Memo1.SetTextColor(ColorDialog1.Color);
}

void TForm1::BackgroundColor2Click() {
  if (ColorDialog1.Execute(dialogs_, this)) Memo1.SetBackgroundColor(ColorDialog1.Color);
}

void TForm1::Default1Click() {
  Memo1.SetBackgroundColor(Qt::black);
  Memo1.SetTextColor(Qt::white);
}

// Enabled1 has flipped its mark already: checked starts tune 1, whatever
// played before; cleared stops the music.
void TForm1::Enabled1Click() {
  if (music_ == nullptr) return;
  if (Enabled1.isChecked()) {
    music_->PlayResourceSong("MUSIC1", "XMMOD");
  } else {
    music_->StopMusic();
  }
}

void TForm1::PlayTune(int n) {
  Enabled1.setChecked(true);
  if (music_ == nullptr) return;
  // The player drops a start while a song is current: stop it first.
  music_->StopMusic();
  const QByteArray name = "MUSIC" + QByteArray::number(n);
  music_->PlayResourceSong(name.constData(), "XMMOD");
}

void TForm1::xm11Click() { PlayTune(1); }
void TForm1::xm21Click() { PlayTune(2); }
void TForm1::xm31Click() { PlayTune(3); }
void TForm1::xm41Click() { PlayTune(4); }
void TForm1::xm51Click() { PlayTune(5); }

// Enabled2 has flipped its mark already.
void TForm1::Enabled2Click() {
  SetWindowAlpha(this, Enabled2.isChecked() ? kTransparentAlpha : 255);
}

// Shows the one about window and brings it to the front.
void TForm1::About2Click() {
  if (Form3 == nullptr) return;
  Form3->show();
  Form3->raise();
  Form3->activateWindow();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString file = DroppedFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  // Opened once the drop has finished, so that an error box does not hold up
  // the program the file came from.
  QMetaObject::invokeMethod(
      this,
      [this, file] {
        OpenDialog1.FileName = file;
        ShowChosenFile();
      },
      Qt::QueuedConnection);
}

void TForm1::paintEvent(QPaintEvent*) {
  // The window's own colour is black; painted here rather than set in the
  // palette, which the menu bar and status bar would inherit.
  QPainter(this).fillRect(rect(), Qt::black);
}

void TForm1::closeEvent(QCloseEvent* event) {
  event->accept();
  emit Closed();
}
