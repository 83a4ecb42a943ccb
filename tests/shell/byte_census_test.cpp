// The one pass that counts a file's bytes before decoding, against a plain
// byte-by-byte count.
#include "byte_census.h"

#include <QTest>
#include <random>
#include <string>

namespace {

// What the census must find, one byte at a time.
ByteCensus CountPlainly(const std::string& text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  ByteCensus census;
  size_t size = text.find('\x1A');
  if (size == std::string::npos) size = text.size();
  census.end = data + size;
  census.firstHigh = census.end;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = data[i];
    census.carriageReturns += byte == '\r';
    census.lineFeeds += byte == '\n';
    census.tabs += byte == '\t';
    census.leadBytes += (byte & 0xC0) != 0x80;
    if (byte >= 0x80 && census.firstHigh == census.end) census.firstHigh = data + i;
    if (byte == 0x1B && i + 1 < size && data[i + 1] == '[') census.escapeBracket = true;
  }
  return census;
}

void CompareCensus(const std::string& text) {
  const ByteCensus expected = CountPlainly(text);
  const ByteCensus census =
      TakeByteCensus(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  QCOMPARE(census.end, expected.end);
  QCOMPARE(census.carriageReturns, expected.carriageReturns);
  QCOMPARE(census.lineFeeds, expected.lineFeeds);
  QCOMPARE(census.tabs, expected.tabs);
  QCOMPARE(census.leadBytes, expected.leadBytes);
  QCOMPARE(census.firstHigh, expected.firstHigh);
  QCOMPARE(census.escapeBracket, expected.escapeBracket);
}

}  // namespace

class ByteCensusTest : public QObject {
  Q_OBJECT

 private slots:
  // Each special byte at every place within and around a 16-byte block, in
  // texts of every length up to three blocks.
  void CountsAsPlainly_data() {
    QTest::addColumn<QByteArray>("special");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("tab") << QByteArray("\t");
    QTest::newRow("end-of-file mark") << QByteArray("x\x1A\n");
    QTest::newRow("ESC [") << QByteArray("\x1B[");
    QTest::newRow("ESC alone") << QByteArray("\x1B");
    QTest::newRow("UTF-8") << QByteArray("\xE2\x95\x91");
    QTest::newRow("high byte") << QByteArray("\xDB");
  }
  void CountsAsPlainly() {
    QFETCH(QByteArray, special);
    for (size_t size = 0; size <= 48; ++size) {
      for (size_t at = 0; at <= size; ++at) {
        std::string text(size, 'a');
        text.insert(at, special.toStdString());
        CompareCensus(text);
      }
    }
  }

  // Random bytes drawn from the ones the census looks at, in texts long
  // enough to fill the lane counters many times over.
  void CountsRandomBytesAsPlainly() {
    std::mt19937 random(7);
    const std::string alphabet = "\r\n\t\x1B[a\x80\xC3\xE2\xFF";
    for (const size_t size : {size_t{100}, size_t{5000}, size_t{70000}, size_t{(4 << 20) + 77}}) {
      std::string text(size, ' ');
      for (char& byte : text) byte = alphabet[random() % alphabet.size()];
      CompareCensus(text);
      text[size / 2] = '\x1A';
      CompareCensus(text);
    }
  }

  void ReportsAsItGoes() {
    const std::string text((size_t{9} << 20) + 5, 'a');
    std::vector<size_t> offsets;
    TakeByteCensus(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                   [&](size_t offset) { offsets.push_back(offset); });
    QCOMPARE(offsets, (std::vector<size_t>{size_t{4} << 20, size_t{8} << 20, text.size()}));
  }

  void FindsLineBreakOrTab() {
    for (size_t size = 0; size <= 40; ++size) {
      for (const char special : {'\r', '\n', '\t'}) {
        for (size_t at = 0; at <= size; ++at) {
          std::string text(size, 'x');
          if (at < size) text[at] = special;
          const auto* data = reinterpret_cast<const uint8_t*>(text.data());
          QCOMPARE(FindLineBreakOrTab(data, data + size), data + at);
        }
      }
    }
  }
};

QTEST_APPLESS_MAIN(ByteCensusTest)
#include "byte_census_test.moc"
