#include "main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyCombination>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <array>
#include <string_view>
#include <variant>
#include <vector>

#include "about_window.h"
#include "art_formats.h"
#include "disk_source.h"
#include "encoding_options.h"
#include "file_loader.h"
#include "file_properties.h"
#include "fixed_window.h"
#include "shown_name.h"
#include "text_export.h"
#include "text_font.h"
#include "window_opacity.h"

namespace {

// The client area below the menu bar, and the controls in it.
constexpr int kClientWidth = 536;
constexpr int kClientHeight = 377;
constexpr int kMemoWidth = 537;   // one pixel wider than the client area
constexpr int kMemoHeight = 361;  // its lowest 3 pixels lie under the status bar
constexpr int kStatusBarHeight = 19;
// The whole cells of the specified view, which a view at another zoom or in
// another font shows.
constexpr int kViewColumns = 86;
constexpr int kViewRows = 29;
// The fewest whole cells a resizable window's view is made to show.
constexpr int kMinimumColumns = 20;
constexpr int kMinimumRows = 4;

// The start-up tune waits for the window's first paint, but no longer than
// this after the window was made (a window that is never painted, such as
// one started iconified, still gets its music).
constexpr int kStartTuneLimitMilliseconds = 1000;

// Window opacity while Options > Transparency > Enabled is checked.
constexpr uint8_t kTransparentAlpha = 190;

// The file a drag carries when it is one local file (the first of several);
// none otherwise. Folders are not taken. The URL's percent escapes are the
// name's bytes, taken as they are.
SourceName DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return {};
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return {};
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (path.isEmpty()) return {};
  const SourceName file = DiskFile(path.toStdString());
  if (IsFolder(file->DiskPath())) return {};
  return file;
}

// The resource name of tune n (1 to 5).
QByteArray TuneName(int n) { return "MUSIC" + QByteArray::number(n); }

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

// One key outside the menu: an action the window holds, with no item to show.
struct KeyEntry {
  QAction* action;
  const char* name;  // the action's object name
  QKeyCombination key;
  void (TForm1::*command)();
  bool enabled = true;  // false: enabled only while the key means something
};

// Options > Font's faces: each item and the face it picks.
struct FontItem {
  QAction TForm1::*item;
  CellFont font;
};
constexpr FontItem kFontItems[] = {
    {&TForm1::PixelFont1, CellFont::kPixel},
    {&TForm1::VgaFont1, CellFont::kVga},
    {&TForm1::Vga9Font1, CellFont::kVga9},
};

}  // namespace

TForm1::TForm1(ShellDialogs& dialogs, MusicFrontEnd* music, const std::string& startFile,
               QWidget* parent, std::optional<uint32_t> baud)
    : QWidget(parent),
      dialogs_(dialogs),
      music_(music),
      startFile_(startFile),
      shownFile_(ShownFileView()),
      baud_(baud) {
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
  Memo1.SetBackgroundColor(Qt::black);
  Memo1.SetTextColor(Qt::white);
  StatusBar1.setSizeGripEnabled(false);
  StatusBar1.setAutoFillBackground(true);
  StatusBar1.addWidget(&StatusPanel, 1);
  StatusBar1.raise();
  PlaceControls();
  BuildKeys();
  SetUpFixedWindow(*this, "Form1", QSize(kClientWidth, menuHeight + kClientHeight),
                   QPoint(197, 117));

  // Scene files are often named in capitals (FILE_ID.DIZ): both cases are
  // offered, as the file system tells them apart. The third filter is every
  // art format of the table.
  OpenDialog1.Filter = {".NF0 & .Diz Filez (*.nfo *.diz *.NFO *.DIZ)", "All Filez (*)",
                        QString::fromStdString("ANSi & Art Filez (" + ArtNamePatterns() + ")")};

  setAcceptDrops(true);

  connect(&Memo1, &NfoView::CopyRefused, this, [this] { ShowNotice(kCopyRefusedText); });
  connect(&Memo1, &NfoView::LinkNotOpened, this, &TForm1::ShowNotice);
  // Nothing to describe or export until a file is shown.
  for (QAction* item : {&Properties1, &ExportPng1, &ExportText1}) item->setEnabled(false);

  // The text view is the only control that takes the keyboard.
  setFocusProxy(&Memo1);
  Memo1.setFocus();
}

void TForm1::PlaceControls() {
  if (Memo1.FullScreen()) {
    Memo1.setGeometry(rect());
    const int findHeight = FindBar1.sizeHint().height();
    FindBar1.setGeometry(0, height() - findHeight, width(), findHeight);
    return;
  }
  const int menuHeight = MainMenu1.sizeHint().height();
  if (resizable_) {
    // The bars keep their heights; the view takes the rest and shows the
    // whole cells that fit.
    const int viewHeight = std::max(1, height() - menuHeight - kStatusBarHeight);
    MainMenu1.setGeometry(0, 0, width(), menuHeight);
    Memo1.setGeometry(0, menuHeight, width(), viewHeight);
    StatusBar1.setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
    const int findHeight = std::max(kStatusBarHeight, FindBar1.sizeHint().height());
    FindBar1.setGeometry(0, height() - findHeight, width(), findHeight);
    return;
  }
  QSize memo(kMemoWidth, kMemoHeight);
  QSize client(kClientWidth, kClientHeight);
  if (Memo1.Zoom() != 1 || Memo1.Font() != CellFont::kPixel) {
    memo = Memo1.SizeForCells(kViewColumns, kViewRows, Memo1.Zoom());
    client = QSize(memo.width(), memo.height() + kStatusBarHeight);
  }
  MainMenu1.setGeometry(0, 0, client.width(), menuHeight);
  Memo1.setGeometry(0, menuHeight, memo.width(), memo.height());
  StatusBar1.setGeometry(0, menuHeight + client.height() - kStatusBarHeight, client.width(),
                         kStatusBarHeight);
  // The find bar covers the status line (and, when it needs the height, the
  // lowest pixels of the view) inside the window's fixed size.
  const int findHeight = std::max(kStatusBarHeight, FindBar1.sizeHint().height());
  FindBar1.setGeometry(0, menuHeight + client.height() - findHeight, client.width(), findHeight);
  setFixedSize(client.width(), menuHeight + client.height());
}

