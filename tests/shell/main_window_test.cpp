// The main window: layout, menu, start-up, file and colour commands, shortcuts.
#include "main_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "cp437.h"
#include "fixed_window.h"
#include "menu_item.h"
#include "sauce_writer.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"
#include "start_tune.h"

namespace {

// The view's text as Unicode, lines joined with LF.
QString ViewText(const NfoView& view) {
  // Every line is rebuilt from lineStarts and LineLength and joined with LF, whatever the file's
  // own line ends. No LF follows the last line, so a file that ends in CRLF shows as text ending
  // in "\n" (an empty last line), as the vorn.nfo row expects.
  const NfoText& text = view.Text();
  std::u16string all;
  for (size_t line = 0; line < text.LineCount(); ++line) {
    if (line > 0) all += u'\n';
    all += text.Characters(text.lineStarts[line], text.LineLength(line));
  }
  return QString::fromStdU16String(all);
}

// QVERIFY and QCOMPARE in a void helper return only from the helper on failure, though QTest still
// records the failure. Comparing write()'s result with the size catches a short write.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Records the calls the window makes as strings instead of playing anything.
class RecordingMusic : public MusicFrontEnd {
 public:
  QStringList calls;
  bool PlayResourceSong(const char* name, const char* type) override {
    // Note what the window's text view holds when the tune starts.
    QString viewAtStart = "no window";
    // Looks through the top-level widgets for a TForm1, so the record shows what the view held at
    // the moment the tune started. It stays "no window" when there is none.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<TForm1*>(widget)) viewAtStart = ViewText(form->Memo1);
    }
    calls << QString("play %1 %2 (view: '%3')").arg(name, type, viewAtStart);
    // Reports success, so the window treats the tune as playing.
    return true;
  }
  void StopMusic() override { calls << "stop"; }
};

// One visible menu item, flattened with its nesting depth so the whole menu tree can be compared
// as a list.
struct MenuEntry {
  int depth;
  QString caption;  // "-" for a separator
  QString name;
  QString shortcut;
  int check;  // -1 not checkable, 0 unchecked, 1 checked
};

