// The source seam's rules that hold whatever the kind of source: the order
// neighbours come in, and how a path on disk is named. (How a name of bytes
// is shown: files/shown_name_test.)
#include "source_name.h"

#include <QTest>
#include <string>

#include "disk_source.h"
#include "name_order.h"

Q_DECLARE_METATYPE(std::string)

class SourceNameTest : public QObject {
  Q_OBJECT

 private slots:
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