QSize TForm1::WindowSizeAt(int zoom) const {
  const int menuHeight = MainMenu1.sizeHint().height();
  if (zoom == 1 && Memo1.Font() == CellFont::kPixel) {
    return {kClientWidth, menuHeight + kClientHeight};
  }
  const QSize memo = Memo1.SizeForCells(kViewColumns, kViewRows, zoom);
  return {memo.width(), menuHeight + memo.height() + kStatusBarHeight};
}

int TForm1::LargestZoom() const {
  const QScreen* shown = screen();
  if (shown == nullptr) return 1;
  const QSize room = shown->availableGeometry().size();
  // The window manager's frame, once there is one.
  const QSize frame =
      isVisible() && !Memo1.FullScreen() ? frameGeometry().size() - geometry().size() : QSize();
  int zoom = 1;
  while (zoom < kMaxZoom) {
    const QSize next = WindowSizeAt(zoom + 1) + frame;
    if (next.width() > room.width() || next.height() > room.height()) break;
    ++zoom;
  }
  return zoom;
}

CellFont TForm1::CheckedFont() const {
  for (const FontItem& face : kFontItems) {
    if ((this->*face.item).isChecked()) return face.font;
  }
  return CellFont::kPixel;
}

void TForm1::FitView() {
  Memo1.SetFont(FontForText(CheckedFont(), Memo1.Text(), SauceFont1.isChecked()));
  // The largest zoom depends on the font.
  Memo1.SetZoom(std::min(settings_.zoom, LargestZoom()));
  const bool full = Memo1.FullScreen();
  // In full screen the zoom keys pick the full-screen scale.
  ZoomIn1.setEnabled(full ? Memo1.Scale() < Memo1.LargestFullScreenScale()
                          : Memo1.Zoom() < LargestZoom());
  ZoomOut1.setEnabled(Memo1.Scale() > 1 && (full || Memo1.Zoom() > 1));
  ActualSize1.setEnabled(!full);
  ResizableWindow1.setEnabled(!full);
  if (full) return;
  if (resizable_) {
    const int bars = MainMenu1.sizeHint().height() + kStatusBarHeight;
    setMinimumSize(Memo1.SizeForCells(kMinimumColumns, kMinimumRows, Memo1.Zoom()) +
                   QSize(0, bars));
  }
  const QSize before = size();
  PlaceControls();
  if (size() != before) KeepOnScreen();
}

