// Big files: they load on a thread of their own while the window works on,
// with their progress in the status line; Esc or another Open drops a load;
// a file shortened meanwhile ends in an error; memory stays near the file's
// size; a huge selection is not copied.
#include <unistd.h>

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <fstream>
#include <string>

#include "file_open_fixture.h"
#include "menu_item.h"

namespace {

constexpr qint64 kMiB = 1 << 20;

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM"), or -1.
qint64 StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1)) * 1024;
  }
  return -1;
}

// Starts the peak resident size (VmHWM) again from the present one.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

// A file of `size` bytes that starts with `start`; the rest is a hole, which
// reads as NUL bytes and takes no disk.
void WriteSparse(const QString& path, qint64 size, const QByteArray& start = {}) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(start), start.size());
  QVERIFY(file.resize(size));
}

QString FirstCells(const NfoView& view, size_t count) {
  const NfoText& text = view.Text();
  return QString::fromStdU16String(text.Characters(0, std::min(count, text.CellCount())));
}

}  // namespace

class BigFileTest : public QObject, FileOpenFixture {
  Q_OBJECT

  // Shows `path`, a small file, which loads at once.
  void ShowSmallFile(TForm1& form, ScriptedDialogs& dialogs, const QString& path) {
    WriteSparse(path, 8, "previous");
    OpenThroughDialog(form, dialogs, path);
    QVERIFY(!form.IsLoading());
    QCOMPARE(FirstCells(form.Memo1, 8), QString("previous"));
  }

 private slots:
  void init() { QVERIFY(StartScratch()); }
  void cleanup() { DropScratch(); }

  // The status line counts up while the file loads, the old text stays until
  // the new one is ready, and the process grows by about the file's size:
  // the bytes are not held beside the cells, and the index of where each
  // line starts stays small beside the cells of millions of short lines.
  void LoadsWithProgressInTheMemoryOfItsCells_data() {
    QTest::addColumn<bool>("shortLines");
    QTest::newRow("256 MiB, one line") << false;
    QTest::newRow("42 MB, 14 M lines") << true;
  }
  void LoadsWithProgressInTheMemoryOfItsCells() {
    QFETCH(bool, shortLines);
    const QString path = Path("big.nfo");
    if (shortLines) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      const QByteArray chunk = QByteArray("ab\n").repeated(1 << 16);
      for (int i = 0; i < 214; ++i) QCOMPARE(file.write(chunk), chunk.size());
    } else {
      WriteSparse(path, 256 * kMiB);
    }
    const qint64 size = QFileInfo(path).size();
    const size_t lines = shortLines ? size / 3 + 1 : 1;
    const size_t cells = shortLines ? size / 3 * 2 : size;
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    ShowSmallFile(form, dialogs, Path("small.nfo"));

