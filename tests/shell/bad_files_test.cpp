// File > Open on files a viewer meets in the wild and cannot always read: a
// very large file is shown whole; a file the user may not read and a
// symbolic link loop end in the error message with an empty view. (Binary,
// empty, directory, pipe, unreadable and deleted files are in main_window_test.)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <cstdlib>

#include "file_open_fixture.h"
#include "private_mounts.h"

namespace {

// Unprivileged user and group for reading as someone other than root.
constexpr uid_t kNobody = 65534;

// Acts as the unprivileged user while it lives (when started as root).
class OrdinaryUser {
 public:
  OrdinaryUser() { acting_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0; }
  ~OrdinaryUser() {
    if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;
  bool acting() const { return acting_; }

 private:
  bool acting_;
};

}  // namespace

class BadFilesTest : public QObject, FileOpenFixture {
  Q_OBJECT

  // File > Open on `path`, which the caption then names, read or not.
  void Open(TForm1& form, ScriptedDialogs& dialogs, const QString& path) {
    OpenThroughDialog(form, dialogs, path);
    QCOMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + path);
  }

  // Lets only the owner list the scratch folder; anyone may pass through it
  // to a file, so that the file's own permissions decide who reads it.
  bool CloseFolderToOthers() {
    return QFile::setPermissions(Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                               QFileDevice::ExeOther);
  }

 private slots:
  void init() { QVERIFY(StartScratch()); }
  void cleanup() { DropScratch(); }