void TForm1::KeepOnScreen() {
  const QScreen* shown = screen();
  if (shown == nullptr || !isVisible()) return;
  const QRect room = shown->availableGeometry();
  const QSize frame = frameGeometry().size() - geometry().size();
  QRect outer(frameGeometry().topLeft(), size() + frame);
  if (outer.right() > room.right()) outer.moveRight(room.right());
  if (outer.bottom() > room.bottom()) outer.moveBottom(room.bottom());
  if (outer.left() < room.left()) outer.moveLeft(room.left());
  if (outer.top() < room.top()) outer.moveTop(room.top());
  if (outer.topLeft() != frameGeometry().topLeft()) move(outer.topLeft());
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
      {1, &RecentFiles1,     "RecentFiles1",     "&Recent Files"},
      {2, &N5,               "N5",               "-"},
      {2, &ClearRecentFiles1, "ClearRecentFiles1", "Clear Recent Files", &TForm1::ClearRecentFiles1Click},
      {1, &Properties1,      "Properties1",      "&Properties", &TForm1::Properties1Click,     Qt::ALT | Qt::Key_Return},
      {1, &ExportPng1,       "ExportPng1",       "Export as P&NG…", &TForm1::ExportPng1Click},
      {1, &ExportText1,      "ExportText1",      "Export as &Text…", &TForm1::ExportText1Click},
      {1, &N2,               "N2",               "-"},
      {1, &Exit1,            "Exit1",            "&Exit",       &TForm1::Exit1Click,           Qt::CTRL | Qt::Key_X},
      {0, &Colors1,          "Colors1",          "&Options"},
      {1, &BackgroundColor1, "BackgroundColor1", "Color"},
      {2, &extColor1,        "extColor1",        "Text",        &TForm1::extColor1Click},
      {2, &BackgroundColor2, "BackgroundColor2", "Background",  &TForm1::BackgroundColor2Click},
      {2, &N3,               "N3",               "-"},
      {2, &Default1,         "Default1",         "Default",     &TForm1::Default1Click},
      {1, &Encoding1,        "Encoding1",        "Encoding"},
      {1, &Music1,           "Music1",           "Music"},
      {2, &NoSound1,         "NoSound1",         "No sound device: the music is silent"},
      {2, &Enabled1,         "Enabled1",         "Enabled",     &TForm1::Enabled1Click,        kNoKey,              kChecked},
      {2, &N1,               "N1",               "-"},
      {2, &xm11,             "xm11",             ".xm #1",      &TForm1::xm11Click},
      {2, &xm21,             "xm21",             ".xm #2",      &TForm1::xm21Click},
      {2, &xm31,             "xm31",             ".xm #3",      &TForm1::xm31Click},
      {2, &xm41,             "xm41",             ".xm #4",      &TForm1::xm41Click},
      {2, &xm51,             "xm51",             ".xm #5",      &TForm1::xm51Click},
      {2, &N8,               "N8",               "-"},
      {2, &NowPlaying1,      "NowPlaying1",      "Playing:"},
      {2, &PlayFile1,        "PlayFile1",        "Play &File…", &TForm1::PlayFile1Click},
      {2, &NextModule1,      "NextModule1",      "&Next Module", &TForm1::NextModule1Click},
      {2, &StopMusic1,       "StopMusic1",       "&Stop",       &TForm1::StopMusic1Click},
      {1, &ransparency1,     "ransparency1",     "Transparency"},
      {2, &Enabled2,         "Enabled2",         "Enabled",     &TForm1::Enabled2Click,        kNoKey,              kUnchecked},
      {1, &WordWrap1,        "WordWrap1",        "&Word Wrap",  &TForm1::WordWrap1Click,       kNoKey,              kChecked},
      {1, &Font1,            "Font1",            "&Font"},
      {2, &PixelFont1,       "PixelFont1",       "Vorn Pixel 6×12", &TForm1::FontClick,        kNoKey,              kChecked},
      {2, &VgaFont1,         "VgaFont1",         "VGA 8×16",    &TForm1::FontClick,            kNoKey,              kUnchecked},
      {2, &Vga9Font1,        "Vga9Font1",        "VGA 9×16",    &TForm1::FontClick,            kNoKey,              kUnchecked},
      {2, &N6,               "N6",               "-"},
      {2, &SauceFont1,       "SauceFont1",       "Font from SAUCE (ANSI Art)", &TForm1::SauceFont1Click, kNoKey,   kChecked},
      {1, &Zoom1,            "Zoom1",            "&Zoom"},
      {2, &ZoomIn1,          "ZoomIn1",          "Zoom &In",    &TForm1::ZoomIn1Click,         Qt::CTRL | Qt::Key_Plus},
      {2, &ZoomOut1,         "ZoomOut1",         "Zoom &Out",   &TForm1::ZoomOut1Click,        Qt::CTRL | Qt::Key_Minus},
      {2, &ActualSize1,      "ActualSize1",      "&Actual Size", &TForm1::ActualSize1Click,    Qt::CTRL | Qt::Key_0},
      {2, &N7,               "N7",               "-"},
      {2, &FullScreen1,      "FullScreen1",      "&Full Screen", &TForm1::FullScreen1Click,    Qt::Key_F11,         kUnchecked},
      {2, &ResizableWindow1, "ResizableWindow1", "&Resizable Window", &TForm1::ResizableWindow1Click, kNoKey,     kUnchecked},
      {1, &PlaybackSpeed1,   "PlaybackSpeed1",   "&Playback Speed"},
      {1, &SteadyBlink1,     "SteadyBlink1",     "Steady &Blink", &TForm1::SteadyBlink1Click, kNoKey,            kUnchecked},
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
    // The window holds every item with a key too, so that the keys work
    // while the menu bar is hidden in full screen.
    if (entry.shortcut.key() != Qt::Key_unknown) addAction(&item);
  }

  // Options > Font's faces are radio items; Ctrl+= zooms in too (the plus
  // key without Shift), and so do the keypad's plus and minus.
  FontGroup.setExclusive(true);
  for (const FontItem& face : kFontItems) FontGroup.addAction(&(this->*face.item));
  ZoomIn1.setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus),
                        QKeySequence(Qt::CTRL | Qt::Key_Equal),
                        QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)});
  ZoomOut1.setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus),
                         QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)});
  // Shown only when no sound device could be opened; never a command.
  NoSound1.setEnabled(false);
  NoSound1.setVisible(false);
  // Names the user's module playing; never a command. Next Module needs a
  // module to go on from.
  NowPlaying1.setEnabled(false);
  NowPlaying1.setVisible(false);
  NextModule1.setEnabled(false);

  // Recent Files' entries go above its separator; ShowRecentFiles names and
  // shows them.
  for (int i = 0; i < kRecentFileCount; ++i) {
    QAction& item = recentItems_[i];
    item.setObjectName(QString("RecentFile%1").arg(i + 1));
    item.setVisible(false);
    RecentFiles1.insertAction(&N5, &item);
    connect(&item, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
  }

  // Options > Playback speed: radio items, Instant ticked at start.
  PlaybackSpeedGroup.setExclusive(true);
  for (size_t i = 0; i < speedItems_.size(); ++i) {
    const uint32_t baud = kPlaybackSpeeds[i];
    QAction& item = speedItems_[i];
    item.setParent(this);  // found by name like the other items
    item.setObjectName(baud == 0 ? QString("PlaybackInstant1") : QString("Playback%1").arg(baud));
    item.setText(baud == 0 ? QString("Instant") : QString("%1 bps").arg(baud));
    item.setData(baud);
    item.setCheckable(true);
    item.setChecked(i == 0);
    PlaybackSpeedGroup.addAction(&item);
    PlaybackSpeed1.addAction(&item);
    connect(&item, &QAction::triggered, this, &TForm1::PlaybackSpeedClick);
  }

  // The encoding items are radio items, in the order of kEncodingChoices,
  // the code pages after a separator; a code page this Qt build cannot
  // decode is not offered. Auto is ticked at start.
  EncodingGroup.setExclusive(true);
  for (size_t i = 0; i < kEncodingCount; ++i) {
    const EncodingChoice& choice = kEncodingChoices[i];
    QAction& item = encodingItems_[i];
    if (choice.codec != nullptr && !N4.isSeparator()) {
      N4.setObjectName("N4");
      N4.setSeparator(true);
      Encoding1.addAction(&N4);
    }
    item.setParent(this);  // found by name like the other items
    item.setObjectName(choice.objectName);
    item.setText(choice.caption);
    item.setCheckable(true);
    item.setChecked(i == 0);
    item.setVisible(IsAvailable(choice));
    EncodingGroup.addAction(&item);
    Encoding1.addAction(&item);
    connect(&item, &QAction::triggered, this, &TForm1::EncodingClick);
  }
}

