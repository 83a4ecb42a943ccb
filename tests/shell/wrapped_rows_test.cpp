// Wrapping lines into screen rows.
#include "wrapped_rows.h"

#include <QTest>
#include <random>
#include <string>
#include <vector>

#include "nfo_decoder.h"

namespace {

// The rows laid out one by one, the plain way.
std::vector<ScreenRow> NaiveRows(const NfoText& text, size_t columns) {
  // Each line gives at least one row because of the do-while, so an empty line yields one row of
  // length 0; a line of 9 cells at 4 columns gives rows at offsets 0, 4 and 8 with lengths 4, 4
  // and 1.
  std::vector<ScreenRow> rows;
  for (size_t line = 0; line < text.LineCount(); ++line) {
    const size_t length = text.LineLength(line);
    size_t offset = 0;
    do {
      rows.push_back({line, offset, std::min(columns, length - offset)});
      offset += columns;
    } while (offset < length);
  }
  return rows;
}

}  // namespace

class WrappedRowsTest : public QObject {
  Q_OBJECT

 private slots:
  void WrapsAtTheColumnCount() {
    // The lines "", "abcd", "abcde", "abcdefghi" and "x" need 1, 1, 2, 3 and 1 rows at width 4,
    // which adds up to the 8 rows checked below.
    const NfoText text = DecodeNfo("\nabcd\nabcde\nabcdefghi\nx");
    WrappedRows rows;
    rows.Build(text, 4);
    QCOMPARE(rows.RowCount(), size_t{8});
    const size_t expected[][3] = {{0, 0, 0}, {1, 0, 4}, {2, 0, 4}, {2, 4, 1},
                                  {3, 0, 4}, {3, 4, 4}, {3, 8, 1}, {4, 0, 1}};
    for (size_t row = 0; row < 8; ++row) {
      const ScreenRow got = rows.RowAt(text, row);
      QCOMPARE(got.line, expected[row][0]);
      QCOMPARE(got.offset, expected[row][1]);
      QCOMPARE(got.length, expected[row][2]);
    }
  }

  void FindsTheRowOfAPosition_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("row");
    QTest::newRow("empty line") << 0 << 0 << 0;
    QTest::newRow("end of a line that fills its row") << 1 << 4 << 1;
    QTest::newRow("start of a wrapped line") << 2 << 0 << 2;
    QTest::newRow("first cell of the second row") << 2 << 4 << 3;
    QTest::newRow("end of a wrapped line") << 2 << 5 << 3;
    QTest::newRow("end of a line filling two rows") << 3 << 8 << 5;
    QTest::newRow("after the wrapped lines") << 4 << 1 << 6;
    QTest::newRow("offset past the end is clamped") << 4 << 50 << 6;
  }
  void FindsTheRowOfAPosition() {
    QFETCH(int, line);
    QFETCH(int, offset);
    QFETCH(int, row);
    // Line 3 has exactly 8 cells here: it fills two rows.
    const NfoText text = DecodeNfo("\nabcd\nabcde\nabcdefgh\nx");
    WrappedRows rows;
    rows.Build(text, 4);
    QCOMPARE(rows.RowOf(text, {size_t(line), size_t(offset)}), size_t(row));
  }

  // Random lines of all lengths at several widths, against the plain layout.
  void MatchesThePlainLayout() {
    // The fixed seed makes the text the same on every run; about a quarter of the lines are empty
    // and the rest hold 0 to 299 cells.
    std::mt19937 random(80);
    std::string bytes;
    for (int line = 0; line < 400; ++line) {
      const int length = random() % 4 == 0 ? 0 : static_cast<int>(random() % 300);
      bytes.append(length, 'x');
      bytes += '\n';
    }
    const NfoText text = DecodeNfo(bytes);
    // Width 1 gives a row for every cell, 299 and 300 sit at the longest possible line, and 1000
    // is wider than any line.
    for (size_t columns : {1, 7, 80, 89, 299, 300, 1000}) {
      WrappedRows rows;
      rows.Build(text, columns);
      const std::vector<ScreenRow> expected = NaiveRows(text, columns);
      QCOMPARE(rows.RowCount(), expected.size());
      for (size_t row = 0; row < expected.size(); ++row) {
        const ScreenRow got = rows.RowAt(text, row);
        QCOMPARE(got.line, expected[row].line);
        QCOMPARE(got.offset, expected[row].offset);
        QCOMPARE(got.length, expected[row].length);
        // The start of each row must map back to that same row.
        QCOMPARE(rows.RowOf(text, {got.line, got.offset}), row);
      }
    }
  }

  void ZeroColumnsActsAsOne() {
    const NfoText text = DecodeNfo("abc");
    WrappedRows rows;
    // A width of zero is stored as 1, so "abc" takes three rows of one cell each.
    rows.Build(text, 0);
    QCOMPARE(rows.Columns(), size_t{1});
    QCOMPARE(rows.RowCount(), size_t{3});
  }
};

// No application object is made, since these tests use no widgets or event loop.
QTEST_APPLESS_MAIN(WrappedRowsTest)
#include "wrapped_rows_test.moc"
