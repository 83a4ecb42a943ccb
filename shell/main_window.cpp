#include "main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyCombination>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <array>
#include <new>
#include <string_view>
#include <variant>
#include <vector>

#include "about_window.h"
#include "encoding_choice.h"
#include "file_properties.h"
#include "file_bytes.h"
#include "fixed_window.h"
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

// How a menu item shows a check mark. A checkable item flips its own mark
// before its command runs.
enum class CheckMark { kNone, kUnchecked, kChecked };

// One entry of the main menu. An entry at depth 0 goes on the menu bar; an
// entry at depth n + 1 goes into the submenu listed last at depth n.
struct MenuEntry {
  int depth;
  // A submenu, or an item (a separator when its caption is "-").
  std::variant<QMenu*, QAction*> control;
  const char* name;     // the control's object name
  const char* caption;  // "&" marks the next letter as the mnemonic
  void (TForm1::*command)() = nullptr;
  QKeyCombination shortcut = {};
  CheckMark check = CheckMark::kNone;
};

}  // namespace

TForm1::TForm1(ShellDialogs& dialogs, MusicFrontEnd* music, const QString& startFile,
               QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), music_(music), startFile_(startFile) {
  LayOut();
  FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::LayOut() {
  MainMenu1.setObjectName("MainMenu1");
  Memo1.setObjectName("Memo1");
  StatusBar1.setObjectName("StatusBar1");

  // The menu bar stays inside the window (no global menu) so the layout
  // below it holds on every desktop.
  MainMenu1.setNativeMenuBar(false);
  BuildMenu();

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
  SetUpFixedWindow(*this, "Form1", QSize(kClientWidth, menuHeight + kClientHeight),
                   QPoint(197, 117));

  // Scene files are often named in capitals (FILE_ID.DIZ): both cases are
  // offered, as the file system tells them apart.
  OpenDialog1.Filter = {".NF0 & .Diz Filez (*.nfo *.diz *.NFO *.DIZ)", "All Filez (*)"};

  setAcceptDrops(true);

  // The text view is the only control that takes the keyboard.
  setFocusProxy(&Memo1);
  Memo1.setFocus();
}

void TForm1::BuildMenu() {
  constexpr QKeyCombination kNoKey = {};
  constexpr CheckMark kChecked = CheckMark::kChecked, kUnchecked = CheckMark::kUnchecked;
  // The menu, top to bottom. Columns: depth, control, object name, caption, command, shortcut,
  // check mark.
  // clang-format off
  const MenuEntry entries[] = {
      {0, &Open1,            "Open1",            "&File"},
      {1, &Open2,            "Open2",            "Open",        &TForm1::Open2Click,           Qt::CTRL | Qt::Key_O},
      {1, &Close1,           "Close1",           "&Close",      &TForm1::Close1Click,          Qt::CTRL | Qt::Key_W},
      {1, &Properties1,      "Properties1",      "&Properties", &TForm1::Properties1Click,     Qt::ALT | Qt::Key_Return},
      {1, &N2,               "N2",               "-"},
      {1, &Exit1,            "Exit1",            "&Exit",       &TForm1::Exit1Click,           Qt::CTRL | Qt::Key_X},
      {0, &Colors1,          "Colors1",          "&Options"},
      {1, &BackgroundColor1, "BackgroundColor1", "Color"},
      {2, &extColor1,        "extColor1",        "Text",        &TForm1::extColor1Click},
      {2, &BackgroundColor2, "BackgroundColor2", "Background",  &TForm1::BackgroundColor2Click},
      {2, &N3,               "N3",               "-"},
      {2, &Default1,         "Default1",         "Default",     &TForm1::Default1Click},
      {1, &Encoding1,        "Encoding1",        "Encoding"},
      {2, &EncodingAuto1,    "EncodingAuto1",    "Auto",        &TForm1::EncodingClick,        kNoKey,              kChecked},
      {2, &EncodingCp4371,   "EncodingCp4371",   "CP437",       &TForm1::EncodingClick,        kNoKey,              kUnchecked},
      {2, &EncodingUtf81,    "EncodingUtf81",    "UTF-8",       &TForm1::EncodingClick,        kNoKey,              kUnchecked},
      {2, &EncodingUtf161,   "EncodingUtf161",   "UTF-16",      &TForm1::EncodingClick,        kNoKey,              kUnchecked},
      {2, &N4,               "N4",               "-"},
      {2, &EncodingWindows12521, "EncodingWindows12521", "Windows-1252", &TForm1::EncodingClick, kNoKey,           kUnchecked},
      {2, &EncodingLatin11,  "EncodingLatin11",  "ISO-8859-1",  &TForm1::EncodingClick,        kNoKey,              kUnchecked},
      {2, &EncodingGbk1,     "EncodingGbk1",     "GBK",         &TForm1::EncodingClick,        kNoKey,              kUnchecked},
      {2, &EncodingBig51,    "EncodingBig51",    "Big5",        &TForm1::EncodingClick,        kNoKey,              kUnchecked},
      {2, &EncodingShiftJis1, "EncodingShiftJis1", "Shift_JIS", &TForm1::EncodingClick,        kNoKey,              kUnchecked},
      {1, &Music1,           "Music1",           "Music"},
      {2, &Enabled1,         "Enabled1",         "Enabled",     &TForm1::Enabled1Click,        kNoKey,              kChecked},
      {2, &N1,               "N1",               "-"},
      {2, &xm11,             "xm11",             ".xm #1",      &TForm1::xm11Click},
      {2, &xm21,             "xm21",             ".xm #2",      &TForm1::xm21Click},
      {2, &xm31,             "xm31",             ".xm #3",      &TForm1::xm31Click},
      {2, &xm41,             "xm41",             ".xm #4",      &TForm1::xm41Click},
      {2, &xm51,             "xm51",             ".xm #5",      &TForm1::xm51Click},
      {1, &ransparency1,     "ransparency1",     "Transparency"},
      {2, &Enabled2,         "Enabled2",         "Enabled",     &TForm1::Enabled2Click,        kNoKey,              kUnchecked},
      {0, &About1,           "About1",           "Help"},
      {1, &About2,           "About2",           "About",       &TForm1::About2Click,          Qt::Key_F1},
  };
  // clang-format on

  // The menu bar, then the submenu open at each depth.
  std::vector<QWidget*> parents = {&MainMenu1};
  for (const MenuEntry& entry : entries) {
    QWidget* parent = parents.at(entry.depth);
    parents.resize(entry.depth + 1);
    if (QMenu* const* menu = std::get_if<QMenu*>(&entry.control)) {
      QMenu& submenu = **menu;
      submenu.setObjectName(entry.name);
      submenu.setTitle(entry.caption);
      parent->addAction(submenu.menuAction());
      parents.push_back(&submenu);
      continue;
    }
    QAction& item = *std::get<QAction*>(entry.control);
    item.setObjectName(entry.name);
    if (std::string_view(entry.caption) == "-") {
      item.setSeparator(true);
    } else {
      item.setText(entry.caption);
    }
    if (entry.shortcut.key() != Qt::Key_unknown) item.setShortcut(entry.shortcut);
    if (entry.check != CheckMark::kNone) {
      item.setCheckable(true);
      item.setChecked(entry.check == CheckMark::kChecked);
    }
    if (entry.command != nullptr) connect(&item, &QAction::triggered, this, entry.command);
    parent->addAction(&item);
  }

  // The encoding items are radio items, in the order of kEncodingChoices; a
  // code page this Qt build cannot decode is not offered.
  EncodingGroup.setExclusive(true);
  for (size_t i = 0; i < std::size(kEncodingChoices); ++i) {
    QAction* item = EncodingItems()[i];
    EncodingGroup.addAction(item);
    item->setVisible(IsAvailable(kEncodingChoices[i]));
  }
}

std::array<QAction*, 9> TForm1::EncodingItems() {
  static_assert(std::size(kEncodingChoices) == 9);
  return {&EncodingAuto1, &EncodingCp4371,  &EncodingUtf81, &EncodingUtf161,   &EncodingWindows12521,
          &EncodingLatin11, &EncodingGbk1, &EncodingBig51, &EncodingShiftJis1};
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
                             static_cast<size_t>(file.bytes.size()), decodeOptions_);
    shownFileSize_ = file.bytes.size();
    file.bytes = QByteArray();  // the raw bytes are not needed any more
    Memo1.SetText(std::move(text));
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("Not enough memory");
    return false;
  }
  shownFile_ = QFileInfo(path).absoluteFilePath();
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
  shownFile_.clear();
  QString error;
  if (!LoadFileIntoMemo(OpenDialog1.FileName, error)) {
    dialogs_.ShowError(this, "Error opening file!", "Error");
  }
}

void TForm1::Close1Click() {
  Memo1.Clear();
  shownFile_.clear();
}

void TForm1::Properties1Click() {
  const QString text = shownFile_.isEmpty()
                           ? QStringLiteral("No file is shown.")
                           : FilePropertiesText(shownFile_, shownFileSize_, Memo1.Text());
  dialogs_.ShowInformation(this, text, QStringLiteral("Properties"));
}

void TForm1::EncodingClick() {
  const auto items = EncodingItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]->isChecked()) decodeOptions_ = DecodeOptionsFor(kEncodingChoices[i]);
  }
  // The shown file is read again in the new encoding, from the top.
  if (shownFile_.isEmpty()) return;
  const QString path = shownFile_;
  QString error;
  if (!LoadFileIntoMemo(path, error)) {
    Memo1.Clear();
    shownFile_.clear();
    dialogs_.ShowError(this, "Error opening file!", "Error");
  }
}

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