void TForm1::BuildKeys() {
  constexpr QKeyCombination kEscape = Qt::Key_Escape;
  // The keys, in the order the window takes them. Esc stops a load, and
  // leaves full screen: CancelLoad1 is enabled only while a load is under
  // way, LeaveFullScreen1 only in full screen and not while a load takes
  // Esc, so that the two never compete.
  // clang-format off
  const KeyEntry entries[] = {
      {&Find1,            "Find1",            Qt::CTRL | Qt::Key_F,      &TForm1::Find1Click},
      {&FindNext1,        "FindNext1",        Qt::Key_F3,                &TForm1::FindNext1Click},
      {&FindPrevious1,    "FindPrevious1",    Qt::SHIFT | Qt::Key_F3,    &TForm1::FindPrevious1Click},
      {&CancelLoad1,      "CancelLoad1",      kEscape,                   &TForm1::CancelLoad1Click,      false},
      {&LeaveFullScreen1, "LeaveFullScreen1", kEscape,                   &TForm1::LeaveFullScreen1Click, false},
      {&NextFile1,        "NextFile1",        Qt::ALT | Qt::Key_Right,   &TForm1::NextFile1Click},
      {&PreviousFile1,    "PreviousFile1",    Qt::ALT | Qt::Key_Left,    &TForm1::PreviousFile1Click},
  };
  // clang-format on
  for (const KeyEntry& entry : entries) {
    QAction& action = *entry.action;
    action.setObjectName(entry.name);
    action.setShortcut(entry.key);
    action.setShortcutContext(Qt::WindowShortcut);
    action.setEnabled(entry.enabled);
    connect(&action, &QAction::triggered, this, entry.command);
    addAction(&action);
  }
}

void TForm1::FormCreate() {
  setWindowTitle(kMainCaption);
  // Left edge 146, top unchanged. The outer width of 544 is the 536-pixel
  // client area plus the frame, which the window manager draws here.
  move(146, y());
  // What the last run left: colours, transparency, music, the open dialog's
  // folder and the recent files. Without a settings file these are the
  // values laid out above.
  settings_ = settingsKeeper_.Load();
  SetColours(ColorOf(settings_.textColor), ColorOf(settings_.backgroundColor));
  Enabled2.setChecked(settings_.transparent);
  if (settings_.transparent) SetWindowAlpha(this, kTransparentAlpha);
  Enabled1.setChecked(settings_.musicEnabled);
  shownFile_.SetForcedEncodings(QtEncodings(settings_.fileEncodings));
  WordWrap1.setChecked(settings_.wordWrap);
  Memo1.SetWordWrap(settings_.wordWrap);
  CellFont font = CellFont::kPixel;
  CellFontFromName(settings_.font, font);
  for (const FontItem& face : kFontItems) {
    if (face.font == font) (this->*face.item).setChecked(true);
  }
  SauceFont1.setChecked(settings_.sauceFont);
  const uint32_t speed = baud_.value_or(static_cast<uint32_t>(settings_.playbackSpeed));
  for (QAction& item : speedItems_) item.setChecked(item.data().toUInt() == speed);
  player_.SetSpeed(speed);
  // Qt 6.4 tells nothing of the desktop's reduce-motion setting: the choice
  // is the reader's alone.
  SteadyBlink1.setChecked(settings_.steadyBlink);
  Memo1.SetBlinking(!settings_.steadyBlink);
  FitView();
  ResizableWindow1.setChecked(settings_.resizable);
  SetResizable(settings_.resizable);
  OpenDialog1.InitialDir = QFile::decodeName(settings_.openFolder.c_str());
  shownFile_.SetOpenFolder(settings_.openFolder);
  shownFile_.SetRecentFiles(settings_.recentFiles);
  ShowRecentFiles();
  // The tune last started (the first one on a first start) starts once the
  // window has been painted: loading the module, filling the output ring and
  // opening the sound device would otherwise hold the first picture up. Music
  // switched off stays off.
  if (music_ != nullptr && settings_.musicEnabled) {
    startTune_ = settings_.tune;
    QTimer::singleShot(kStartTuneLimitMilliseconds, this, &TForm1::StartTune);
  }
  const std::string startName =
      startFile_.empty() ? std::string() : DiskFile(startFile_)->DiskPath();
  if (!startFile_.empty() && IsModuleFile(startName)) {
    // A module named on the command line plays in place of the start-up
    // tune, while the view shows what it shows without a file named.
    startTune_ = 0;
    PlayModuleFile(startName);
  }
  if (!startFile_.empty() && !IsModuleFile(startName)) {
    // A file named on the command line is opened as the open dialog would.
    OpenChosenFile(DiskFile(startFile_));
  } else if (DiskFile(kDefaultFileName)->Stamp().ok) {
    shownFile_.OpenDefault();
  } else {
    Memo1.SetText("Unable to find vorn.nfo!");
  }
  // What was wrong with the settings file, once the status line is set.
  ShowSettingsNotes();
}

void TForm1::FormDestroy() {
  // No sound outlives the window: the player's thread ends and its song is
  // freed here.
  if (music_ != nullptr) music_->StopMusic();
}

