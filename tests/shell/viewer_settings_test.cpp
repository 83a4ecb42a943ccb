// Remembered settings: the settings file's record, and the main window
// starting as the last one was left.
#include "viewer_settings.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "main_window.h"
#include "menu_item.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"

Q_DECLARE_METATYPE(ViewerSettings)

QString EncodingsText(const QHash<QString, QString>& encodings) {
  QStringList entries;
  for (auto i = encodings.begin(); i != encodings.end(); ++i) entries << i.key() + "=" + i.value();
  entries.sort();
  return entries.join(" | ");
}

char* toString(const ViewerSettings& s) {
  const QString text =
      QString(
          "text %1, background %2, transparent %3, music %4, tune %5, folder '%6', encodings '%7', "
          "wrap %8, recent [%9]")
          .arg(s.textColor.name(), s.backgroundColor.name())
          .arg(s.transparent)
          .arg(s.musicEnabled)
          .arg(s.tune)
          .arg(s.openFolder, EncodingsText(s.fileEncodings))
          .arg(s.wordWrap)
          .arg(s.recentFiles.join(" | "));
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
  settings.openFolder = "/home/ä ö/art, \"old\"";
  settings.wordWrap = false;
  settings.recentFiles = {"/a/b,c.nfo", "/x y/日本 & co.diz", "/semi;colon=eq[1].nfo",
                          "/back\\slash#hash.nfo", "/ leading space.nfo"};
  settings.fileEncodings = {{"/x y/日本 & co.diz", "shift_jis"}, {"/a/b,c.nfo", "windows-1252"}};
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
    QByteArray binary;
    for (int i = 0; i < 1024; ++i) binary += char(i * 37 % 256);
    ViewerSettings kept = FirstStart();
    kept.textColor = QColor(0x10, 0x20, 0x30);
    kept.backgroundColor = QColor(0x10, 0x20, 0x30);
    kept.tune = 5;
    kept.recentFiles = {"/ok/one.nfo", "/ok/two.nfo"};
    QTest::newRow("no file") << "none" << QByteArray() << FirstStart() << true;
    QTest::newRow("empty file") << "file" << QByteArray() << FirstStart() << true;
    QTest::newRow("binary garbage") << "file" << binary << FirstStart() << true;
    QTest::newRow("not INI") << "file" << QByteArray("{\"textColor\": \"#ff0000\"}\n<?xml?>\n")
                             << FirstStart() << true;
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
        << okRecent << true;
    QTest::newRow("lists and typed values")
        << "file"
        << QByteArray(
               "textColor=#ffffff, #000000\ntune=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n"
               "music=@ByteArray(false)\nrecentFiles=@Invalid()\n")
        << FirstStart() << true;
    QTest::newRow("tune out of range") << "file" << QByteArray("tune=0\n") << FirstStart() << true;
    QTest::newRow("fractional tune") << "file" << QByteArray("tune=2.5\n") << FirstStart() << true;
    QTest::newRow("valid values beside bad ones")
        << "file"
        << QByteArray(
               "[General]\ntextColor=#102030\nbackgroundColor=#102030\ntune=5\nmusic=1\n"
               "recentFiles\\size=2000000000\nrecentFiles\\1\\path=/ok/one.nfo\n"
               "recentFiles\\2\\path=no/good.nfo\nrecentFiles\\3\\path=/ok/two.nfo\n"
               "recentFiles\\4\\path=/ok/one.nfo\n[other]\ntune=3\n")
        << kept << true;
    QTest::newRow("directory in place of the file")
        << "directory" << QByteArray() << FirstStart() << false;
    QTest::newRow("file in place of the folder")
        << "folder is a file" << QByteArray() << FirstStart() << false;
  }
  void DamagedFilesGiveDefaults() {
    QFETCH(QString, setup);
    QFETCH(QByteArray, content);
    QFETCH(ViewerSettings, expected);
    QFETCH(bool, writable);
    if (setup == "file") WriteFile(SettingsFile(), content);
    if (setup == "directory") QVERIFY(QDir().mkpath(SettingsFile()));
    if (setup == "folder is a file") WriteFile(config_->Path() + "/vorn", "not a folder");
    QCOMPARE(ReadViewerSettings(), expected);

    ScriptedDialogs dialogs;
    RecordingMusic music;
    {
      TForm1 form(dialogs, &music);
      const QStringList start = expected.musicEnabled
                                    ? QStringList{QString("play MUSIC%1 XMMOD").arg(expected.tune)}
                                    : QStringList{};
      QCOMPARE(music.calls, start);
      QCOMPARE(form.Memo1.TextColor(), expected.textColor);
      QCOMPARE(form.Memo1.BackgroundColor(), expected.backgroundColor);
      QCOMPARE(form.Enabled1.isChecked(), expected.musicEnabled);
      QCOMPARE(form.Enabled2.isChecked(), expected.transparent);
      QCOMPARE(
          form.StatusPanel.text(),
          QString(expected.textColor == expected.backgroundColor ? kSameColourText : kStatusText));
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
      QCOMPARE(music.calls, QStringList{"play MUSIC3 XMMOD"});
      QCOMPARE(form.Memo1.TextColor(), QColor(Qt::yellow));
      QCOMPARE(form.Memo1.BackgroundColor(), QColor(Qt::darkBlue));
      QVERIFY(form.Enabled1.isChecked());
      QVERIFY(form.Enabled2.isChecked());
      QCOMPARE(form.windowOpacity(), 190 / 255.0);
      // The encoding was forced for that file: a start shows no file, so
      // Auto is ticked; the file opened again is read in its encoding.
      QCOMPARE(form.Settings().fileEncodings, (QHash<QString, QString>{{file, "cp437"}}));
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
      QCOMPARE(music.calls, QStringList{});
      QVERIFY(!form.Enabled1.isChecked());
      form.Enabled1.trigger();
    }
    QCOMPARE(music.calls, (QStringList{"play MUSIC1 XMMOD", "stop"}));
    music.calls.clear();
    {
      TForm1 form(dialogs, &music);
      QCOMPARE(music.calls, QStringList{"play MUSIC1 XMMOD"});
    }
  }
};

QTEST_MAIN(ViewerSettingsTest)
#include "viewer_settings_test.moc"