// The menu as the user sees it: hidden items are left out.
void ListMenu(const QList<QAction*>& actions, int depth, std::vector<MenuEntry>& out) {
  // A hidden action is skipped before the recursion, so the items of a hidden submenu are left out
  // as well. A submenu is named by its menu's objectName, not its action's.
  for (QAction* action : actions) {
    if (!action->isVisible()) continue;
    const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
    const int check = action->isCheckable() ? (action->isChecked() ? 1 : 0) : -1;
    out.push_back({depth, action->isSeparator() ? "-" : action->text(), name,
                   action->shortcut().toString(), check});
    if (action->menu()) ListMenu(action->menu()->actions(), depth + 1, out);
  }
}

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private:
  // Remade in init for each test, so every test gets a fresh, empty working folder.
  std::unique_ptr<QTemporaryDir> dir_;
  std::optional<ScratchConfig> config_;
  QString home_;

  QString Path(const QString& name) const { return dir_->filePath(name); }

 private slots:
  // Each test runs in an empty working directory of its own, with no
  // settings file.
  void init() {
    // The current folder is saved because each test changes into its own temporary folder, where
    // files such as "vorn.nfo" are written and looked up by relative path.
    home_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
    QVERIFY(config_.emplace().IsValid());
  }
  void cleanup() {
    // The old folder is restored before the temporary one is deleted, so the process is never left
    // inside a removed folder.
    QDir::setCurrent(home_);
    dir_.reset();
    config_.reset();
  }

  void LaysOutTheWindow() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    QCOMPARE(form.objectName(), QString("Form1"));
    QCOMPARE(form.windowTitle(), QString("Vorn NF0 Viewer v1.1"));
    // The window's place and size are fixed: minimum and maximum size are equal, and the height is
    // the menu's height plus 377.
    QCOMPARE(form.pos(), QPoint(146, 117));
    const int menuHeight = form.MainMenu1.height();
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.size(), QSize(536, menuHeight + 377));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    // The view is 537 pixels wide, one more than the 536-pixel window. The status bar takes the
    // last 19 pixels, so its top is at menuHeight + 358.
    QCOMPARE(form.Memo1.geometry(), QRect(0, menuHeight, 537, 361));
    QCOMPARE(form.StatusBar1.geometry(), QRect(0, menuHeight + 377 - 19, 536, 19));
    QCOMPARE(form.StatusPanel.text(), QString("NFO Text Controls: PageUp, PageDown, Up, Down"));
    QCOMPARE(form.Memo1.BackgroundColor(), QColor(Qt::black));
    QCOMPARE(form.Memo1.TextColor(), QColor(Qt::white));
    QCOMPARE(form.findChild<NfoView*>("Memo1"), &form.Memo1);
    QCOMPARE(ProgramIcon().size(), QSize(32, 32));
    QVERIFY(!form.windowIcon().isNull());
  }

  // Options > Word Wrap, ticked on a first start, switches the view's
  // wrapping and is remembered.
  void WordWrapItemSwitchesTheView() {
    // The inner scope destroys the first window before the second one is made, so the second sees
    // only what was stored through the ScratchConfig settings.
    ScriptedDialogs dialogs;
    {
      TForm1 form(dialogs);
      QVERIFY(form.WordWrap1.isChecked());
      QVERIFY(form.Memo1.WordWrap());
      form.WordWrap1.trigger();
      QVERIFY(!form.Memo1.WordWrap());
      QVERIFY(!form.Settings().wordWrap);
    }
    TForm1 again(dialogs);
    QVERIFY(!again.WordWrap1.isChecked());
    QVERIFY(!again.Memo1.WordWrap());
  }

  void HasTheWholeMenu() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    std::vector<MenuEntry> menu;
    // Only visible items are listed, so the hidden note that names a playing module does not
    // appear.
    ListMenu(form.MainMenu1.actions(), 0, menu);
    // Names such as "extColor1" and "ransparency1" are the object names exactly as the window sets
    // them. check is 1 or 0 only for checkable items; every other entry is -1.
    const std::vector<MenuEntry> expected = {
        {0, "&File", "Open1", "", -1},
        {1, "Open", "Open2", "Ctrl+O", -1},
        {1, "&Close", "Close1", "Ctrl+W", -1},
        {1, "&Recent Files", "RecentFiles1", "", -1},
        {2, "-", "N5", "", -1},
        {2, "Clear Recent Files", "ClearRecentFiles1", "", -1},
        {1, "&Properties", "Properties1", "Alt+Return", -1},
        {1, "Export as P&NG…", "ExportPng1", "", -1},
        {1, "Export as &Text…", "ExportText1", "", -1},
        {1, "-", "N2", "", -1},
        {1, "&Exit", "Exit1", "Ctrl+X", -1},
        {0, "&Options", "Colors1", "", -1},
        {1, "Color", "BackgroundColor1", "", -1},
        {2, "Text", "extColor1", "", -1},
        {2, "Background", "BackgroundColor2", "", -1},
        {2, "-", "N3", "", -1},
        {2, "Default", "Default1", "", -1},
        {1, "Encoding", "Encoding1", "", -1},
        {2, "Auto", "EncodingAuto1", "", 1},
        {2, "CP437", "EncodingCp4371", "", 0},
        {2, "UTF-8", "EncodingUtf81", "", 0},
        {2, "UTF-16", "EncodingUtf161", "", 0},
        {2, "-", "N4", "", -1},
        {2, "Windows-1252", "EncodingWindows12521", "", 0},
        {2, "ISO-8859-1", "EncodingLatin11", "", 0},
        {2, "GBK", "EncodingGbk1", "", 0},
        {2, "Big5", "EncodingBig51", "", 0},
        {2, "Shift_JIS", "EncodingShiftJis1", "", 0},
        {1, "Music", "Music1", "", -1},
        {2, "Enabled", "Enabled1", "", 1},
        {2, "-", "N1", "", -1},
        {2, ".xm #1", "xm11", "", -1},
        {2, ".xm #2", "xm21", "", -1},
        {2, ".xm #3", "xm31", "", -1},
        {2, ".xm #4", "xm41", "", -1},
        {2, ".xm #5", "xm51", "", -1},
        // Users' modules, after the tunes (the note naming one is hidden
        // until one plays).
        {2, "-", "N8", "", -1},
        {2, "Play &File…", "PlayFile1", "", -1},
        {2, "&Next Module", "NextModule1", "", -1},
        {2, "&Stop", "StopMusic1", "", -1},
        {1, "Transparency", "ransparency1", "", -1},
        {2, "Enabled", "Enabled2", "", 0},
        {1, "&Word Wrap", "WordWrap1", "", 1},
        {1, "&Font", "Font1", "", -1},
        {2, "Vorn Pixel 6×12", "PixelFont1", "", 1},
        {2, "VGA 8×16", "VgaFont1", "", 0},
        {2, "VGA 9×16", "Vga9Font1", "", 0},
        {2, "-", "N6", "", -1},
        {2, "Font from SAUCE (ANSI Art)", "SauceFont1", "", 1},
        {1, "&Zoom", "Zoom1", "", -1},
        {2, "Zoom &In", "ZoomIn1", "Ctrl++", -1},
        {2, "Zoom &Out", "ZoomOut1", "Ctrl+-", -1},
        {2, "&Actual Size", "ActualSize1", "Ctrl+0", -1},
        {2, "-", "N7", "", -1},
        {2, "&Full Screen", "FullScreen1", "F11", 0},
        {2, "&Resizable Window", "ResizableWindow1", "", 0},
        // Art in motion, after the specified items.
        {1, "&Playback Speed", "PlaybackSpeed1", "", -1},
        {2, "Instant", "PlaybackInstant1", "", 1},
        {2, "2400 bps", "Playback2400", "", 0},
        {2, "9600 bps", "Playback9600", "", 0},
        {2, "14400 bps", "Playback14400", "", 0},
        {2, "28800 bps", "Playback28800", "", 0},
        {2, "38400 bps", "Playback38400", "", 0},
        {2, "57600 bps", "Playback57600", "", 0},
        {2, "115200 bps", "Playback115200", "", 0},
        {1, "Steady &Blink", "SteadyBlink1", "", 0},
        {0, "Help", "About1", "", -1},
        {1, "About", "About2", "F1", -1},
    };
    // The sizes are compared first, so the loop can index both lists. The ints are checked with
    // QVERIFY2 so that a failure prints the item's name.
    QCOMPARE(menu.size(), expected.size());
    for (size_t i = 0; i < menu.size(); ++i) {
      const QString where = expected[i].name;
      QVERIFY2(menu[i].depth == expected[i].depth, qPrintable(where));
      QCOMPARE(menu[i].caption, expected[i].caption);
      QCOMPARE(menu[i].name, expected[i].name);
      QCOMPARE(menu[i].shortcut, expected[i].shortcut);
      QVERIFY2(menu[i].check == expected[i].check, qPrintable(where));
    }
  }

  // Each encoding item reads the shown file again at once; the items are
  // radio items; a code page this Qt build lacks is hidden.
  void EncodingRedecodesTheShownFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("view");
    // The three-byte ▓ and a CRLF. Auto decodes it as UTF-8 and shows one character, while CP437
    // shows one character per byte, "Γûô".
    const QByteArray utf8 = "\xE2\x96\x93\r\nx";
    QTest::newRow("Auto") << utf8 << "EncodingAuto1"
                          << "▓\nx";
    QTest::newRow("CP437") << utf8 << "EncodingCp4371"
                           << "Γûô\nx";
    // A single byte that is not valid UTF-8 becomes U+FFFD under UTF-8.
    QTest::newRow("UTF-8 on CP437 bytes") << QByteArray("\xB2x") << "EncodingUtf81"
                                          << "\uFFFDx";
    // The length 4 is given because the data ends in a NUL; the four bytes make two UTF-16 units,
    // shown as ▓x.
    QTest::newRow("UTF-16") << QByteArray("\x93\x25x\0", 4) << "EncodingUtf161"
                            << "▓x";
    QTest::newRow("Windows-1252") << QByteArray("\x80\xE9") << "EncodingWindows12521"
                                  << "€é";
    QTest::newRow("ISO-8859-1") << QByteArray("\xE9\xB2") << "EncodingLatin11"
                                << "é²";
    QTest::newRow("GBK") << QByteArray("\xD6\xD0\xCE\xC4") << "EncodingGbk1"
                         << "中文";
    QTest::newRow("Big5") << QByteArray("\xA4\xA4\xA4\xE5") << "EncodingBig51"
                          << "中文";
    QTest::newRow("Shift_JIS") << QByteArray("\x93\xFA\x96\x7B") << "EncodingShiftJis1"
                               << "日本";
    // A first byte of a pair with nothing after it decodes to U+FFFD.
    QTest::newRow("GBK, cut short") << QByteArray("a\x81") << "EncodingGbk1"
                                    << "a\uFFFD";
  }
  void EncodingRedecodesTheShownFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, item);
    QFETCH(QString, view);
    WriteFile(Path("art.nfo"), bytes);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    dialogs.fileAnswers = {Path("art.nfo")};
    // The file is opened first, so the encoding item has a shown file to be forced on.
    form.Open2.trigger();
    QAction* action = form.findChild<QAction*>(item);
    QVERIFY(action != nullptr);
    // Rows whose code page this Qt build cannot decode are skipped, since their items are hidden.
    if (!action->isVisible()) QSKIP("this Qt build cannot decode the code page");
    action->trigger();
    // A code page or UTF-16 is decoded on the loader's thread.
    QTRY_VERIFY(!form.IsLoading());
    QCOMPARE(ViewText(form.Memo1), view);
    QVERIFY(action->isChecked());
    QCOMPARE(form.EncodingGroup.checkedAction(), action);
    // The choice holds for that file only: the next file opens with Auto,
    // and the first, opened again, in its forced encoding.
    WriteFile(Path("second.nfo"), "\xB2x");
    dialogs.fileAnswers = {Path("second.nfo")};
    form.Open2.trigger();
    QCOMPARE(ViewText(form.Memo1), QString("▓x"));
    QVERIFY(MenuItem(form, "EncodingAuto1").isChecked());
    dialogs.fileAnswers = {Path("art.nfo")};
    // Reopening the first file has to bring back the encoding forced on it, so the view again
    // matches the row's text.
    form.Open2.trigger();
    QTRY_VERIFY(!form.IsLoading());
    QCOMPARE(ViewText(form.Memo1), view);
    QVERIFY(action->isChecked());
    QVERIFY(dialogs.errors.empty());
  }

  void EncodingWithNoFileShown() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    // With no vorn.nfo in the empty folder, the view shows this note instead of a file.
    QCOMPARE(ViewText(form.Memo1), QString("Unable to find vorn.nfo!"));
    // MenuItem looks up an action of the form by its object name.
    MenuItem(form, "EncodingUtf161").trigger();
    QCOMPARE(ViewText(form.Memo1), QString("Unable to find vorn.nfo!"));
    QVERIFY(dialogs.errors.empty());
    // With no file there is nothing to force it on: Auto stays ticked.
    QVERIFY(MenuItem(form, "EncodingAuto1").isChecked());
  }

  // Export and Properties work on the shown file: without one they are off.
  void FileItemsNeedAShownFile() {
    WriteFile(Path("art.nfo"), "art");
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    // Collects the three file items' enabled states in one list, so each stage is a single
    // compare.
    const auto enabled = [&form] {
      return QList<bool>{form.Properties1.isEnabled(), form.ExportPng1.isEnabled(),
                         form.ExportText1.isEnabled()};
    };
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    dialogs.fileAnswers = {Path("art.nfo")};
    form.Open2.trigger();
    QCOMPARE(enabled(), (QList<bool>{true, true, true}));
    form.Close1.trigger();
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    // An Open that fails leaves the items off, the same as no file at all.
    dialogs.fileAnswers = {Path("missing.nfo")};
    form.Open2.trigger();
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
  }

  void PropertiesDescribeTheShownFile() {
    // The file is an ESC sequence and a box line, a CRLF, "wide line", a CRLF, then 0x1A and a
    // SAUCE record. The expected report counts 3 lines, since the last CRLF leaves an empty line,
    // and a widest line of 9 for "wide line". The size counts every byte, SAUCE record included.
    SauceFields sauce;
    sauce.title = "Our title";
    sauce.author = "Author";
    sauce.group = "Group";
    sauce.date = "20261213";
    sauce.dataType = 0;
    sauce.comments = {"A comment \x01"};
    const QByteArray bytes = QByteArray("\x1B[0m\xC9\xCD\xBB\r\nwide line\r\n\x1A") +
                             QByteArray::fromStdString(SauceBytes(sauce));
    WriteFile(Path("art.ans"), bytes);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    dialogs.fileAnswers = {Path("art.ans")};
    form.Open2.trigger();
    // ANSI art is decoded on the loader's thread.
    QTRY_VERIFY(!form.IsLoading());
    form.Properties1.trigger();
    // Properties shows exactly one information box, and its comment's control byte appears as ☺.
    QCOMPARE(dialogs.informations.size(), size_t{1});
    QCOMPARE(dialogs.informations[0].title, QString("Properties"));
    QCOMPARE(dialogs.informations[0].text,
             QString("File: %1\nSize: %2 bytes\nEncoding: CP437, ANSI codes\nLines: 3\n"
                     "Widest line: 9\n\nTitle: Our title\nAuthor: Author\nGroup: Group\n"
                     "Date: 20261213\nComments:\nA comment ☺")
                 .arg(Path("art.ans"))
                 .arg(bytes.size()));
  }

  void CheckMarksToggleOnClick() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    // Music's Enabled starts ticked, so the first trigger unticks it; Transparency's starts
    // unticked.
    form.Enabled1.trigger();
    QVERIFY(!form.Enabled1.isChecked());
    form.Enabled1.trigger();
    QVERIFY(form.Enabled1.isChecked());
    form.Enabled2.trigger();
    QVERIFY(form.Enabled2.isChecked());
  }

  // A link that cannot be opened says so in the status line.
  void SaysWhenALinkIsNotOpened() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // 17 characters of scheme and host plus 200000 letters make one long link; the status line
    // reports it as 196 KB.
    form.Memo1.SetText("http://x.example/" + std::string(200000, 'a'));
    const int scale = form.Memo1.Scale();
    // The click lands in the middle of the first cell, which is part of the link.
    QTest::mouseClick(form.Memo1.viewport(), Qt::LeftButton, {},
                      QPoint(kCellWidth * scale / 2, kCellHeight * scale / 2));
    QVERIFY2(form.StatusPanel.text().startsWith("Link not opened: it is 196 KB long"),
             qPrintable(form.StatusPanel.text()));
  }

  void ShowsTheDefaultFile_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("error");
    // A missing vorn.nfo, a folder of that name or a link to nothing each show the note without an
    // error box. A file that exists but cannot be read gives an error box and an empty view.
    QTest::newRow("no vorn.nfo") << "none"
                                 << "Unable to find vorn.nfo!" << false;
    QTest::newRow("vorn.nfo") << "file"
                              << "╔═╗\n║█║\n╚═╝\n"
                              << false;
    QTest::newRow("directory named vorn.nfo") << "directory"
                                              << "Unable to find vorn.nfo!" << false;
    QTest::newRow("dangling link") << "dangling"
                                   << "Unable to find vorn.nfo!" << false;
    QTest::newRow("read fails") << "read error"
                                << "" << true;
    QTest::newRow("no read permission") << "no permission"
                                        << "" << true;
  }
  void ShowsTheDefaultFile() {
    QFETCH(QString, setup);
    QFETCH(QString, view);
    QFETCH(bool, error);
    // Each row ends in CRLF, so the view ends with an empty line, as "╚═╝\n" in the expected text
    // shows.
    if (setup == "file") WriteFile("vorn.nfo", "\xC9\xCD\xBB\r\n\xBA\xDB\xBA\r\n\xC8\xCD\xBC\r\n");
    if (setup == "directory") QVERIFY(QDir().mkdir("vorn.nfo"));
    // QFile::link(target, name) makes vorn.nfo point at a gone.nfo that was never created.
    if (setup == "dangling") QVERIFY(QFile::link(Path("gone.nfo"), "vorn.nfo"));
    // An existing regular file whose reading fails, even for root.
    if (setup == "read error") QVERIFY(QFile::link("/proc/self/mem", "vorn.nfo"));
    if (setup == "no permission") {
      if (geteuid() == 0) QSKIP("root reads any file");
      WriteFile("vorn.nfo", "secret");
      // Only the owner's write permission is left, so reading fails for a user who is not root.
      QVERIFY(QFile::setPermissions("vorn.nfo", QFileDevice::WriteOwner));
    }
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    QCOMPARE(ViewText(form.Memo1), view);
    QCOMPARE(form.windowTitle(), QString("Vorn NF0 Viewer v1.1"));
    QCOMPARE(dialogs.errors.size(), size_t(error ? 1 : 0));
    if (error) {
      // The error box names the path of the file that failed.
      QCOMPARE(dialogs.errors[0].title, QString("Vorn.NFO.viewer v1.1 - Coded by Tamsk[Vorn]"));
      QVERIFY2(dialogs.errors[0].text.contains(Path("vorn.nfo")),
               qPrintable(dialogs.errors[0].text));
    }
  }

  // The first tune starts once the window has been painted, with the file
  // (or the note that there is none) already shown, and stops when the
  // window is destroyed. A window that is never painted starts it a second
  // after it was made.
  void StartsAndStopsTheMusic_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("view");
    QTest::newRow("vorn.nfo") << "vorn.nfo"
                              << "art";
    QTest::newRow("no vorn.nfo") << ""
                                 << "Unable to find vorn.nfo!";
    QTest::newRow("file named at start-up") << "start file"
                                            << "other";
  }
  void StartsAndStopsTheMusic() {
    QFETCH(QString, setup);
    QFETCH(QString, view);
    if (setup == "vorn.nfo") WriteFile("vorn.nfo", "art");
    if (setup == "start file") WriteFile("other.nfo", "other");
    ScriptedDialogs dialogs;
    // Three ways the tune can start are tried in turn, each with a new recorder and a new window;
    // the scripted dialogs are shared.
    for (const QString start : {"painted", "shown", "never painted"}) {
      RecordingMusic music;
      {
        TForm1 form(dialogs, &music, setup == "start file" ? "other.nfo" : "");
        // Making the window starts nothing; the tune waits, marked as pending.
        QCOMPARE(music.calls, QStringList{});
        QVERIFY(form.StartTunePending());
        QCOMPARE(ViewText(form.Memo1), view);
        QElapsedTimer made;
        made.start();
        const QStringList played{"play MUSIC1 XMMOD (view: '" + view + "')"};
        if (start == "painted") {
          // A paint, then one pass of the event loop: the tune starts then,
          // not a second later.
          form.grab();
          QCoreApplication::processEvents();
          QCOMPARE(music.calls, played);
        } else if (start == "shown") {
          form.show();
          QVERIFY(QTest::qWaitForWindowExposed(&form));
        }
        // The 5-second timeout covers the fallback of about a second for a window that is never
        // painted.
        QTRY_COMPARE_WITH_TIMEOUT(music.calls, played, 5000);
        if (start == "never painted") {
          // 900 ms rather than 1000 leaves room for timer slack while still proving that the start
          // was delayed.
          QVERIFY2(made.elapsed() >= 900, qPrintable(QString::number(made.elapsed())));
        }
        QVERIFY(!form.StartTunePending());
      }
      // Destroying the window adds exactly one "stop" after the single play.
      QCOMPARE(music.calls.size(), 2);
      QCOMPARE(music.calls[1], QString("stop"));
    }
  }

  // A music command given before the first paint replaces the start-up
  // tune, which then never starts; a window closed before it gets none.
  void MusicCommandBeforeTheFirstPaint() {
    ScriptedDialogs dialogs;
    RecordingMusic music;
    {
      // This window is destroyed before it is painted. Even after waiting past the one-second
      // limit, only the stop from its destruction is recorded.
      TForm1 form(dialogs, &music);
      QVERIFY(form.StartTunePending());
    }
    QTest::qWait(1100);  // past the limit for a window never painted
    QCOMPARE(music.calls, QStringList{"stop"});
    music.calls.clear();
    {
      TForm1 form(dialogs, &music);
      // xm31 stops and then plays MUSIC3, which counts as the start-up tune having started, so no
      // second tune follows when the second passes.
      form.xm31.trigger();
      QVERIFY(!form.StartTunePending());
      QVERIFY(StartUpTuneStarted(form));
      QTest::qWait(1100);
      QCOMPARE(music.calls,
               (QStringList{"stop", "play MUSIC3 XMMOD (view: 'Unable to find vorn.nfo!')"}));
    }
    music.calls.clear();
    {
      TForm1 form(dialogs, &music);
      // Turning music off also counts as the start, so the only call left is the stop on
      // destruction.
      form.Enabled1.trigger();  // off
      QVERIFY(StartUpTuneStarted(form));
      QTest::qWait(1100);
      QCOMPARE(music.calls, QStringList{"stop"});
    }
  }

  // A file named at start-up is opened in place of vorn.nfo as a confirmed
  // Open of it would: the caption names its full path, the open dialog starts
  // from it, and one that cannot be read gives the Open error.
  void OpensTheFileNamedAtStartUp_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("error");
    QTest::newRow("relative path") << "sub/art.diz"
                                   << "█ art" << false;
    QTest::newRow("absolute path") << "ABSOLUTE"
                                   << "█ art" << false;
    QTest::newRow("missing file") << "gone.nfo"
                                  << "" << true;
    QTest::newRow("directory") << "sub"
                               << "" << true;
  }
  void OpensTheFileNamedAtStartUp() {
    QFETCH(QString, argument);
    QFETCH(QString, view);
    QFETCH(bool, error);
    // vorn.nfo is written too, so the view's text shows that the named file was read in its place.
    WriteFile("vorn.nfo", "default");
    QVERIFY(QDir().mkdir("sub"));
    WriteFile("sub/art.diz", "\xDB art");
    if (argument == "ABSOLUTE") argument = Path("sub/art.diz");
    // Whether the argument was relative or absolute, the caption and the dialog's file name use
    // this absolute path.
    const QString full = QFileInfo(argument).absoluteFilePath();

    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, argument.toStdString());
    QCOMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + full);
    QCOMPARE(ViewText(form.Memo1), view);
    // The dialog's file name is set even when the file cannot be read, so a later Open starts from
    // it.
    QCOMPARE(form.OpenDialog1.FileName, full);
    QCOMPARE(dialogs.errors.size(), size_t(error ? 1 : 0));
    if (error) {
      QCOMPARE(dialogs.errors[0].text, QString("Error opening file!"));
      QCOMPARE(dialogs.errors[0].title, QString("Error"));
    }
    // The Open is cancelled; the only point is which previous file the dialog was given.
    dialogs.fileAnswers = {std::nullopt};
    form.Open2.trigger();
    QCOMPARE(dialogs.fileQuestions.back().previousFile, full);
  }

  // A local file dropped on the window opens as a confirmed Open of it; other
  // drops are refused and change nothing.
  void OpensADroppedFile_data() {
    // Dropped items: web addresses as they are, local paths relative to the
    // test's folder.
    QTest::addColumn<QStringList>("items");
    // Dragging a local file in is accepted even when the file is missing, and the error comes only
    // on the drop. A folder, a web address or plain text is refused at the drag itself.
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("error");
    QTest::newRow("file") << QStringList{"dropped.nfo"} << true << "dropped" << false;
    QTest::newRow("first of two") << QStringList{"dropped.nfo", "/nonexistent.nfo"} << true
                                  << "dropped" << false;
    QTest::newRow("missing file") << QStringList{"/nonexistent/x.nfo"} << true << "" << true;
    QTest::newRow("folder") << QStringList{"."} << false << "Unable to find vorn.nfo!" << false;
    QTest::newRow("web address") << QStringList{"http://example.org/a.nfo"} << false
                                 << "Unable to find vorn.nfo!" << false;
    QTest::newRow("no files") << QStringList{} << false << "Unable to find vorn.nfo!" << false;
  }
  void OpensADroppedFile() {
    QFETCH(QStringList, items);
    QFETCH(bool, accepted);
    QFETCH(QString, view);
    QFETCH(bool, error);
    WriteFile(Path("dropped.nfo"), "dropped");
    QList<QUrl> urls;
    for (const QString& item : items) {
      if (item.startsWith("http")) {
        urls << QUrl(item);
      } else {
        // Relative items are resolved against the test's own folder, and absolute ones are used as
        // they are.
        urls << QUrl::fromLocalFile(QDir::isAbsolutePath(item) ? item : Path(item));
      }
    }
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QMimeData data;
    // With no URLs the data carries plain text instead, which is the "no files" case.
    if (!urls.isEmpty())
      data.setUrls(urls);
    else
      data.setText("just text");
    const QPoint at = form.Memo1.geometry().center();
    // The enter event alone decides acceptance. A drop is sent only when it was accepted, as a
    // real drag would do.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (accepted) {
      QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&form, &drop);
      QVERIFY(drop.isAccepted());
      const QString path = urls.front().toLocalFile();
      // QTRY_COMPARE is used because the open may finish after the drop event has returned.
      QTRY_COMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + path);
      QCOMPARE(form.OpenDialog1.FileName, path);
    } else {
      // A short wait lets any queued work run before checking that nothing changed.
      QTest::qWait(10);
      QCOMPARE(form.windowTitle(), QString("Vorn NF0 Viewer v1.1"));
    }
    QCOMPARE(ViewText(form.Memo1), view);
    QCOMPARE(dialogs.errors.size(), size_t(error ? 1 : 0));
    if (error) QCOMPARE(dialogs.errors[0].text, QString("Error opening file!"));
  }

  void OpenCancelledBeforeAnyFile() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    dialogs.fileAnswers = {std::nullopt};
    form.Open2.trigger();
    // Cancelling with no earlier file still sets the caption, with an empty name after " - ", and
    // it neither changes the view nor shows an error.
    QCOMPARE(form.windowTitle(), QString("Vorn NF0 Viewer v1.1 - "));
    QCOMPARE(ViewText(form.Memo1), QString("Unable to find vorn.nfo!"));
    QVERIFY(dialogs.errors.empty());
    QCOMPARE(dialogs.fileQuestions.size(), size_t{1});
    QCOMPARE(dialogs.fileQuestions[0].previousFile, QString());
    // The dialog's filters, in this order; the first one is the one offered first.
    QCOMPARE(dialogs.fileQuestions[0].filters,
             QStringList({".NF0 & .Diz Filez (*.nfo *.diz *.NFO *.DIZ)", "All Filez (*)",
                          "ANSi & Art Filez (*.ans *.bin *.xb *.adf *.idf *.tnd *.pcb *.avt "
                          "*.ANS *.BIN *.XB *.ADF *.IDF *.TND *.PCB *.AVT)"}));
  }

  // Open, Close, then Open and Cancel: the last confirmed file is read again
  // from disk, as it is now; once it is gone, the view is empty and an error
  // is shown.
  void OpenCloseAndReopen() {
    const QString file = Path("first.nfo");
    WriteFile(file, "one\r\ntwo");
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    const QString caption = "Vorn NF0 Viewer v1.1 - " + file;

    dialogs.fileAnswers = {file};
    form.Open2.trigger();
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(ViewText(form.Memo1), QString("one\ntwo"));

    form.Close1.trigger();
    // Close empties the view but keeps the caption and the remembered file.
    QCOMPARE(ViewText(form.Memo1), QString());
    QCOMPARE(form.windowTitle(), caption);

    // The file changes on disk while it is closed. A cancelled Open reads it again as it is now,
    // and the new bytes show as shade characters.
    WriteFile(file, "changed \xB0\xB1\xB2");
    dialogs.fileAnswers = {std::nullopt};
    form.Open2.trigger();
    QCOMPARE(dialogs.fileQuestions.back().previousFile, file);
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(ViewText(form.Memo1), QString("changed ░▒▓"));
    QVERIFY(dialogs.errors.empty());

    QVERIFY(QFile::remove(file));
    dialogs.fileAnswers = {std::nullopt};
    // Once the file is gone, a cancelled Open still tries it again, empties the view and shows the
    // Open error.
    form.Open2.trigger();
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(ViewText(form.Memo1), QString());
    QCOMPARE(dialogs.errors.size(), size_t{1});
    QCOMPARE(dialogs.errors[0].text, QString("Error opening file!"));
    QCOMPARE(dialogs.errors[0].title, QString("Error"));
    // unscripted counts dialogs opened with no prepared answer; 0 means every dialog used a
    // scripted one.
    QCOMPARE(dialogs.unscripted, 0);
  }

  void OpensAnyFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("view");
    QTest::newRow("spaces and non-ASCII") << "rel ä ö 日本.diz" << QByteArray("\xDB ok") << "█ ok";
    QTest::newRow("empty file") << "empty.nfo" << QByteArray() << "";
    // The length 5 is given because the data starts with a NUL. The lone CR still breaks the line,
    // as the "\n" in the expected text shows.
    QTest::newRow("binary") << "binary.dat" << QByteArray("\x00\x01\xFE\r\x7F", 5) << " ☺■\n⌂";
    // A .bin file is BinaryText: a character and a colour byte a cell.
    QTest::newRow("BinaryText") << "art.bin"
                                << QByteArray(
                                       "A\x1E\xDB\x0C"
                                       "B\x07",
                                       6)
                                << "A█B";
  }
  void OpensAnyFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, view);
    WriteFile(Path(name), bytes);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    dialogs.fileAnswers = {Path(name)};
    form.Open2.trigger();
    QCOMPARE(ViewText(form.Memo1), view);
    QCOMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + Path(name));
    QVERIFY(dialogs.errors.empty());
  }

  void ReportsFilesThatCannotBeOpened_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "missing.nfo";
    QTest::newRow("directory") << "folder.nfo";
    QTest::newRow("read fails") << "mem.nfo";
    QTest::newRow("pipe") << "pipe.nfo";
  }
  void ReportsFilesThatCannotBeOpened() {
    QFETCH(QString, name);
    // Every special entry is made on every row, but only the one the row names is opened.
    QVERIFY(QDir().mkdir("folder.nfo"));
    QVERIFY(QFile::link("/proc/self/mem", "mem.nfo"));
    QCOMPARE(mkfifo("pipe.nfo", 0600), 0);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    dialogs.fileAnswers = {Path(name)};
    form.Open2.trigger();
    // The caption names the path even when the file cannot be read.
    QCOMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + Path(name));
    QCOMPARE(ViewText(form.Memo1), QString());
    QCOMPARE(dialogs.errors.size(), size_t{1});
    QCOMPARE(dialogs.errors[0].text, QString("Error opening file!"));
  }

  // The colour dialog opens on the colour being changed: Text on the text
  // colour, Background on the background colour. Cancel changes nothing.
  void ColourDialogOpensOnTheColourBeingChanged() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    // The four answers are used in order by the four dialogs that open below; Default1 opens none.
    dialogs.colorAnswers = {QColor(Qt::red), std::nullopt, QColor(Qt::blue), std::nullopt};

    form.extColor1.trigger();
    QCOMPARE(form.Memo1.TextColor(), QColor(Qt::red));
    QCOMPARE(form.Memo1.BackgroundColor(), QColor(Qt::black));

    form.BackgroundColor2.trigger();  // cancelled
    QCOMPARE(form.Memo1.BackgroundColor(), QColor(Qt::black));

    form.BackgroundColor2.trigger();
    QCOMPARE(form.Memo1.BackgroundColor(), QColor(Qt::blue));
    QCOMPARE(form.Memo1.TextColor(), QColor(Qt::red));

    form.Default1.trigger();
    QCOMPARE(form.Memo1.BackgroundColor(), QColor(Qt::black));
    QCOMPARE(form.Memo1.TextColor(), QColor(Qt::white));

    form.extColor1.trigger();  // cancelled
    QCOMPARE(form.Memo1.TextColor(), QColor(Qt::white));
    // The colour each dialog opened on: the white text, the black background (cancelled), the
    // black background again, and the text after Default, white.
    const std::vector<QColor> openedOn = {Qt::white, Qt::black, Qt::black, Qt::white};
    QCOMPARE(dialogs.colorQuestions, openedOn);
  }

  // Text and background of one colour: the choice stands, and the status line
  // says so in place of its fixed text until the colours differ again.
  void WarnsWhenTextAndBackgroundMatch() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    const QString fixed = "NFO Text Controls: PageUp, PageDown, Up, Down";
    const QString same = "Text and background are the same colour";
    struct Step {
      QAction* item;
      std::optional<QColor> answer;
      QColor text, background;
      QString status;
    };
    // The second step cancels, so the matching colours and the warning stay. A background of
    // 254,255,255 differs from white by one in red, and that alone ends the warning, so the
    // colours are compared exactly.
    const Step steps[] = {
        {&form.extColor1, QColor(0, 0, 0), Qt::black, Qt::black, same},
        {&form.extColor1, std::nullopt, Qt::black, Qt::black, same},
        {&form.BackgroundColor2, QColor(Qt::blue), Qt::black, Qt::blue, fixed},
        {&form.extColor1, QColor(Qt::blue), Qt::blue, Qt::blue, same},
        {&form.Default1, std::nullopt, Qt::white, Qt::black, fixed},
        {&form.BackgroundColor2, QColor(Qt::white), Qt::white, Qt::white, same},
        {&form.BackgroundColor2, QColor(254, 255, 255), Qt::white, QColor(254, 255, 255), fixed},
    };
    for (const Step& step : steps) {
      // Default1 opens no dialog, so no answer is queued for it.
      if (step.item != &form.Default1) dialogs.colorAnswers = {step.answer};
      step.item->trigger();
      QCOMPARE(form.Memo1.TextColor(), step.text);
      QCOMPARE(form.Memo1.BackgroundColor(), step.background);
      QCOMPARE(form.StatusPanel.text(), step.status);
    }
    QCOMPARE(dialogs.unscripted, 0);
  }

  // Open, then Cancel, while the view shows the dialog's file unchanged: the
  // view keeps its place. Once the file has changed on disk it is read again
  // and shown from the top.
  void CancelledOpenKeepsThePlace() {
    const QString file = Path("long.nfo");
    QByteArray text;
    // 200 lines are more than the view shows, so it can be scrolled away from the top.
    for (int line = 0; line < 200; ++line) text += "line " + QByteArray::number(line) + "\r\n";
    WriteFile(file, text);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    dialogs.fileAnswers = {file};
    form.Open2.trigger();
    QCOMPARE(form.Memo1.TopRow(), size_t{0});
    // Moving the scroll bar is what sets the top row; the row it gives is read back instead of
    // being assumed.
    form.Memo1.verticalScrollBar()->setValue(120);
    const size_t top = form.Memo1.TopRow();
    QVERIFY(top > 0);

    dialogs.fileAnswers = {std::nullopt};
    form.Open2.trigger();
    QCOMPARE(form.Memo1.TopRow(), top);
    QCOMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + file);

    // Same length, other bytes.
    text.replace("line 0\r", "LINE 0\r");
    WriteFile(file, text);
    dialogs.fileAnswers = {std::nullopt};
    form.Open2.trigger();
    QCOMPARE(form.Memo1.TopRow(), size_t{0});
    QVERIFY(ViewText(form.Memo1).startsWith("LINE 0\n"));

    // Confirming the same file reads it again from the top.
    form.Memo1.verticalScrollBar()->setValue(120);
    dialogs.fileAnswers = {file};
    form.Open2.trigger();
    QCOMPARE(form.Memo1.TopRow(), size_t{0});
    QVERIFY(dialogs.errors.empty());
  }

  // The menu shortcuts work while the text view has the keyboard; Ctrl+X
  // closes the window, which ends the program.
  void ShortcutsReachTheMenuFromTheView() {
    const QString file = Path("a.nfo");
    WriteFile(file, "text");
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    // The window must be active for its shortcuts to take keys, and the view has the keyboard from
    // the start.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), &form.Memo1);

    dialogs.fileAnswers = {file};
    QTest::keyClick(&form.Memo1, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(ViewText(form.Memo1), QString("text"));

    QTest::keyClick(&form.Memo1, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(ViewText(form.Memo1), QString());

    // The spy counts About's trigger, so the test checks only that F1 reaches it.
    QSignalSpy about(&form.About2, &QAction::triggered);
    QTest::keyClick(&form.Memo1, Qt::Key_F1);
    QCOMPARE(about.count(), 1);

    QSignalSpy closed(&form, &TForm1::Closed);
    // Ctrl+X closes the window: Closed is sent once and the window is hidden.
    QTest::keyClick(&form.Memo1, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form.isVisible());
  }
};

QTEST_MAIN(Form1Test)
#include "main_window_test.moc"
