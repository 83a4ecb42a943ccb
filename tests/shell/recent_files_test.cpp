// File > Recent Files: the files last opened, newest first, kept from one run
// to the next.
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "file_open_fixture.h"

namespace {

// The captions of the entries shown above the separator.
QStringList Listed(TForm1& form) {
  QStringList captions;
  for (QAction* action : form.RecentFiles1.actions()) {
    if (action == &form.N5) break;
    if (action->isVisible()) captions << action->text();
  }
  return captions;
}

// Every character the view shows, line ends left out.
QString ShownCharacters(const TForm1& form) {
  const NfoText& text = form.Memo1.Text();
  return QString::fromStdU16String(text.Characters(0, text.CellCount()));
}

// Entry `index` (0 for the newest) as the user picks it.
void PickEntry(TForm1& form, int index) {
  int shown = 0;
  for (QAction* action : form.RecentFiles1.actions()) {
    if (action == &form.N5) break;
    if (!action->isVisible()) continue;
    if (shown++ == index) {
      action->trigger();
      return;
    }
  }
  QFAIL("no such entry");
}

}  // namespace

class RecentFilesTest : public QObject, FileOpenFixture {
  Q_OBJECT

  // A scratch file holding its own name; gives its path.
  QString MakeFile(const QString& name) {
    const QString path = Path(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(name.toUtf8()) < 0) qFatal("cannot write");
    return path;
  }

 private slots:
  void init() { QVERIFY(StartScratch()); }
  void cleanup() { DropScratch(); }

  // Eleven files opened keep the last ten, newest first, with the keys 1 to
  // 9 and 0; opening a listed file again moves it to the top. The next
  // window lists the same.
  void KeepsTheLastTenNewestFirst() {
    QStringList paths;
    for (int i = 1; i <= 11; ++i) paths << MakeFile(QString("f%1 & co.nfo").arg(i));
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    QCOMPARE(Listed(form), QStringList{});
    QVERIFY(!form.RecentFiles1.menuAction()->isEnabled());
    for (const QString& path : paths) OpenThroughDialog(form, dialogs, path);
    QVERIFY(form.RecentFiles1.menuAction()->isEnabled());

    auto caption = [&](const QString& key, int file) {
      return key + ' ' + QString(paths[file - 1]).replace("&", "&&");
    };
    const QStringList newestFirst = {caption("&1", 11), caption("&2", 10), caption("&3", 9),
                                     caption("&4", 8),  caption("&5", 7),  caption("&6", 6),
                                     caption("&7", 5),  caption("&8", 4),  caption("&9", 3),
                                     caption("1&0", 2)};
    QCOMPARE(Listed(form), newestFirst);

    OpenThroughDialog(form, dialogs, paths[4]);
    const QStringList reopened = {caption("&1", 5), caption("&2", 11), caption("&3", 10),
                                  caption("&4", 9), caption("&5", 8),  caption("&6", 7),
                                  caption("&7", 6), caption("&8", 4),  caption("&9", 3),
                                  caption("1&0", 2)};
    QCOMPARE(Listed(form), reopened);
    QVERIFY(dialogs.errors.empty());

    TForm1 next(dialogs);
    QCOMPARE(Listed(next), reopened);
  }

