// Remembered settings: the settings file's record, and the main window
// starting as the last one was left.
#include "viewer_settings.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "main_window.h"
#include "menu_item.h"
#include "private_mounts.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"
#include "start_tune.h"

Q_DECLARE_METATYPE(ViewerSettings)

QString EncodingsText(const std::map<std::string, QString>& encodings) {
  QStringList entries;
  for (const auto& [file, name] : encodings) entries << QString::fromStdString(file) + "=" + name;
  return entries.join(" | ");
}

QString PathsText(const std::vector<std::string>& paths) {
  QStringList entries;
  for (const std::string& path : paths) entries << QString::fromStdString(path);
  return entries.join(" | ");
}

char* toString(const ViewerSettings& s) {
  const QString text =
      QString(
          "text %1, background %2, transparent %3, music %4, tune %5, folder '%6', encodings '%7', "
          "wrap %8, recent [%9], font %10, SAUCE font %11, zoom %12")
          .arg(s.textColor.name(), s.backgroundColor.name())
          .arg(s.transparent)
          .arg(s.musicEnabled)
          .arg(s.tune)
          .arg(QString::fromStdString(s.openFolder), EncodingsText(s.fileEncodings))
          .arg(s.wordWrap)
          .arg(PathsText(s.recentFiles))
          .arg(s.font)
          .arg(s.sauceFont)
          .arg(s.zoom);
  return qstrdup(text.toUtf8().constData());
}