    const qint64 before = StatusBytes("VmRSS");
    if (!ResetPeak()) QSKIP("the peak resident size cannot be reset here");
    OpenThroughDialog(form, dialogs, path);
    QVERIFY(form.IsLoading());
    QCOMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + path);
    QStringList shown;
    while (form.IsLoading()) {
      if (shown.isEmpty() || shown.back() != form.StatusPanel.text()) {
        shown << form.StatusPanel.text();
        QCOMPARE(FirstCells(form.Memo1, 8), QString("previous"));
      }
      QTest::qWait(1);
    }
    const qint64 peak = StatusBytes("VmHWM");

    QVERIFY(dialogs.errors.empty());
    QCOMPARE(form.Memo1.Text().CellCount(), cells);
    QCOMPARE(form.Memo1.Text().LineCount(), lines);
    QCOMPARE(form.StatusPanel.text(), QString(kStatusText));
    QCOMPARE(form.Settings().recentFiles.front(), Bytes(path));
    // "Loading big.nfo: N %" each time, N never going back.
    const QRegularExpression progress("^Loading big\\.nfo: (\\d+) %$");
    int last = -1;
    for (const QString& text : shown) {
      const QRegularExpressionMatch match = progress.match(text);
      QVERIFY2(match.hasMatch(), qPrintable(text));
      const int percent = match.captured(1).toInt();
      QVERIFY(percent >= last && percent <= 100);
      last = percent;
    }
    QVERIFY2(shown.size() >= 3, qPrintable(shown.join(", ")));
    const qint64 growth = peak - before;
    QVERIFY2(growth <= size + size / 4 + 64 * kMiB,
             qPrintable(QString("grew by %1 MiB").arg(growth / kMiB)));

    // The file's properties and a new encoding work on what was loaded.
    form.Properties1.trigger();
    QVERIFY(dialogs.informations.back().text.contains(QString("Size: %1 bytes").arg(size)));
    MenuItem(form, "EncodingCp4371").trigger();
    QVERIFY(form.IsLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!form.IsLoading(), 120000);
    QCOMPARE(form.Memo1.Text().CellCount(), cells);
  }

  // Esc drops the load: the view, caption and status line stay as they were,
  // and the dropped file never turns up later.
  void EscapeCancels() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ShowSmallFile(form, dialogs, Path("small.nfo"));
    const QString caption = form.windowTitle();
    WriteSparse(Path("big.nfo"), 64 * kMiB);

    OpenThroughDialog(form, dialogs, Path("big.nfo"));
    QVERIFY(form.IsLoading());
    QVERIFY(form.StatusPanel.text().startsWith("Loading big.nfo: "));
    QTest::keyClick(&form.Memo1, Qt::Key_Escape);
    QVERIFY(!form.IsLoading());
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(form.StatusPanel.text(), QString(kStatusText));
    QTest::qWait(500);
    QCOMPARE(FirstCells(form.Memo1, 8), QString("previous"));
    QCOMPARE(form.Settings().recentFiles, std::vector<std::string>{Bytes(Path("small.nfo"))});

    // With nothing loading, Esc is left to the view.
    QVERIFY(!form.CancelLoad1.isEnabled());
  }

  // A second Open while the first file loads drops the first: only the
  // second is shown and goes into Recent Files.
  void AnotherOpenCancelsTheFirst() {
    WriteSparse(Path("first.nfo"), 64 * kMiB, "first");
    WriteSparse(Path("second.nfo"), 8 * kMiB, "second");
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    OpenThroughDialog(form, dialogs, Path("first.nfo"));
    QVERIFY(form.IsLoading());
    OpenThroughDialog(form, dialogs, Path("second.nfo"));
    QVERIFY(form.StatusPanel.text().startsWith("Loading second.nfo: "));
    QTRY_VERIFY_WITH_TIMEOUT(!form.IsLoading(), 120000);
    QTest::qWait(500);
    QCOMPARE(FirstCells(form.Memo1, 6), QString("second"));
    QCOMPARE(form.Memo1.Text().CellCount(), size_t(8 * kMiB));
    QCOMPARE(form.Settings().recentFiles, std::vector<std::string>{Bytes(Path("second.nfo"))});
    QCOMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + Path("second.nfo"));
    QVERIFY(dialogs.errors.empty());
  }

  // Shortened by another program while it loads: the load ends as for a file
  // that cannot be read, and nothing crashes on the pages that went.
  void ShortenedWhileItLoads() {
    const QString path = Path("big.nfo");
    WriteSparse(path, 128 * kMiB, "big");
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    OpenThroughDialog(form, dialogs, path);
    QVERIFY(form.IsLoading());
    // Progress past 0 % comes from the loading thread, which has mapped the
    // file by then.
    QTRY_VERIFY_WITH_TIMEOUT(form.StatusPanel.text() != "Loading big.nfo: 0 %", 60000);
    QVERIFY2(form.IsLoading(), "the load ended before the file could be shortened");
    QCOMPARE(::truncate(QFile::encodeName(path).constData(), kMiB), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!form.IsLoading(), 60000);
    QCOMPARE(dialogs.errors.size(), size_t{1});
    QCOMPARE(dialogs.errors[0].text, QString("Error opening file!"));
    QCOMPARE(form.Memo1.Text().CellCount(), size_t{0});
    QVERIFY(!Holds(form.Settings().recentFiles, path));
    QCOMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + path);
  }

  // A new encoding chosen while a file loads starts that file again in it.
  void EncodingRestartsTheLoad() {
    WriteSparse(Path("accent.nfo"), 16 * kMiB, "\xC3\xA9");
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    ShowSmallFile(form, dialogs, Path("small.nfo"));
    OpenThroughDialog(form, dialogs, Path("accent.nfo"));
    QVERIFY(form.IsLoading());
    MenuItem(form, "EncodingCp4371").trigger();
    QVERIFY(form.IsLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!form.IsLoading(), 120000);
    QCOMPARE(FirstCells(form.Memo1, 2), QString("├⌐"));  // C3 A9 in CP437
    QCOMPARE(form.Memo1.Text().CellCount(), size_t(16 * kMiB));
    QVERIFY(dialogs.errors.empty());
  }

  // Copying costs the selection's text and no more; a selection over the
  // limit is not copied, and the status line says so.
  void CopiesWithinTwiceTheSelection() {
    constexpr size_t kCells = 32 * kMiB;
    NfoView view;
    NfoText text;
    text.cells.assign(kCells, 'x');
    text.lineStarts = {0, kCells};
    view.SetText(std::move(text));
    view.SelectAll();
    QGuiApplication::clipboard()->clear();
    const qint64 before = StatusBytes("VmRSS");
    if (!ResetPeak()) QSKIP("the peak resident size cannot be reset here");
    view.Copy();
    const qint64 growth = StatusBytes("VmHWM") - before;
    QCOMPARE(QGuiApplication::clipboard()->text().size(), qsizetype(kCells));
    QVERIFY2(growth <= qint64(2 * kCells) + 16 * kMiB,
             qPrintable(QString("grew by %1 MiB").arg(growth / kMiB)));
  }
  void RefusesToCopyOverTheLimit() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    NfoText text;
    text.cells.assign(NfoView::kCopyLimit, 'x');
    text.lineStarts = {0, 1, NfoView::kCopyLimit};  // the line break makes one more
    form.Memo1.SetText(std::move(text));
    form.Memo1.SelectAll();
    QCOMPARE(form.Memo1.SelectionSize(), NfoView::kCopyLimit + 1);
    QGuiApplication::clipboard()->setText("before");
    form.Memo1.Copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    QCOMPARE(form.StatusPanel.text(), QString(kCopyRefusedText));
    QTRY_COMPARE_WITH_TIMEOUT(form.StatusPanel.text(), QString(kStatusText), 10000);
  }
};

QTEST_MAIN(BigFileTest)
#include "big_file_test.moc"