ShownFileHooks TForm1::ShownFileView() {
  ShownFileHooks hooks;
  // ANSI art's SAUCE record may ask for another font.
  hooks.showText = [this](NfoText&& text) {
    player_.Show(std::move(text), [this] {
      std::string error;
      const SourceName& shown = shownFile_.Shown();
      const std::unique_ptr<SourceBytes> bytes = shown ? shown->Read(error) : nullptr;
      return bytes && bytes->Data() != nullptr
                 ? std::string(reinterpret_cast<const char*>(bytes->Data()), bytes->Size())
                 : std::string();
    });
    FitView();
  };
  hooks.clearText = [this] {
    player_.Stop();
    Memo1.Clear();
    FitView();
  };
  hooks.captionChanged = [this](const QString& caption) { setWindowTitle(caption); };
  hooks.progress = [this](const QString& name, int percent) {
    StatusPanel.setText(QStringLiteral("Loading %1: %2 %").arg(name).arg(percent));
  };
  hooks.loadingChanged = [this] { ShowStatus(); };
  hooks.rememberedChanged = [this] {
    ShowRecentFiles();
    SaveSettings();
  };
  hooks.openFailed = [this](const QString& message, const QString& title) {
    dialogs_.ShowError(this, message, title);
  };
  hooks.notice = [this](const QString& text) { ShowNotice(text); };
  hooks.opened = [this](const SourceName& file) {
    dialogFile_ = file;
    OpenDialog1.FileName = QFile::decodeName(file->DiskPath().c_str());
  };
  // Export and Properties need a file to work on.
  hooks.shownChanged = [this] {
    const bool shown = !shownFile_.Shown().IsNone();
    for (QAction* item : {&Properties1, &ExportPng1, &ExportText1}) item->setEnabled(shown);
  };
  hooks.encodingChanged = [this](const QString& name) {
    if (const EncodingChoice* choice = FindEncoding(name.toStdString())) {
      encodingItems_[choice - kEncodingChoices].setChecked(true);
    }
  };
  return hooks;
}

void TForm1::ShowStatus() {
  CancelLoad1.setEnabled(shownFile_.IsLoading());
  LeaveFullScreen1.setEnabled(Memo1.FullScreen() && !shownFile_.IsLoading());
  if (shownFile_.IsLoading()) return;
  StatusPanel.setText(Memo1.TextColor().rgb() == Memo1.BackgroundColor().rgb() ? kSameColourText
                                                                               : kStatusText);
}

void TForm1::CancelLoad1Click() { shownFile_.CancelLoad(); }

void TForm1::Find1Click() { FindBar1.Open(); }

// F3 and Shift+F3 open a closed bar, and go on with the text it holds.
void TForm1::FindNext1Click() {
  if (!FindBar1.isVisible()) FindBar1.Open();
  if (!FindBar1.Edit.text().isEmpty()) FindBar1.FindNext();
}

void TForm1::FindPrevious1Click() {
  if (!FindBar1.isVisible()) FindBar1.Open();
  if (!FindBar1.Edit.text().isEmpty()) FindBar1.FindPrevious();
}

// Alt+Right and Alt+Left walk through the files of the shown file's folder.
void TForm1::NextFile1Click() { shownFile_.OpenNeighbour(1); }
void TForm1::PreviousFile1Click() { shownFile_.OpenNeighbour(-1); }

void TForm1::Open2Click() {
  // After a cancel the dialog still holds the last confirmed file, which is
  // read again. When the view shows that file and it has not changed on disk,
  // the view keeps its place and selection.
  const QString before = OpenDialog1.FileName;
  const bool chosen = OpenDialog1.Execute(dialogs_, this);
  if (chosen && IsModuleFile(QFile::encodeName(OpenDialog1.FileName).toStdString())) {
    // A module is played, not shown; the dialog keeps the file shown.
    const std::string module = QFile::encodeName(OpenDialog1.FileName).toStdString();
    OpenDialog1.FileName = before;
    PlayModuleFile(module);
    return;
  }
  // The dialog names the file it returns as text; after a cancel it still
  // holds the file given to it, kept as bytes.
  const QString held = dialogFile_ ? QFile::decodeName(dialogFile_->DiskPath().c_str()) : QString();
  if (chosen || OpenDialog1.FileName != held) {
    dialogFile_ = OpenDialog1.FileName.isEmpty()
                      ? SourceName()
                      : DiskFile(QFile::encodeName(OpenDialog1.FileName).toStdString());
  }
  shownFile_.OpenFromDialog(dialogFile_, chosen);
}

void TForm1::OpenChosenFile(const SourceName& file) {
  const std::string path = file->DiskPath();
  if (!path.empty() && IsModuleFile(path)) {
    PlayModuleFile(path);
    return;
  }
  dialogFile_ = file;
  OpenDialog1.FileName = QFile::decodeName(path.c_str());
  shownFile_.Open(file);
}

void TForm1::Close1Click() { shownFile_.Close(); }

void TForm1::OpenRecentFile(int index) { shownFile_.OpenRecent(index); }

void TForm1::ShowNotice(const QString& text) {
  StatusPanel.setText(text);
  // Only the last notice's timer brings the fixed text back.
  ++noticeCount_;
  QTimer::singleShot(kNoteMilliseconds, this, [this, count = noticeCount_] {
    if (count == noticeCount_) ShowStatus();
  });
}

void TForm1::ClearRecentFiles1Click() { shownFile_.ClearRecentFiles(); }