  // Every way of opening a file puts it on top: the dialog, a cancelled Open
  // reading the dialog's file again, the command line, a drop and an entry of
  // the list itself. The default file read at start-up is not listed.
  void ListsFilesOpenedAnyWay_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("dialog") << "dialog";
    QTest::newRow("cancelled Open") << "cancel";
    QTest::newRow("command line") << "command line";
    QTest::newRow("drop") << "drop";
    QTest::newRow("recent entry") << "recent";
  }
  void ListsFilesOpenedAnyWay() {
    QFETCH(QString, way);
    const QString older = MakeFile("older.nfo");
    const QString file = MakeFile("file.diz");
    const QString other = MakeFile("other.nfo");
    MakeFile("vorn.nfo");
    ViewerSettings last;
    last.recentFiles = {Bytes(older)};
    QVERIFY(WriteViewerSettings(last));
    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Folder()));
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, way == "command line" ? Bytes(file) : std::string());
    QDir::setCurrent(home);
    if (way == "dialog") OpenThroughDialog(form, dialogs, file);
    if (way == "cancel") {
      OpenThroughDialog(form, dialogs, file);
      OpenThroughDialog(form, dialogs, other);
      form.OpenDialog1.FileName = file;  // as if confirmed, then cancelled
      dialogs.fileAnswers = {std::nullopt};
      form.Open2.trigger();
    }
    if (way == "drop") {
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(file)});
      const QPoint at = form.Memo1.geometry().center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&form, &enter);
      QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&form, &drop);
      QTRY_COMPARE(form.Settings().recentFiles.size(), size_t{2});
    }
    if (way == "recent") {
      OpenThroughDialog(form, dialogs, file);
      OpenThroughDialog(form, dialogs, other);
      PickEntry(form, 1);
    }
    QCOMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + file);
    QCOMPARE(form.Settings().recentFiles.front(), Bytes(file));
    QVERIFY(Holds(form.Settings().recentFiles, older));
    QVERIFY(!Holds(form.Settings().recentFiles, Path("vorn.nfo")));
    QVERIFY(dialogs.errors.empty());
  }

  // An entry whose file is gone leaves the list, here and at the next start;
  // the file being read stays as it was, and the status line says why.
  void MissingFileLeavesTheList() {
    const QString a = MakeFile("a.nfo"), b = MakeFile("b.nfo"), c = MakeFile("c.nfo");
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    for (const QString& path : {a, b, c}) OpenThroughDialog(form, dialogs, path);
    const QString shown = ShownCharacters(form);
    QVERIFY(QFile::remove(b));
    PickEntry(form, 1);
    QVERIFY(dialogs.errors.empty());
    QCOMPARE(form.StatusPanel.text(), "Cannot open " + b + ": No such file or directory");
    QCOMPARE(form.windowTitle(), "Vorn NF0 Viewer v1.1 - " + c);
    QCOMPARE(ShownCharacters(form), shown);
    QCOMPARE(Listed(form), (QStringList{"&1 " + c, "&2 " + a}));
    // A cancelled Open reads the file shown, not the one that failed.
    dialogs.fileAnswers = {std::nullopt};
    form.Open2.trigger();
    QVERIFY(dialogs.errors.empty());
    QCOMPARE(ShownCharacters(form), shown);

    TForm1 next(dialogs);
    QCOMPARE(Listed(next), (QStringList{"&1 " + c, "&2 " + a}));
  }

  // A dropped file named with bytes that are not UTF-8 is opened and listed
  // by those bytes, not as the decoy Qt's decoding would name; the menu shows
  // the bad byte as \xff.
  void DroppedNameKeepsItsBytes() {
    const std::string folder = Bytes(Folder());
    // Qt cannot name these files to remove them with their folder.
    const std::unique_ptr<const std::string, void (*)(const std::string*)> removed(
        &folder, [](const std::string* base) {
          std::remove((*base + "/\xff.nfo").c_str());
          std::remove((*base + "/\xef\xbf\xbd.nfo").c_str());
        });
    for (const auto& [name, text] :
         {std::pair{"/\xff.nfo", "REAL"}, {"/\xef\xbf\xbd.nfo", "DECOY"}}) {
      FILE* out = std::fopen((folder + name).c_str(), "wb");
      QVERIFY(out != nullptr);
      std::fputs(text, out);
      std::fclose(out);
    }
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(folder) + "/%FF.nfo")});
    const QPoint at = form.Memo1.geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    QTRY_COMPARE(ShownCharacters(form), QString("REAL"));
    QCOMPARE(form.Settings().recentFiles.front(), folder + "/\xff.nfo");
    QCOMPARE(Listed(form).front(), "&1 " + QString::fromStdString(folder) + "/\\xff.nfo");
    QCOMPARE(form.windowTitle(),
             "Vorn NF0 Viewer v1.1 - " + QString::fromStdString(folder) + "/\\xff.nfo");
  }

  // Clear Recent Files empties the list and greys the submenu, for good.
  void ClearRecentFiles() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    OpenThroughDialog(form, dialogs, MakeFile("a.nfo"));
    OpenThroughDialog(form, dialogs, MakeFile("b.nfo"));
    QCOMPARE(Listed(form).size(), 2);
    form.ClearRecentFiles1.trigger();
    QCOMPARE(Listed(form), QStringList{});
    QVERIFY(!form.RecentFiles1.menuAction()->isEnabled());

    TForm1 next(dialogs);
    QCOMPARE(Listed(next), QStringList{});
    QVERIFY(!next.RecentFiles1.menuAction()->isEnabled());
  }
};

QTEST_MAIN(RecentFilesTest)
#include "recent_files_test.moc"