  void ShowsAHundredMegabyteFile() {
    // 1,250,000 lines of 78 cells and CR LF: 100,000,000 bytes.
    QByteArray line(78, '\xB1');
    line += "\r\n";
    const QString path = Path("big.nfo");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QByteArray chunk;
      for (int i = 0; i < 12500; ++i) chunk += line;
      chunk.replace(0, 5, "first");
      for (int i = 0; i < 100; ++i) {
        if (i == 99) chunk.replace(chunk.size() - 6, 4, "last");
        QCOMPARE(file.write(chunk), chunk.size());
      }
    }
    QCOMPARE(QFileInfo(path).size(), qint64{100000000});

    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    Open(form, dialogs, path);
    // A file this big loads on a thread of its own.
    QVERIFY(form.IsLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!form.IsLoading(), 120000);
    QVERIFY(dialogs.errors.empty());
    const NfoText& text = form.Memo1.Text();
    QCOMPARE(text.LineCount(), size_t{1250001});  // the last line end opens an empty line
    QCOMPARE(text.cells.size(), size_t{1250000} * 78);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(text.LineCells(0)), 6),
             QByteArray("first\xB1"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(text.LineCells(1249999)) + 74, 4),
             QByteArray("last"));
    QCOMPARE(text.LineLength(1250000), size_t{0});
  }

  // A big file loads on a thread of its own: when that thread cannot read
  // it, the error comes as the load ends, and the view and Recent Files are
  // left as for a small file.
  void ReportsAnUnreadableBigFileWhenItsLoadEnds() {
    const QString path = Path("locked.nfo");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(16 << 20));
    }
    // The file can be looked at (its size says it is big) but not read.
    QVERIFY(CloseFolderToOthers());
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    // The ordinary user may save the settings (the open dialog's folder).
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(ConfigFolder(), all));
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.Memo1.SetText("previous");
    {
      OrdinaryUser user;
      if (getuid() == 0 && !user.acting()) QSKIP("cannot act as an unprivileged user");
      Open(form, dialogs, path);
      QVERIFY(form.IsLoading());
      QTRY_VERIFY_WITH_TIMEOUT(!form.IsLoading(), 60000);
    }
    QCOMPARE(dialogs.errors.size(), size_t{1});
    QCOMPARE(dialogs.errors[0].text, QString("Error opening file!"));
    QCOMPARE(form.Memo1.Text().CellCount(), size_t{0});
    QVERIFY(!Holds(form.Settings().recentFiles, path));
    QCOMPARE(form.StatusPanel.text(), QString(kStatusText));
  }

  void ReportsWhatCannotBeRead_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("no read permission") << "locked.nfo";
    QTest::newRow("symbolic link loop") << "loop.nfo";
    QTest::newRow("link to a pipe") << "to-pipe.nfo";
  }
  void ReportsWhatCannotBeRead() {
    QFETCH(QString, name);
    {
      QFile file(Path("locked.nfo"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("secret");
    }
    QVERIFY(QFile::setPermissions(Path("locked.nfo"), QFileDevice::WriteOwner));
    QVERIFY(QFile::link(Path("loop.nfo"), Path("loop2.nfo")));
    QVERIFY(QFile::link(Path("loop2.nfo"), Path("loop.nfo")));
    QCOMPARE(mkfifo(qPrintable(Path("pipe")), 0600), 0);
    QVERIFY(QFile::link(Path("pipe"), Path("to-pipe.nfo")));

    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.Memo1.SetText("before");
    // Root reads any file: the locked file is opened as an ordinary user.
    const bool dropRoot = name == "locked.nfo" && geteuid() == 0;
    if (dropRoot) {
      QVERIFY(CloseFolderToOthers());
      if (setegid(kNobody) != 0 || seteuid(kNobody) != 0) QSKIP("cannot act as an ordinary user");
    }
    Open(form, dialogs, Path(name));
    if (dropRoot) QVERIFY(seteuid(0) == 0 && setegid(0) == 0);
    QCOMPARE(form.Memo1.Text().cells.size(), size_t{0});
    QCOMPARE(dialogs.errors.size(), size_t{1});
    QCOMPARE(dialogs.errors[0].text, QString("Error opening file!"));
    QCOMPARE(dialogs.errors[0].title, QString("Error"));
  }

  // What is not a file of text is refused at once, on the window's thread,
  // without waiting or reading on: a FIFO (with or without a program
  // writing), a /proc file that never ends, a device that never ends (a
  // stand-in for /dev/zero in a file system of the test's own), a folder,
  // and a symbolic link to each.
  void RefusesSourcesThatAreNoFileOfText_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("link");
    for (const char* source :
         {"fifo", "fifo with a writer", "/proc/self/pagemap", "zero device", "folder"}) {
      QTest::newRow(source) << QString(source) << false;
      QTest::newRow(qPrintable(QString("link to ") + source)) << QString(source) << true;
    }
  }
  void RefusesSourcesThatAreNoFileOfText() {
    QFETCH(QString, source);
    QFETCH(bool, link);
    QString path = source;
    int writer = -1;
    if (source.startsWith("fifo")) {
      path = Path("fifo.nfo");
      QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
      if (source.endsWith("writer")) {
        // Held open for reading and writing, so that it never ends: a reader
        // that waited for the end would wait for ever.
        writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
        QCOMPARE(::write(writer, "text", 4), 4);
      }
    } else if (source == "zero device") {
      if (!MountTmpfs(Path("dev"))) QSKIP("needs a mount namespace of its own (root)");
      path = Path("dev/zero");
      QCOMPARE(mknod(QFile::encodeName(path).constData(), S_IFCHR | 0444, makedev(1, 5)), 0);
    } else if (source == "folder") {
      path = Path("folder.nfo");
      QVERIFY(QDir().mkpath(path));
    }
    if (link) {
      QVERIFY(QFile::link(path, Path("file_id.diz")));
      path = Path("file_id.diz");
    }

    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.Memo1.SetText("before");
    QElapsedTimer clock;
    clock.start();
    Open(form, dialogs, path);
    QVERIFY(!form.IsLoading());
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed()) + " ms"));
    QCOMPARE(dialogs.errors.size(), size_t{1});
    QCOMPARE(dialogs.errors[0].text, QString("Error opening file!"));
    QCOMPARE(form.Memo1.Text().cells.size(), size_t{0});
    // The window answers: the next file opens as ever.
    const QString good = Path("good.nfo");
    {
      QFile file(good);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("fine");
    }
    Open(form, dialogs, good);
    QCOMPARE(form.Memo1.Text().cells.size(), size_t{4});
    if (writer >= 0) ::close(writer);
    if (source == "zero device") Unmount(Path("dev"));
  }
};

QTEST_MAIN(BadFilesTest)
#include "bad_files_test.moc"