void TForm1::ShowRecentFiles() {
  const std::vector<std::string>& files = shownFile_.RecentFiles();
  const int count = static_cast<int>(files.size());
  for (int i = 0; i < kRecentFileCount; ++i) {
    QAction& item = recentItems_[i];
    item.setVisible(i < count);
    if (i >= count) continue;
    // "&1" to "&9", then "1&0": the last digit picks the entry from the
    // keyboard. An "&" in a path is doubled to show as itself.
    QString number = QString::number(i + 1);
    number.insert(number.size() - 1, '&');
    item.setText(number + ' ' + DisplayedText(files[static_cast<size_t>(i)]).replace('&', "&&"));
  }
  // Greyed while there is nothing to list.
  RecentFiles1.menuAction()->setEnabled(!files.empty());
}

void TForm1::Properties1Click() {
  const QString text =
      shownFile_.Shown().IsNone()
          ? QStringLiteral("No file is shown.")
          : FilePropertiesText(DisplayedText(shownFile_.Shown()), shownFile_.Size(), Memo1.Text());
  dialogs_.ShowInformation(this, text, QStringLiteral("Properties"));
}

// The file on disk the shown text came from, which an export never writes
// over; empty for none.
std::string TForm1::ShownDiskPath() const {
  return shownFile_.Shown().IsNone() ? std::string() : shownFile_.Shown()->DiskPath();
}

// The file offered for an export: the shown file's name with `suffix` in
// place of its own, beside it, or with `suffix` after the whole name when
// `wholeName`; "vorn" in the working folder when no file is shown. The save
// dialog takes it as text.
QString TForm1::ExportFileName(const QString& suffix, bool wholeName) const {
  const SourceName& file = shownFile_.Shown();
  const SourceName place = file.IsNone() || file->Folder().empty() ? DiskFile("vorn") : file;
  std::string name = file.IsNone() ? std::string("vorn") : file->FileName();
  if (const size_t dot = name.rfind('.'); !wholeName && dot != std::string::npos) name.resize(dot);
  const std::string folder = place->Folder();
  return QFile::decodeName((folder == "/" ? "/" + name : folder + "/" + name).c_str()) + suffix;
}

// The picture in the colours and font shown now, at the size the filter
// chosen asks.
void TForm1::ExportPng1Click() {
  const std::optional<ShellDialogs::SaveChoice> choice = dialogs_.ChooseSaveFile(
      this, ExportFileName(".png", true),
      {"PNG picture, 1× (*.png)", "PNG picture, 2× (*.png)", "PNG picture, as shown (*.png)"});
  if (!choice) return;
  // In the font shown; "as shown" also wraps where the view wraps and keeps
  // its zoom.
  PictureShape shape;
  shape.font = Memo1.Font();
  shape.scale = choice->filter == 1 ? 2 : 1;
  if (choice->filter == 2) {
    shape.scale = Memo1.Scale();
    shape.columns = Memo1.WordWrap() ? Memo1.WrapColumns() : 0;
  }
  std::string error;
  if (!WritePictureFile(Memo1.Text(), QFile::encodeName(choice->path).toStdString(),
                        ShownDiskPath(), shape, Memo1.TextColor(), Memo1.BackgroundColor(),
                        error)) {
    dialogs_.ShowError(this, QString::fromStdString(ShownName(error)), "Error");
  }
}

void TForm1::ExportText1Click() {
  const std::optional<ShellDialogs::SaveChoice> choice =
      dialogs_.ChooseSaveFile(this, ExportFileName(".txt"), {"UTF-8 text (*.txt)"});
  if (!choice) return;
  std::string error;
  if (!WriteTextFile(Memo1.Text(), QFile::encodeName(choice->path).toStdString(), ShownDiskPath(),
                     error)) {
    dialogs_.ShowError(this, QString::fromStdString(ShownName(error)), "Error");
  }
}

// The checked item's encoding is forced for the shown file only.
void TForm1::EncodingClick() {
  for (size_t i = 0; i < kEncodingCount; ++i) {
    if (encodingItems_[i].isChecked())
      shownFile_.ForceEncoding(QString::fromStdString(EncodingName(kEncodingChoices[i])));
  }
}

void TForm1::Exit1Click() { close(); }

// The colour dialog opens on the colour being changed.
void TForm1::extColor1Click() {
  ColorDialog1.Color = Memo1.TextColor();
  if (!ColorDialog1.Execute(dialogs_, this)) return;
  SetColours(ColorDialog1.Color, Memo1.BackgroundColor());
  SaveSettings();
}

void TForm1::BackgroundColor2Click() {
  ColorDialog1.Color = Memo1.BackgroundColor();
  if (!ColorDialog1.Execute(dialogs_, this)) return;
  SetColours(Memo1.TextColor(), ColorDialog1.Color);
  SaveSettings();
}

void TForm1::Default1Click() {
  SetColours(Qt::white, Qt::black);
  SaveSettings();
}

void TForm1::SetColours(const QColor& text, const QColor& background) {
  Memo1.SetTextColor(text);
  Memo1.SetBackgroundColor(background);
  settings_.textColor = RgbOf(text);
  settings_.backgroundColor = RgbOf(background);
  // The choice stands, but the status line says why the text has gone until
  // the colours differ again.
  ShowStatus();
}

// Enabled1 has flipped its mark already: checked starts tune 1, whatever
// played before; cleared stops the music.
void TForm1::Enabled1Click() {
  startTune_ = 0;  // the user's choice replaces the start-up tune
  moduleReader_.Cancel();
  ShowPlayingModule(QString());
  settings_.musicEnabled = Enabled1.isChecked();
  if (settings_.musicEnabled) settings_.tune = 1;
  SaveSettings();
  if (music_ == nullptr) return;
  if (Enabled1.isChecked()) {
    ShowSoundDevice(music_->PlayResourceSong("MUSIC1", "XMMOD"));
  } else {
    music_->StopMusic();
  }
}

