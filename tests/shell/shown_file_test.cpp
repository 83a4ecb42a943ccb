// The rules of the shown file without a window: what an open, a failed open,
// a cancelled dialog, a forced encoding, a failed recent pick, the next and
// previous file, a cancelled big load and the default file tell the window.
#include "shown_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "disk_source.h"
#include "viewer_texts.h"

namespace {

// Everything the hooks were told, in order.
struct Window {
  QStringList events;
  QString caption = kMainCaption;
  std::u16string text;  // the first line shown
  QString encoding = "auto";
  int shown = 0;
  int remembered = 0;

  ShownFileHooks Hooks() {
    ShownFileHooks hooks;
    hooks.showText = [this](NfoText&& t) {
      ++shown;
      text = t.LineCount() > 0 ? t.Characters(t.lineStarts[0], t.LineLength(0)) : u"";
      events << "show";
    };
    hooks.clearText = [this] {
      text.clear();
      events << "clear";
    };
    hooks.captionChanged = [this](const QString& c) { caption = c; };
    hooks.rememberedChanged = [this] { ++remembered; };
    hooks.openFailed = [this](const QString& message, const QString& title) {
      events << "error: " + message + " / " + title;
    };
    hooks.notice = [this](const QString& text) { events << "notice: " + text; };
    hooks.encodingChanged = [this](const QString& name) { encoding = name; };
    return hooks;
  }
};

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// A file held in memory, named by the test: a kind of source added through
// the source seam alone.
class MemorySource : public Source {
 public:
  MemorySource(std::string name, std::string bytes)
      : identity_("memory:" + name), name_(std::move(name)), bytes_(std::move(bytes)) {}
  const std::string& Identity() const override { return identity_; }
  std::string ShownName() const override { return name_; }
  std::string FileName() const override { return name_; }
  std::string Folder() const override { return {}; }
  std::string DiskPath() const override { return {}; }
  SourceStamp Stamp() const override { return {true, bytes_.size(), 0}; }
  std::optional<SourceName> Neighbour(int, std::span<const char* const>) const override {
    return std::nullopt;
  }
  std::unique_ptr<SourceBytes> Read(std::string&) const override {
    struct Held : SourceBytes {
      explicit Held(const std::string& b) : bytes(b) {}
      const uint8_t* Data() const override {
        return reinterpret_cast<const uint8_t*>(bytes.data());
      }
      size_t Size() const override { return bytes.size(); }
      void Release(size_t) override {}
      bool CutShort() const override { return false; }
      const std::string& bytes;
    };
    return std::make_unique<Held>(bytes_);
  }

 private:
  const std::string identity_, name_, bytes_;
};

// A path's bytes, as the system names the file.
std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The file's last name part, to compare.
QString NameOf(const ShownFile& shown) { return QString::fromStdString(shown.Shown()->FileName()); }

}  // namespace

class ShownFileTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString Path(const char* name) const { return dir_.filePath(name); }
  SourceName File(const char* name) const { return DiskFile(Bytes(Path(name))); }
  std::string Id(const char* name) const { return Bytes(Path(name)); }

 private slots:
  void OpenShowsTheFileAndRemembersIt() {
    Write(Path("a.nfo"), "\xC9\xCD\xBB\r\nsecond line\r\n");
    Window window;
    ShownFile shown(window.Hooks());
    shown.Open(File("a.nfo"));
    QCOMPARE(window.events, QStringList{"show"});
    QCOMPARE(window.text, u"╔═╗");
    QCOMPARE(window.caption, QString(kMainCaption) + " - " + Path("a.nfo"));
    QCOMPARE(shown.Shown().Identity(), Id("a.nfo"));
    QCOMPARE(shown.Size(), 18);
    QCOMPARE(shown.RecentFiles(), std::vector<std::string>{Id("a.nfo")});
    QCOMPARE(shown.OpenFolder(), Bytes(dir_.path()));
    QCOMPARE(window.remembered, 1);
  }

  void FailedOpenEmptiesTheViewAndLeavesRecentFiles() {
    Write(Path("b.nfo"), "b");
    Window window;
    ShownFile shown(window.Hooks());
    shown.SetRecentFiles({Id("gone.nfo"), Id("b.nfo")});
    shown.Open(File("b.nfo"));
    shown.Open(File("gone.nfo"));
    QCOMPARE(window.events, (QStringList{"show", "clear", "error: Error opening file! / Error"}));
    QVERIFY(shown.Shown().IsNone());
    QCOMPARE(window.caption, QString(kMainCaption) + " - " + Path("gone.nfo"));
    QCOMPARE(shown.RecentFiles(), std::vector<std::string>{Id("b.nfo")});
  }

  void CancelledDialogKeepsAnUnchangedFile() {
    Write(Path("c.nfo"), "one");
    Window window;
    ShownFile shown(window.Hooks());
    shown.Open(File("c.nfo"));
    QVERIFY(shown.ShowsUnchanged(File("c.nfo")));
    // Cancelled on the same, unchanged file: the caption again, no new text.
    shown.OpenFromDialog(File("c.nfo"), false);
    QCOMPARE(window.shown, 1);
    QCOMPARE(window.caption, QString(kMainCaption) + " - " + Path("c.nfo"));
    // Confirmed, the file is read again; cancelled after a change, too.
    shown.OpenFromDialog(File("c.nfo"), true);
    QCOMPARE(window.shown, 2);
    Write(Path("c.nfo"), "two");
    QVERIFY(!shown.ShowsUnchanged(File("c.nfo")));
    shown.OpenFromDialog(File("c.nfo"), false);
    QCOMPARE(window.shown, 3);
    QCOMPARE(window.text, u"two");
  }

  void ForcedEncodingHoldsForItsFileOnly() {
    Write(Path("d.nfo"), "\xC3\xA9");  // é in UTF-8, ├⌐ in code page 437
    Write(Path("d2.nfo"), "\xC3\xA9");
    Window window;
    ShownFile shown(window.Hooks());
    shown.Open(File("d.nfo"));
    QCOMPARE(window.text, u"é");
    QCOMPARE(window.encoding, QString("auto"));
    // Forced, the shown file is read again in it at once.
    shown.ForceEncoding("cp437");
    QCOMPARE(window.shown, 2);
    QCOMPARE(window.text, u"├⌐");
    QCOMPARE(window.encoding, QString("cp437"));
    // The next file is read with Auto; back to the first, its choice holds.
    shown.Open(File("d2.nfo"));
    QCOMPARE(window.text, u"é");
    QCOMPARE(window.encoding, QString("auto"));
    shown.Open(File("d.nfo"));
    QCOMPARE(window.text, u"├⌐");
    QCOMPARE(window.encoding, QString("cp437"));
    QCOMPARE(shown.ForcedEncodings(), (std::map<std::string, QString>{{Id("d.nfo"), "cp437"}}));
    // Auto drops the forced choice.
    shown.ForceEncoding("auto");
    QCOMPARE(window.text, u"é");
    QVERIFY(shown.ForcedEncodings().empty());
    // Nothing shown: nothing is forced, nothing read.
    shown.Close();
    const int shownBefore = window.shown;
    shown.ForceEncoding("cp437");
    QCOMPARE(window.shown, shownBefore);
    QVERIFY(shown.ForcedEncodings().empty());
    QCOMPARE(window.encoding, QString("auto"));
  }

  void AutoFindsDoubleByteText() {
    // Chinese text in GBK is read as GBK on Auto; box art stays code page 437.
    const QByteArray gbk = QByteArray::fromHex(
        "d6d0cec4cbb5c3f7cec4bcfea3acc7ebd4c4b6c1a1a3d5e2cac7d2bbb8f6d6d0cec4cec4b1becec4bcfea3ac"
        "d3c3d3dab2e2cad4b1e0c2ebbcecb2e2a1a3b7a2b2bcd7e9b5c4cbb5c3f7cec4bcfecda8b3a3b0fcbaacb0e6"
        "b1bed0c5cfa2a1a2b0b2d7b0cbb5c3f7bacdd6c2d0bba1a30d0a");
    Write(Path("gbk.nfo"), gbk);
    Write(Path("box.nfo"), QByteArray("\xC9") + QByteArray(40, '\xCD') + "\xBB\r\n\xBA" +
                               QByteArray(40, ' ') + "\xBA\r\n");
    Window window;
    ShownFile shown(window.Hooks());
    shown.Open(File("gbk.nfo"));
    QVERIFY(window.text.starts_with(u"中文说明文件，请阅读。"));
    QCOMPARE(window.encoding, QString("auto"));
    shown.Open(File("box.nfo"));
    QVERIFY(window.text.starts_with(u"╔════"));
  }

  void FailedRecentPickKeepsTheShownFile() {
    Write(Path("kept.nfo"), "kept");
    Window window;
    ShownFile shown(window.Hooks());
    shown.Open(File("kept.nfo"));
    const QString caption = window.caption;
    shown.SetRecentFiles({Id("kept.nfo"), Id("vanished.nfo")});
    QVERIFY(!shown.OpenRecent(2));
    QVERIFY(shown.OpenRecent(1));
    QCOMPARE(window.events.last(),
             "notice: Cannot open " + Path("vanished.nfo") + ": No such file or directory");
    QVERIFY(!window.events.contains("clear"));
    QCOMPARE(window.text, u"kept");
    QCOMPARE(window.caption, caption);
    QCOMPARE(shown.Shown().Identity(), Id("kept.nfo"));
    QCOMPARE(shown.RecentFiles(), std::vector<std::string>{Id("kept.nfo")});
  }

  void NextAndPreviousFileInNameOrder() {
    QTemporaryDir folder;
    // Name order as people count: 2 before 10; other types are skipped.
    for (const char* name : {"a.nfo", "b2.DIZ", "b10.ans", "c.asc", "d.txt", "e.jpg", "f.nfo"}) {
      Write(folder.filePath(name), name);
    }
    QDir().mkdir(folder.filePath("g.nfo"));  // a folder is no file
    Window window;
    ShownFile shown(window.Hooks());
    QVERIFY(!shown.OpenNeighbour(1));  // nothing shown
    shown.Open(DiskFile(Bytes(folder.filePath("a.nfo"))));
    QStringList walked;
    while (shown.OpenNeighbour(1)) walked << NameOf(shown);
    QCOMPARE(walked, (QStringList{"b2.DIZ", "b10.ans", "c.asc", "d.txt", "f.nfo"}));
    QCOMPARE(window.events.last(), QString("notice: No next file in this folder"));
    QVERIFY(shown.OpenNeighbour(-1));
    QCOMPARE(NameOf(shown), QString("d.txt"));
    QCOMPARE(window.caption, QString(kMainCaption) + " - " + folder.filePath("d.txt"));
    // From a file of another type, its place in the order counts.
    shown.Open(DiskFile(Bytes(folder.filePath("e.jpg"))));
    QVERIFY(shown.OpenNeighbour(-1));
    QCOMPARE(NameOf(shown), QString("d.txt"));
    shown.Open(DiskFile(Bytes(folder.filePath("e.jpg"))));
    QVERIFY(shown.OpenNeighbour(1));
    QCOMPARE(NameOf(shown), QString("f.nfo"));
  }

  void CancelledBigLoadKeepsViewAndCaption() {
    Write(Path("small.nfo"), "small");
    QByteArray big(kBackgroundLoadBytes + 1, 'x');
    Write(Path("big.nfo"), big);
    Window window;
    ShownFile shown(window.Hooks());
    shown.Open(File("small.nfo"));
    const QString before = window.caption;
    shown.Open(File("big.nfo"));
    QVERIFY(shown.IsLoading());
    QCOMPARE(window.caption, QString(kMainCaption) + " - " + Path("big.nfo"));
    shown.CancelLoad();
    QVERIFY(!shown.IsLoading());
    QCOMPARE(window.caption, before);
    QCOMPARE(shown.Shown().Identity(), Id("small.nfo"));
    QTest::qWait(100);
    QCOMPARE(window.shown, 1);
    // Loaded to its end, the big file is shown.
    shown.Open(File("big.nfo"));
    QTRY_VERIFY_WITH_TIMEOUT(!shown.IsLoading(), 10000);
    QCOMPARE(window.shown, 2);
    QCOMPARE(shown.Shown().Identity(), Id("big.nfo"));
  }

  void NextAndPreviousLeaveRecentFilesAlone() {
    QTemporaryDir folder;
    for (const char* name : {"a.nfo", "b.nfo", "c.nfo"}) Write(folder.filePath(name), name);
    Window window;
    ShownFile shown(window.Hooks());
    shown.Open(DiskFile(Bytes(folder.filePath("a.nfo"))));
    QVERIFY(shown.OpenNeighbour(1));
    QVERIFY(shown.OpenNeighbour(1));
    QCOMPARE(NameOf(shown), QString("c.nfo"));
    QCOMPARE(shown.RecentFiles(), std::vector<std::string>{Bytes(folder.filePath("a.nfo"))});
    // Chosen again, the file walked to goes to the top.
    shown.Open(shown.Shown());
    QCOMPARE(shown.RecentFiles(), (std::vector<std::string>{Bytes(folder.filePath("c.nfo")),
                                                            Bytes(folder.filePath("a.nfo"))}));
  }

  void FakeSourceShowsThroughTheSeam() {
    Window window;
    ShownFile shown(window.Hooks());
    const SourceName fake(std::make_shared<MemorySource>("pack/inner.nfo", "\xDB\xDB memory\r\n"));
    shown.Open(fake);
    QCOMPARE(window.text, u"██ memory");
    QCOMPARE(window.caption, QString(kMainCaption) + " - pack/inner.nfo");
    QCOMPARE(shown.Shown().Identity(), std::string("memory:pack/inner.nfo"));
    QCOMPARE(shown.RecentFiles(), std::vector<std::string>{"memory:pack/inner.nfo"});
    QVERIFY(shown.ShowsUnchanged(fake));
    shown.ForceEncoding("utf-8");
    QCOMPARE(shown.ForcedEncodings().at("memory:pack/inner.nfo"), QString("utf-8"));
    QVERIFY(!shown.OpenNeighbour(1));
    QCOMPARE(window.events.last(), QString("notice: No next file in this folder"));
  }

  void NamesAreBytes() {
    // A name that is not UTF-8 beside a decoy named with what Qt would make
    // of it (U+FFFD): the bytes reach the right file, and the caption shows
    // the bad byte visibly.
    QTemporaryDir folder;
    const std::string base = Bytes(folder.path());
    const std::string real = base + "/\xff.nfo", decoy = base + "/\xef\xbf\xbd.nfo";
    // Qt cannot name the first to remove it with its folder.
    const std::unique_ptr<const std::string, void (*)(const std::string*)> removed(
        &real, [](const std::string* path) { std::remove(path->c_str()); });
    for (const auto& [path, text] : {std::pair{real, "REAL"}, std::pair{decoy, "DECOY"}}) {
      FILE* out = std::fopen(path.c_str(), "wb");
      QVERIFY(out != nullptr);
      std::fputs(text, out);
      std::fclose(out);
    }
    Window window;
    ShownFile shown(window.Hooks());
    shown.Open(DiskFile(real));
    QCOMPARE(window.text, u"REAL");
    QCOMPARE(window.caption,
             QString(kMainCaption) + " - " + QString::fromStdString(base) + "/\\xff.nfo");
    QCOMPARE(shown.RecentFiles(), std::vector<std::string>{real});
    shown.ForceEncoding("cp437");
    QCOMPARE(shown.ForcedEncodings().count(real), size_t{1});
    // The neighbours are named by their own bytes too.
    QVERIFY(shown.OpenNeighbour(-1));
    QCOMPARE(window.text, u"DECOY");
    QVERIFY(shown.OpenNeighbour(1));
    QCOMPARE(window.text, u"REAL");
    QVERIFY(shown.OpenRecent(0));
    QCOMPARE(shown.Shown().Identity(), real);
  }

  void DefaultFileFailureNamesTheReason() {
    QTemporaryDir empty;
    const QString old = QDir::currentPath();
    QDir::setCurrent(empty.path());
    QDir().mkdir(kDefaultFileName);  // a folder cannot be read as a file
    Window window;
    ShownFile shown(window.Hooks());
    shown.OpenDefault();
    QDir::setCurrent(old);
    QCOMPARE(window.events.size(), 2);
    QVERIFY(window.events[1].startsWith("error: Cannot open file \"" + empty.path()));
    QVERIFY(window.events[1].endsWith(QString(" / ") + kApplicationTitle));
    QCOMPARE(window.caption, QString(kMainCaption));
    QVERIFY(shown.RecentFiles().empty());
  }
};

QTEST_MAIN(ShownFileTest)
#include "shown_file_test.moc"
