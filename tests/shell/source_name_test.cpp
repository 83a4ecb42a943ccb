// The source seam's rules that hold whatever the kind of source: how a name
// of bytes is shown, the order neighbours come in, and how a path on disk is
// named.
#include "source_name.h"

#include <QTest>
#include <string>

#include "disk_source.h"
#include "name_order.h"

Q_DECLARE_METATYPE(std::string)

class SourceNameTest : public QObject {
  Q_OBJECT

 private slots:
  void NamesShowTheirBytes_data() {
    QTest::addColumn<std::string>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8") << std::string("/art/日本 & co.nfo") << "/art/日本 & co.nfo";
    QTest::newRow("a bad byte") << std::string("\xff.nfo") << "\\xFF.nfo";
    QTest::newRow("U+FFFD itself") << std::string("\xef\xbf\xbd.nfo") << "\xef\xbf\xbd.nfo";
    QTest::newRow("cut short") << std::string("a\xe4\xb8") << "a\\xE4\\xB8";
    QTest::newRow("overlong") << std::string("\xc0\xaf") << "\\xC0\\xAF";
    QTest::newRow("surrogate") << std::string("\xed\xa0\x80") << "\\xED\\xA0\\x80";
    QTest::newRow("terminal control")
        << std::string("\x1b]52;c;eA==\x07\x1b[2J.nfo") << "\\x1B]52;c;eA==\\x07\\x1B[2J.nfo";
    QTest::newRow("line end and C1") << std::string("a\nb\xc2\x9b") << "a\\x0Ab\\xC2\\x9B";
  }
  void NamesShowTheirBytes() {
    QFETCH(std::string, name);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(DisplayedName(name)), shown);
  }

  void NamesInNaturalOrder() {
    const char* const ordered[] = {
        "a.nfo",     "a0.nfo",   "a2.nfo", "A3.nfo",           "a10.nfo",
        "a010b.nfo", "a10c.nfo", "b.nfo",  "\xef\xbf\xbd.nfo", "\xff.nfo"};
    for (size_t i = 0; i < std::size(ordered); ++i) {
      for (size_t j = 0; j < std::size(ordered); ++j) {
        QVERIFY2(NameBefore(ordered[i], ordered[j]) == (i < j),
                 qPrintable(QString("%1 against %2").arg(i).arg(j)));
      }
    }
    // Names that differ only in case keep one order.
    QVERIFY(NameBefore("A.nfo", "a.nfo") != NameBefore("a.nfo", "A.nfo"));
  }

  void DiskFilesAreNamedByAbsolutePaths() {
    const SourceName file = DiskFile("/art//pack/../x\xff.nfo");
    QCOMPARE(file.Identity(), std::string("/art/x\xff.nfo"));
    QCOMPARE(file->FileName(), std::string("x\xff.nfo"));
    QCOMPARE(file->Folder(), std::string("/art"));
    QCOMPARE(file->DiskPath(), file.Identity());
    QVERIFY(file == SourceNamed("/art/x\xff.nfo"));
    QVERIFY(DiskFile("relative.nfo").Identity().starts_with('/'));
    QVERIFY(SourceNamed("").IsNone());
    std::string error;
    QVERIFY(file->Read(error) == nullptr);
    QVERIFY(!error.empty());
    QVERIFY(!file->Stamp().ok);
  }
};

QTEST_MAIN(SourceNameTest)
#include "source_name_test.moc"