void TForm1::PlayTune(int n) {
  startTune_ = 0;  // the user's choice replaces the start-up tune
  moduleReader_.Cancel();
  ShowPlayingModule(QString());
  Enabled1.setChecked(true);
  settings_.musicEnabled = true;
  settings_.tune = n;
  SaveSettings();
  if (music_ == nullptr) return;
  // The player drops a start while a song is current: stop it first.
  music_->StopMusic();
  ShowSoundDevice(music_->PlayResourceSong(TuneName(n).constData(), "XMMOD"));
}

void TForm1::ShowSoundDevice(bool playing) { NoSound1.setVisible(!playing); }

void TForm1::StartTune() {
  if (startTune_ == 0 || music_ == nullptr) return;
  const int tune = startTune_;
  startTune_ = 0;
  // A tune that cannot start leaves the viewer silent, and Options > Music
  // says so.
  ShowSoundDevice(music_->PlayResourceSong(TuneName(tune).constData(), "XMMOD"));
}

void TForm1::xm11Click() { PlayTune(1); }
void TForm1::xm21Click() { PlayTune(2); }
void TForm1::xm31Click() { PlayTune(3); }
void TForm1::xm41Click() { PlayTune(4); }
void TForm1::xm51Click() { PlayTune(5); }

bool TForm1::IsModuleFile(const std::string& path) const {
  return music_ != nullptr && music_->IsModuleFile(path);
}

void TForm1::PlayFile1Click() {
  if (music_ == nullptr) return;
  // Both cases of each suffix, as the file system tells them apart.
  QStringList patterns;
  for (const std::string& suffix : music_->ModuleSuffixes()) {
    const QString lower = QString::fromStdString(suffix);
    patterns << "*." + lower << "*." + lower.toUpper();
  }
  const QString module = QFile::decodeName(modulePath_.c_str());
  const QString folder = modulePath_.empty() ? QFile::decodeName(shownFile_.OpenFolder().c_str())
                                             : QFileInfo(module).absolutePath();
  const std::optional<QString> chosen = dialogs_.ChooseFile(
      this, module, folder,
      {QStringLiteral("Modules (%1)").arg(patterns.join(' ')), QStringLiteral("All Filez (*)")});
  if (chosen) PlayModuleFile(QFile::encodeName(*chosen).toStdString());
}

// The module after the one playing (or last asked for) among the modules of
// its folder, in name order, round to the first after the last.
void TForm1::NextModule1Click() {
  if (modulePath_.empty() || music_ == nullptr) return;
  const QFileInfo current(QFile::decodeName(modulePath_.c_str()));
  QStringList modules;
  for (const QString& name :
       current.absoluteDir().entryList(QDir::Files | QDir::Readable, QDir::Name)) {
    if (IsModuleFile(QFile::encodeName(name).toStdString())) modules << name;
  }
  if (modules.isEmpty()) return;
  qsizetype next = 0;
  while (next < modules.size() && modules[next] <= current.fileName()) ++next;
  if (next == modules.size()) next = 0;
  PlayModuleFile(QFile::encodeName(current.absoluteDir().filePath(modules[next])).toStdString());
}

// Stops whatever plays, as clearing Music > Enabled does.
void TForm1::StopMusic1Click() {
  Enabled1.setChecked(false);
  Enabled1Click();
}

void TForm1::PlayModuleFile(const std::string& path) {
  if (music_ == nullptr) return;
  modulePath_ = path;
  NextModule1.setEnabled(true);
  moduleReader_.Read(music_->FileReader(), path);
}

void TForm1::ModuleRead(const std::string& path, const ModuleReading& reading) {
  const QString name = QString::fromStdString(ShownName(path.substr(path.rfind('/') + 1)));
  if (reading.module == nullptr) {
    // The music that played goes on.
    ShowNotice(
        QStringLiteral("Cannot play %1: %2").arg(name, QString::fromStdString(reading.error)));
    return;
  }
  startTune_ = 0;  // a module replaces the start-up tune
  Enabled1.setChecked(true);
  const bool playing = music_->PlayModule(reading.module);
  ShowSoundDevice(playing);
  ShowPlayingModule(QString::fromStdString(reading.title));
}

void TForm1::ShowPlayingModule(const QString& title) {
  // An "&" in a title is doubled to show as itself.
  NowPlaying1.setText("Playing: " + QString(title).replace('&', "&&"));
  NowPlaying1.setVisible(!title.isEmpty());
  NextModule1.setEnabled(!modulePath_.empty());
}

// Enabled2 has flipped its mark already.
void TForm1::Enabled2Click() {
  SetWindowAlpha(this, Enabled2.isChecked() ? kTransparentAlpha : 255);
  settings_.transparent = Enabled2.isChecked();
  SaveSettings();
}

// WordWrap1 has flipped its mark already.
void TForm1::WordWrap1Click() {
  Memo1.SetWordWrap(WordWrap1.isChecked());
  RememberWordWrap(WordWrap1.isChecked());
}

void TForm1::FontClick() {
  settings_.font = std::string(CellFontName(CheckedFont()));
  FitView();
  SaveSettings();
}

// The item chosen is ticked already; the speed holds from the next file
// shown (or Home), and is remembered.
void TForm1::PlaybackSpeedClick() {
  for (const QAction& item : speedItems_) {
    if (item.isChecked()) {
      player_.SetSpeed(item.data().toUInt());
      settings_.playbackSpeed = item.data().toInt();
    }
  }
  SaveSettings();
}

// SteadyBlink1 has flipped its mark already.
void TForm1::SteadyBlink1Click() {
  settings_.steadyBlink = SteadyBlink1.isChecked();
  Memo1.SetBlinking(!settings_.steadyBlink);
  SaveSettings();
}

