// Searching the decoded text: matches in a line, next and previous with
// wrap-around, no match, and searching in small slices.
#include "text_search.h"

#include <QTest>

#include "nfo_decoder.h"

Q_DECLARE_METATYPE(TextPosition)

namespace {

// Line 0 "Greetz to VORN and vorn", line 1 box art, line 2 "no Vorn here",
// line 3 empty, line 4 "ä Ä".
NfoText Fixture() {
  return DecodeNfo(
      std::string_view("Greetz to VORN and vorn\r\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"
                       "\r\nno Vorn here\r\n\r\n\xC3\xA4 \xC3\x84"));
}

QString Describe(const TextRange& match) {
  return QString("%1:%2-%3").arg(match.from.line).arg(match.from.offset).arg(match.to.offset);
}

// Runs a search to its end in slices of `budget` cells.
QString Run(const NfoText& text, const std::u16string& needle, TextPosition start, bool forward,
            size_t budget) {
  TextSearch search(text, needle, start, forward);
  int steps = 0;
  while (search.Step(text, budget) == TextSearch::State::Searching) {
    if (++steps > 10000) return "runs on";
  }
  return search.Current() == TextSearch::State::Found ? Describe(search.Match()) : "not found";
}

}  // namespace

class TextSearchTest : public QObject {
  Q_OBJECT

 private slots:
  void MatchesInALine() {
    const NfoText text = Fixture();
    const TextFinder finder(u"vOrN");
    QStringList found;
    for (const TextRange& match : finder.MatchesInLine(text, 0, 0, SIZE_MAX)) {
      found << Describe(match);
    }
    QCOMPARE(found, QStringList({"0:10-14", "0:19-23"}));
    // Only those that start in the cells asked for.
    QCOMPARE(finder.MatchesInLine(text, 0, 11, 20).size(), size_t{1});
    QCOMPARE(TextFinder(u"\u00C4").MatchesInLine(text, 4, 0, SIZE_MAX).size(), size_t{2});
    QCOMPARE(TextFinder(u"\u2550\u2557").MatchesInLine(text, 1, 0, SIZE_MAX).size(), size_t{1});
  }

  void FindsNextAndPrevious_data() {
    QTest::addColumn<QString>("needle");
    QTest::addColumn<TextPosition>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("found");
    QTest::newRow("first") << "vorn" << TextPosition{0, 0} << true << "0:10-14";
    QTest::newRow("at the start") << "vorn" << TextPosition{0, 10} << true << "0:10-14";
    QTest::newRow("next") << "vorn" << TextPosition{0, 11} << true << "0:19-23";
    QTest::newRow("next line") << "vorn" << TextPosition{0, 20} << true << "2:3-7";
    QTest::newRow("wraps to the top") << "vorn" << TextPosition{2, 4} << true << "0:10-14";
    QTest::newRow("previous") << "vorn" << TextPosition{2, 3} << false << "0:19-23";
    QTest::newRow("previous on the line") << "vorn" << TextPosition{0, 19} << false << "0:10-14";
    QTest::newRow("wraps to the bottom") << "vorn" << TextPosition{0, 10} << false << "2:3-7";
    QTest::newRow("the only match, forward") << "here" << TextPosition{2, 9} << true << "2:8-12";
    QTest::newRow("the only match, backward") << "here" << TextPosition{2, 8} << false << "2:8-12";
    QTest::newRow("box art") << "\u2554\u2550" << TextPosition{3, 0} << true << "1:0-2";
    QTest::newRow("no match") << "zzz" << TextPosition{2, 5} << true << "not found";
    QTest::newRow("no match, backward") << "zzz" << TextPosition{2, 5} << false << "not found";
    QTest::newRow("across lines is no match")
        << "vornno" << TextPosition{0, 0} << true << "not found";
    QTest::newRow("empty needle") << "" << TextPosition{0, 0} << true << "not found";
  }
  void FindsNextAndPrevious() {
    QFETCH(QString, needle);
    QFETCH(TextPosition, start);
    QFETCH(bool, forward);
    QFETCH(QString, found);
    const NfoText text = Fixture();
    // Whole at once, and in slices of a single cell: the same answer.
    QCOMPARE(Run(text, needle.toStdU16String(), start, forward, 1 << 20), found);
    QCOMPARE(Run(text, needle.toStdU16String(), start, forward, 1), found);
  }

  // A match that starts in one slice and ends in the next is found whole.
  void FindsAMatchAcrossSlices() {
    const NfoText text = DecodeNfo(std::string(5000, '.') + "needle" + std::string(5000, '.'));
    for (size_t budget : {7, 100, 4999, 5003}) {
      QCOMPARE(Run(text, u"NEEDLE", {0, 0}, true, budget), QString("0:5000-5006"));
      QCOMPARE(Run(text, u"NEEDLE", {0, 9000}, false, budget), QString("0:5000-5006"));
    }
  }
};

QTEST_GUILESS_MAIN(TextSearchTest)
#include "text_search_test.moc"