namespace {

// A first start's values, spelled out.
ViewerSettings FirstStart() {
  ViewerSettings settings;
  settings.textColor = QColor(0xFF, 0xFF, 0xFF);
  settings.backgroundColor = QColor(0, 0, 0);
  settings.transparent = false;
  settings.musicEnabled = true;
  settings.tune = 1;
  settings.openFolder = "";
  settings.fileEncodings = {};
  settings.wordWrap = true;
  settings.recentFiles = {};
  settings.font = "pixel";
  settings.sauceFont = true;
  settings.zoom = 1;
  return settings;
}

// Every value other than a first start's.
ViewerSettings Changed() {
  ViewerSettings settings;
  settings.textColor = QColor(0x12, 0xAB, 0xEF);
  settings.backgroundColor = QColor(0xFE, 0x01, 0x80);
  settings.transparent = true;
  settings.musicEnabled = false;
  settings.tune = 4;
  settings.openFolder = "/home/ä ö/art, \"old\" \xff";
  settings.wordWrap = false;
  // Names are bytes: those that are not UTF-8 read back as they were.
  settings.recentFiles = {"/a/b,c.nfo",
                          "/x y/日本 & co.diz",
                          "/semi;colon=eq[1].nfo",
                          "/back\\slash#hash.nfo",
                          "/ leading space.nfo",
                          "/bad \xff\xfe%41.nfo",
                          "/100%.nfo",
                          "/\xef\xbf\xbd.nfo"};
  settings.fileEncodings = {{"/x y/日本 & co.diz", "shift_jis"},
                            {"/a/b,c.nfo", "windows-1252"},
                            {"/bad \xff\xfe%41.nfo", "cp437"}};
  settings.font = "vga9";
  settings.sauceFont = false;
  settings.zoom = 7;
  return settings;
}

class RecordingMusic : public MusicFrontEnd {
 public:
  QStringList calls;
  bool PlayResourceSong(const char* name, const char* type) override {
    calls << QString("play %1 %2").arg(name, type);
    return true;
  }
  void StopMusic() override { calls << "stop"; }
};

void WriteFile(const QString& path, const QByteArray& bytes) {
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What is at a path, unopened: its type, device number and link text.
QString NodeAt(const QString& path) {
  struct stat status {};
  const QByteArray name = QFile::encodeName(path);
  if (lstat(name.constData(), &status) != 0) return "nothing";
  char link[4096] = {};
  if (S_ISLNK(status.st_mode)) readlink(name.constData(), link, sizeof link - 1);
  return QString("type %1 device %2:%3 link '%4'")
      .arg(status.st_mode & S_IFMT, 0, 8)
      .arg(major(status.st_rdev))
      .arg(minor(status.st_rdev))
      .arg(link);
}

// A file that shows every value other than the first start's, with keys of
// other versions that must be kept.
const QByteArray kGoodLines =
    "[General]\nbackgroundColor=#102030\nmusic=false\ntune=4\ntransparency=true\n"
    "wordWrap=false\nopenFolder=/art\nrecentFiles\\size=1\nrecentFiles\\1\\path=/art/a.nfo\n"
    "recentFiles\\1\\encoding=cp437\nfutureKey=kept as it is\n";

ViewerSettings GoodValues() {
  ViewerSettings settings = FirstStart();
  settings.backgroundColor = QColor(0x10, 0x20, 0x30);
  settings.musicEnabled = false;
  settings.tune = 4;
  settings.transparent = true;
  settings.wordWrap = false;
  settings.openFolder = "/art";
  settings.recentFiles = {"/art/a.nfo"};
  settings.fileEncodings = {{"/art/a.nfo", "cp437"}};
  return settings;
}

ino_t Inode(const QString& path) {
  struct stat status {};
  return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

}  // namespace

class ViewerSettingsTest : public QObject {
  Q_OBJECT

  std::optional<ScratchConfig> config_;

  QString SettingsFile() const { return config_->Path() + "/vorn/vorn-viewer.conf"; }

 private slots:
  void init() { QVERIFY(config_.emplace().IsValid()); }
  void cleanup() { config_.reset(); }

  // Every value comes back as written; paths keep commas, quotes, "&",
  // backslashes, spaces and letters outside ASCII.
  void WritesAndReadsEveryValue() {
    QCOMPARE(ViewerSettingsFile(), SettingsFile());
    QVERIFY(WriteViewerSettings(Changed()));
    QVERIFY(QFileInfo(SettingsFile()).isFile());
    QCOMPARE(ReadViewerSettings(), Changed());
  }

  // A missing, unreadable or damaged file, and each value that is not valid,
  // gives that value's first-start default; valid values beside bad ones are
  // kept. The window starts from what was read, and a later write puts a
  // good file in place wherever a file can be written.
  void DamagedFilesGiveDefaults_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ViewerSettings>("expected");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("note");  // the status line's first words at the start
    QByteArray binary;
    for (int i = 0; i < 1024; ++i) binary += char(i * 37 % 256);
    ViewerSettings kept = FirstStart();
    kept.textColor = QColor(0x10, 0x20, 0x30);
    kept.backgroundColor = QColor(0x10, 0x20, 0x30);
    kept.tune = 5;
    kept.recentFiles = {"/ok/one.nfo", "/ok/two.nfo"};
    QTest::newRow("no file") << "none" << QByteArray() << FirstStart() << true << QString("");
    QTest::newRow("empty file") << "file" << QByteArray() << FirstStart() << true << QString("");
    QTest::newRow("binary garbage")
        << "file" << binary << FirstStart() << true << QString("Settings file not understood");
    QTest::newRow("not INI") << "file" << QByteArray("{\"textColor\": \"#ff0000\"}\n<?xml?>\n")
                             << FirstStart() << true << QString("Settings file not understood");
    // A recent file's damaged encoding is dropped, not the entry.
    ViewerSettings okRecent = FirstStart();
    okRecent.recentFiles = {"/ok.nfo"};
    QTest::newRow("values of the wrong kind")
        << "file"
        << QByteArray(
               "textColor=red\nbackgroundColor=#12345\ntransparency=yes\nmusic=maybe\ntune=6\n"
               "openFolder=relative/dir\nencoding=\"two words\"\nwordWrap=2\n"
               "recentFiles\\size=3\nrecentFiles\\1\\path=relative.nfo\nrecentFiles\\2\\path=\n"
               "recentFiles\\3\\path=/ok.nfo\nrecentFiles\\3\\encoding=\"two words\"\n")
        << okRecent << true << QString("");
    QTest::newRow("lists and typed values")
        << "file"
        << QByteArray(
               "textColor=#ffffff, #000000\ntune=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n"
               "music=@ByteArray(false)\nrecentFiles=@Invalid()\n")
        << FirstStart() << true << QString("");
    QTest::newRow("tune out of range")
        << "file" << QByteArray("tune=0\n") << FirstStart() << true << QString("");
    QTest::newRow("fractional tune")
        << "file" << QByteArray("tune=2.5\n") << FirstStart() << true << QString("");
    QTest::newRow("valid values beside bad ones")
        << "file"
        << QByteArray(
               "[General]\ntextColor=#102030\nbackgroundColor=#102030\ntune=5\nmusic=1\n"
               "recentFiles\\size=2000000000\nrecentFiles\\1\\path=/ok/one.nfo\n"
               "recentFiles\\2\\path=no/good.nfo\nrecentFiles\\3\\path=/ok/two.nfo\n"
               "recentFiles\\4\\path=/ok/one.nfo\n[other]\ntune=3\n")
        << kept << true << QString("");
    QTest::newRow("directory in place of the file")
        << "directory" << QByteArray() << FirstStart() << false
        << QString("Settings ignored and not saved");
    QTest::newRow("file in place of the folder")
        << "folder is a file" << QByteArray() << FirstStart() << false
        << QString("Settings ignored and not saved");
  }
  void DamagedFilesGiveDefaults() {
    QFETCH(QString, setup);
    QFETCH(QByteArray, content);
    QFETCH(ViewerSettings, expected);
    QFETCH(bool, writable);
    QFETCH(QString, note);
    if (setup == "file") WriteFile(SettingsFile(), content);
    if (setup == "directory") QVERIFY(QDir().mkpath(SettingsFile()));
    if (setup == "folder is a file") WriteFile(config_->Path() + "/vorn", "not a folder");
    QCOMPARE(ReadViewerSettings(), expected);

    ScriptedDialogs dialogs;
    RecordingMusic music;
    {
      TForm1 form(dialogs, &music);
      QVERIFY(StartUpTuneStarted(form));
      const QStringList start = expected.musicEnabled
                                    ? QStringList{QString("play MUSIC%1 XMMOD").arg(expected.tune)}
                                    : QStringList{};
      QCOMPARE(music.calls, start);
      QCOMPARE(form.Memo1.TextColor(), expected.textColor);
      QCOMPARE(form.Memo1.BackgroundColor(), expected.backgroundColor);
      QCOMPARE(form.Enabled1.isChecked(), expected.musicEnabled);
      QCOMPARE(form.Enabled2.isChecked(), expected.transparent);
      if (note.isEmpty()) {
        QCOMPARE(form.StatusPanel.text(),
                 QString(expected.textColor == expected.backgroundColor ? kSameColourText
                                                                        : kStatusText));
      } else {
        QVERIFY2(form.StatusPanel.text().startsWith(note), qPrintable(form.StatusPanel.text()));
      }
      QCOMPARE(form.Settings(), expected);
    }
    QVERIFY(dialogs.errors.empty());

    QCOMPARE(WriteViewerSettings(Changed()), writable);
    QCOMPARE(ReadViewerSettings(), writable ? Changed() : FirstStart());
  }

  // A write replaces the file with a new one, written beside it and renamed
  // over it, so that a crash while writing leaves the previous file whole.
  void ReplacesTheFileAsAWhole() {
    QVERIFY(WriteViewerSettings(FirstStart()));
    const ino_t first = Inode(SettingsFile());
    QVERIFY(first != 0);
    QVERIFY(WriteViewerSettings(Changed()));
    const ino_t second = Inode(SettingsFile());
    QVERIFY(second != 0);
    QVERIFY(second != first);
    QCOMPARE(ReadViewerSettings(), Changed());
    QCOMPARE(QDir(config_->Path() + "/vorn").entryList(QDir::Files | QDir::Hidden),
             QStringList{"vorn-viewer.conf"});
  }

  // A first start behaves as the window always has, and writes nothing
  // until something changes.
  void FirstStartWritesNothing() {
    ScriptedDialogs dialogs;
    RecordingMusic music;
    {
      TForm1 form(dialogs, &music);
      QVERIFY(StartUpTuneStarted(form));
      QCOMPARE(music.calls, QStringList{"play MUSIC1 XMMOD"});
      QCOMPARE(form.Settings(), FirstStart());
      form.Close1.trigger();
    }
    QVERIFY(!QFileInfo::exists(SettingsFile()));
    {
      TForm1 form(dialogs, &music);
      form.Default1.trigger();
    }
    QVERIFY(QFileInfo::exists(SettingsFile()));
  }

  // A new window starts as the last one was left: colours, transparency,
  // the tune, the open dialog's folder, and the choices handed in by other
  // parts of the window.
  void NextWindowStartsAsTheLastOneWasLeft() {
    QTemporaryDir files;
    const QString file = files.filePath("art/x.nfo");
    WriteFile(file, "x");
    ScriptedDialogs dialogs;
    RecordingMusic music;
    {
      TForm1 form(dialogs, &music);
      dialogs.colorAnswers = {QColor(Qt::yellow), QColor(Qt::darkBlue)};
      form.extColor1.trigger();
      form.BackgroundColor2.trigger();
      form.Enabled2.trigger();
      form.xm31.trigger();
      dialogs.fileAnswers = {file};
      form.Open2.trigger();
      MenuItem(form, "EncodingCp4371").trigger();
      form.WordWrap1.trigger();
    }
    music.calls.clear();
    {
      TForm1 form(dialogs, &music);
      QVERIFY(StartUpTuneStarted(form));
      QCOMPARE(music.calls, QStringList{"play MUSIC3 XMMOD"});
      QCOMPARE(form.Memo1.TextColor(), QColor(Qt::yellow));
      QCOMPARE(form.Memo1.BackgroundColor(), QColor(Qt::darkBlue));
      QVERIFY(form.Enabled1.isChecked());
      QVERIFY(form.Enabled2.isChecked());
      QCOMPARE(form.windowOpacity(), 190 / 255.0);
      // The encoding was forced for that file: a start shows no file, so
      // Auto is ticked; the file opened again is read in its encoding.
      QCOMPARE(form.Settings().fileEncodings,
               (std::map<std::string, QString>{{file.toStdString(), "cp437"}}));
      QVERIFY(MenuItem(form, "EncodingAuto1").isChecked());
      QVERIFY(!form.Settings().wordWrap);
      // The dialog holds no file at a start, but starts in the last one's
      // folder.
      QCOMPARE(form.windowTitle(), QString("Vorn NF0 Viewer v1.1"));
      dialogs.fileAnswers = {std::nullopt};
      form.Open2.trigger();
      QCOMPARE(dialogs.fileQuestions.back().previousFile, QString());
      QCOMPARE(dialogs.fileQuestions.back().folder, files.filePath("art"));
      QCOMPARE(form.windowTitle(), QString("Vorn NF0 Viewer v1.1 - "));
      dialogs.fileAnswers = {file};
      form.Open2.trigger();
      QVERIFY(MenuItem(form, "EncodingCp4371").isChecked());

      // Transparency off and the default colours are remembered too.
      form.Enabled2.trigger();
      form.Default1.trigger();
    }
    const ViewerSettings last = ReadViewerSettings();
    QVERIFY(!last.transparent);
    QCOMPARE(last.textColor, QColor(Qt::white));
    QCOMPARE(last.backgroundColor, QColor(Qt::black));
  }

  // One line that cannot be read costs only itself: every other value is
  // read, the line stays as it was when a file opened writes the settings,
  // and the next start has every value again.
  void OneDamagedLineKeepsEveryOtherValue_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("damaged");
    QTest::newRow("unclosed section at the end") << kGoodLines + "[window" << QByteArray("[window");
    QTest::newRow("unclosed section before every key")
        << QByteArray("[General\n") + kGoodLines.mid(10) << QByteArray("[General");
    QTest::newRow("unclosed section between keys")
        << kGoodLines.left(34) + "[window\n" + kGoodLines.mid(34) << QByteArray("[window");
    QTest::newRow("text without a key")
        << QByteArray("[General]\nnot a setting\n") + kGoodLines.mid(10)
        << QByteArray("not a setting");
    QTest::newRow("a value that is no colour") << kGoodLines + "textColor=#12zz45\n"
                                               << QByteArray("textColor=#12zz45");
    QTest::newRow("a list where a colour goes") << kGoodLines + "textColor=#ff0000, #00ff00\n"
                                                << QByteArray("textColor=#ff0000, #00ff00");
  }
  void OneDamagedLineKeepsEveryOtherValue() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, damaged);
    WriteFile(SettingsFile(), content);
    QCOMPARE(ReadViewerSettings(), GoodValues());

    QTemporaryDir files;
    const QString opened = files.filePath("b.nfo");
    WriteFile(opened, "b");
    ScriptedDialogs dialogs;
    RecordingMusic music;
    {
      TForm1 form(dialogs, &music, opened.toStdString());
      QCOMPARE(form.Settings().backgroundColor, GoodValues().backgroundColor);
      QCOMPARE(form.StatusPanel.text(), QString(kStatusText));  // nothing to say
    }
    const QByteArray written = ReadAll(SettingsFile());
    QVERIFY2(written.contains(damaged + "\n") || written.endsWith(damaged), written.constData());
    QVERIFY2(written.contains("futureKey=kept as it is\n"), written.constData());

    ViewerSettings expected = GoodValues();
    expected.recentFiles.insert(expected.recentFiles.begin(), opened.toStdString());
    expected.openFolder = files.path().toStdString();
    QCOMPARE(ReadViewerSettings(), expected);
    {
      TForm1 form(dialogs, &music);
      QCOMPARE(form.Settings(), expected);
    }
    QVERIFY(ReadAll(SettingsFile()).contains(damaged));
  }

  // A file of which no line can be read is kept beside the new one, byte
  // for byte, as vorn-viewer.conf.bad; the status line says so, once. A
  // settings file that is a link keeps its link, and the file it leads to
  // is what is kept.
  void AFileNotUnderstoodIsKeptAsBad_data() {
    QTest::addColumn<bool>("link");
    QTest::newRow("file") << false;
    QTest::newRow("link to a file elsewhere") << true;
  }
  void AFileNotUnderstoodIsKeptAsBad() {
    QFETCH(bool, link);
    QByteArray garbage;
    for (int i = 0; i < 3000; ++i) garbage += char(i * 61 % 256);
    QTemporaryDir elsewhere;
    const QString real = link ? elsewhere.filePath("settings.conf") : SettingsFile();
    WriteFile(real, garbage);
    if (link) {
      QVERIFY(QDir().mkpath(config_->Path() + "/vorn"));
      QVERIFY(QFile::link(real, SettingsFile()));
    }
    const QString bad = SettingsFile() + ".bad";
    ScriptedDialogs dialogs;
    {
      TForm1 form(dialogs);
      QVERIFY2(form.StatusPanel.text().startsWith("Settings file not understood"),
               qPrintable(form.StatusPanel.text()));
      QVERIFY(!QFileInfo::exists(bad));  // nothing written yet
      form.Enabled2.trigger();
      QCOMPARE(ReadAll(bad), garbage);
      QCOMPARE(form.StatusPanel.text(),
               QString("The settings file was not understood: kept as vorn-viewer.conf.bad"));
      QVERIFY(ReadViewerSettings().transparent);
      form.Enabled2.trigger();
    }
    QCOMPARE(ReadAll(bad), garbage);  // not replaced by the next write
    QVERIFY(!ReadViewerSettings().transparent);
    QCOMPARE(QFileInfo(SettingsFile()).isSymLink(), link);
    QVERIFY(ReadAll(real).contains("transparency=false"));
    TForm1 form(dialogs);
    QCOMPARE(form.StatusPanel.text(), QString(kStatusText));
  }

  // A second file not understood is kept under the next free number, and
  // the earlier copies stay as they were.
  void EachFileNotUnderstoodIsKeptApart() {
    const QString bad = SettingsFile() + ".bad";
    WriteFile(bad + ".2", "taken by the user\n");
    ScriptedDialogs dialogs;
    const QByteArray firstGarbage("\x01\x02 first\n");
    const QByteArray secondGarbage("\x03\x04 second\n");
    const QStringList expected{"vorn-viewer.conf.bad", "vorn-viewer.conf.bad.3"};
    for (int i = 0; i < 2; ++i) {
      WriteFile(SettingsFile(), i == 0 ? firstGarbage : secondGarbage);
      TForm1 form(dialogs);
      form.Enabled2.trigger();
      QCOMPARE(form.StatusPanel.text(),
               "The settings file was not understood: kept as " + expected[i]);
    }
    QCOMPARE(ReadAll(bad), firstGarbage);
    QCOMPARE(ReadAll(bad + ".2"), QByteArray("taken by the user\n"));
    QCOMPARE(ReadAll(bad + ".3"), secondGarbage);
    QVERIFY(ReadAll(SettingsFile()).contains("transparency=true"));
  }

  // XDG_CONFIG_HOME counts only as an absolute path: a relative one, like
  // an empty one, leaves the file in ~/.config.
  void ARelativeConfigHomeIsIgnored_data() {
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute") << QByteArray("/srv/conf") << "/srv/conf/vorn/vorn-viewer.conf";
    QTest::newRow("relative") << QByteArray("conf") << "/home/u/.config/vorn/vorn-viewer.conf";
    QTest::newRow("dot") << QByteArray("./conf") << "/home/u/.config/vorn/vorn-viewer.conf";
    QTest::newRow("empty") << QByteArray("") << "/home/u/.config/vorn/vorn-viewer.conf";
  }
  void ARelativeConfigHomeIsIgnored() {
    QFETCH(QByteArray, configHome);
    QFETCH(QString, expected);
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/home/u");
    qputenv("XDG_CONFIG_HOME", configHome);
    const QString path = ViewerSettingsFile();
    qputenv("HOME", home);
    QCOMPARE(path, expected);
  }

  // A settings file that is not a regular file is opened without waiting,
  // ignored with a note, and never written: a FIFO, a device, or a link to
  // either. The devices are stand-ins made in a file system of the test's
  // own.
  void NonRegularSettingsFilesAreNeverWritten_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to a fifo") << "link to fifo";
    QTest::newRow("null device") << "device";
    QTest::newRow("link to a null device") << "link to device";
  }
  void NonRegularSettingsFilesAreNeverWritten() {
    QFETCH(QString, kind);
    const QString folder = config_->Path() + "/vorn";
    QVERIFY(QDir().mkpath(folder));
    const bool link = kind.startsWith("link");
    const QString node = link ? folder + "/node" : SettingsFile();
    if (kind.endsWith("device")) {
      if (!MountTmpfs(folder)) QSKIP("needs a mount namespace of its own (root)");
      QCOMPARE(mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else {
      QCOMPARE(mkfifo(QFile::encodeName(node).constData(), 0644), 0);
    }
    if (link) QVERIFY(QFile::link(node, SettingsFile()));
    const QString target = node;
    const QString before = NodeAt(SettingsFile());
    const QString targetBefore = NodeAt(target);

    alarm(20);  // a read that waits on the FIFO ends the test instead of hanging it
    QCOMPARE(ReadViewerSettings(), FirstStart());
    QVERIFY(!WriteViewerSettings(Changed()));
    ScriptedDialogs dialogs;
    {
      TForm1 form(dialogs);
      QVERIFY2(form.StatusPanel.text().startsWith("Settings ignored and not saved: "),
               qPrintable(form.StatusPanel.text()));
      form.Default1.trigger();
      form.Enabled2.trigger();
    }
    alarm(0);
    QCOMPARE(NodeAt(SettingsFile()), before);
    QCOMPARE(NodeAt(target), targetBefore);
    QCOMPARE(QDir(folder)
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size(),
             link ? 2 : 1);
    if (kind.endsWith("device")) Unmount(folder);
  }

  // Settings that cannot be saved (a read-only folder) are said once, and
  // the file is left as it was.
  void ReadOnlyFolderIsSaidOnce() {
    const QString folder = config_->Path() + "/vorn";
    const bool root = geteuid() == 0;
    if (root && !MountTmpfs(folder)) QSKIP("needs a mount namespace of its own (root)");
    WriteFile(SettingsFile(), "[General]\ntune=3\n");
    if (root) {
      QVERIFY(RemountReadOnly(folder));
    } else {
      QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    SettingsKeeper keeper;
    QCOMPARE(keeper.Load().tune, 3);
    QCOMPARE(keeper.TakeNote(), QString());
    ViewerSettings changed = Changed();
    QVERIFY(!keeper.Save(changed));
    const QString note = keeper.TakeNote();
    QVERIFY2(note.startsWith("Settings not saved: cannot write '") &&
                 (note.contains("Read-only file system") || note.contains("Permission denied")),
             qPrintable(note));
    changed.tune = 2;
    QVERIFY(!keeper.Save(changed));
    QCOMPARE(keeper.TakeNote(), QString());  // said once
    ScriptedDialogs dialogs;
    {
      TForm1 form(dialogs);
      form.Default1.trigger();
      QVERIFY2(form.StatusPanel.text().startsWith("Settings not saved: "),
               qPrintable(form.StatusPanel.text()));
    }
    QCOMPARE(ReadAll(SettingsFile()), QByteArray("[General]\ntune=3\n"));
    if (root) {
      Unmount(folder);
    } else {
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
  }

  // Music switched off stays off at the next start: no tune starts. Switched
  // on again it starts tune 1, and so does the start after that.
  void MusicSwitchedOffStaysOff() {
    ScriptedDialogs dialogs;
    RecordingMusic music;
    {
      TForm1 form(dialogs, &music);
      form.xm41.trigger();
      form.Enabled1.trigger();
    }
    music.calls.clear();
    {
      TForm1 form(dialogs, &music);
      QVERIFY(!form.StartTunePending());
      QVERIFY(StartUpTuneStarted(form));
      QCOMPARE(music.calls, QStringList{});
      QVERIFY(!form.Enabled1.isChecked());
      form.Enabled1.trigger();
    }
    QCOMPARE(music.calls, (QStringList{"play MUSIC1 XMMOD", "stop"}));
    music.calls.clear();
    {
      TForm1 form(dialogs, &music);
      QVERIFY(StartUpTuneStarted(form));
      QCOMPARE(music.calls, QStringList{"play MUSIC1 XMMOD"});
    }
  }
};

QTEST_MAIN(ViewerSettingsTest)
#include "viewer_settings_test.moc"