// SauceFont1 has flipped its mark already.
void TForm1::SauceFont1Click() {
  settings_.sauceFont = SauceFont1.isChecked();
  FitView();
  SaveSettings();
}

void TForm1::ZoomIn1Click() {
  if (Memo1.FullScreen()) {
    Memo1.SetFullScreenScale(std::min(Memo1.Scale() + 1, Memo1.LargestFullScreenScale()));
    FitView();
    return;
  }
  settings_.zoom = std::min(Memo1.Zoom() + 1, LargestZoom());
  FitView();
  SaveSettings();
}

void TForm1::ZoomOut1Click() {
  if (Memo1.FullScreen()) {
    Memo1.SetFullScreenScale(std::max(Memo1.Scale() - 1, 1));
    FitView();
    return;
  }
  settings_.zoom = std::max(Memo1.Zoom() - 1, 1);
  FitView();
  SaveSettings();
}

void TForm1::ActualSize1Click() {
  if (Memo1.FullScreen()) return;
  settings_.zoom = 1;
  FitView();
  SaveSettings();
}

// FullScreen1 has flipped its mark already. The window drops its fixed size
// and its menu and status bars while the view covers the screen; leaving
// brings all back as they were, the window where it was.
void TForm1::FullScreen1Click() {
  const bool on = FullScreen1.isChecked();
  if (on == Memo1.FullScreen()) return;
  if (on) {
    normalGeometry_ = geometry();
    restorePending_ = false;
    MainMenu1.hide();
    StatusBar1.hide();
    FindBar1.Close();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Memo1.SetFullScreen(true);
    showFullScreen();
  } else {
    Memo1.SetFullScreen(false);
    showNormal();
    MainMenu1.show();
    StatusBar1.show();
    // Some window managers put a window that leaves full screen at the
    // screen's corner, its caption off the screen: the place is given back
    // now and again once the window system reports the state left.
    restorePending_ = isFullScreen();
  }
  FitView();
  PlaceControls();
  if (!on) setGeometry(normalGeometry_);
  ShowStatus();
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  player_.SetPaused(isMinimized());
  if (!restorePending_ || isFullScreen()) return;
  restorePending_ = false;
  setGeometry(normalGeometry_);
}

// ResizableWindow1 has flipped its mark already.
void TForm1::ResizableWindow1Click() {
  settings_.resizable = ResizableWindow1.isChecked();
  SetResizable(settings_.resizable);
  SaveSettings();
}

void TForm1::UseResizableWindow() {
  ResizableWindow1.setChecked(true);
  SetResizable(true);
}

void TForm1::SetResizable(bool on) {
  if (on == resizable_ || Memo1.FullScreen()) return;
  resizable_ = on;
  const bool shown = isVisible();
  const QPoint place = pos();
  SetWindowResizable(*this, on);
  Memo1.SetWholeRowsOnly(on);
  if (on) setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  FitView();
  PlaceControls();
  move(place);
  if (shown) show();
}

void TForm1::OpenHandedFile(const QByteArray& path) {
  OpenChosenFile(DiskFile(path.toStdString()));
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void TForm1::LeaveFullScreen1Click() {
  if (!Memo1.FullScreen()) return;
  FullScreen1.setChecked(false);
  FullScreen1Click();
}

// Shows the one about window and brings it to the front.
void TForm1::About2Click() {
  if (Form3 == nullptr) return;
  Form3->show();
  Form3->raise();
  Form3->activateWindow();
}

void TForm1::RememberWordWrap(bool on) {
  settings_.wordWrap = on;
  SaveSettings();
}

// Written at every change rather than at the end, so that nothing is lost
// when the program does not end normally. A file that cannot be written is
// said once in the status line; the viewer works on.
void TForm1::SaveSettings() {
  settings_.recentFiles = shownFile_.RecentFiles();
  settings_.fileEncodings.clear();
  for (const std::string& file : settings_.recentFiles) {
    const auto forced = shownFile_.ForcedEncodings().find(file);
    if (forced != shownFile_.ForcedEncodings().end()) {
      settings_.fileEncodings[file] = forced->second.toStdString();
    }
  }
  settings_.openFolder = shownFile_.OpenFolder();
  settingsKeeper_.Save(settings_);
  ShowSettingsNotes();
}

// Each note holds the status line for a while; the fixed text then returns.
void TForm1::ShowSettingsNotes() {
  const QString note = settingsKeeper_.TakeNote();
  if (note.isEmpty()) return;
  ShowNotice(note);
  QTimer::singleShot(kNoteMilliseconds, this, &TForm1::ShowSettingsNotes);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).IsNone()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const SourceName file = DroppedFile(event->mimeData());
  if (file.IsNone()) return;
  event->acceptProposedAction();
  // Opened once the drop has finished, so that an error box does not hold up
  // the program the file came from.
  QMetaObject::invokeMethod(
      this, [this, file] { OpenChosenFile(file); }, Qt::QueuedConnection);
}

void TForm1::paintEvent(QPaintEvent*) {
  // The window's own colour is black; painted here rather than set in the
  // palette, which the menu bar and status bar would inherit.
  QPainter(this).fillRect(rect(), Qt::black);
  // The start-up tune follows the first picture: the timer fires once this
  // paint has reached the screen.
  if (startTune_ != 0) QTimer::singleShot(0, this, &TForm1::StartTune);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Memo1.FullScreen() || resizable_) PlaceControls();
  // The full-screen scale's limits follow the screen's size.
  if (Memo1.FullScreen()) FitView();
}

void TForm1::closeEvent(QCloseEvent* event) {
  event->accept();
  emit Closed();
}
