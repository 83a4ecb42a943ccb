// Code pages through ICU's converters: a byte that a code page cannot decode
// shows as U+FFFD and the text goes on, whatever the converter gives for it;
// only a real 0x1A byte is the end-of-file mark.
#include <QStringDecoder>
#include <QTest>

#include "decoded_lines.h"
#include "encoding_options.h"
#include "nfo_decoder.h"

namespace {

NfoText Decode(const QByteArray& bytes, const EncodingChoice& choice) {
  return DecodeNfo(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                   DecodeOptionsFor(choice));
}

// The bytes 0x80-0xFF that `codec` cannot decode between "abc" and "xyz":
// its converter gives one character for the byte, U+FFFD or U+001A, and the
// letters around it as they are.
QByteArray UndecodableBytes(const char* codec) {
  QByteArray bytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    QStringDecoder decoder(codec);
    QString text = decoder.decode(QByteArray("abc") + char(byte) + "xyz");
    text += decoder.decode(QByteArrayView("\n", 1));
    if (text == "abc\uFFFDxyz\n" || text == "abc\x1Axyz\n") bytes += char(byte);
  }
  return bytes;
}

}  // namespace

class CodePageTest : public QObject {
  Q_OBJECT

 private slots:
  void UndecodableBytesBecomeReplacementCharacters_data() {
    QTest::addColumn<int>("choice");
    for (size_t i = 0; i < kEncodingCount; ++i) {
      if (kEncodingChoices[i].codec != nullptr) {
        QTest::newRow(kEncodingChoices[i].caption) << static_cast<int>(i);
      }
    }
  }
  void UndecodableBytesBecomeReplacementCharacters() {
    QFETCH(int, choice);
    const EncodingChoice& page = kEncodingChoices[choice];
    if (!IsAvailable(page)) QSKIP("this ICU cannot decode the code page");
    const QByteArray undecodable = UndecodableBytes(page.codec);
    // ISO-8859-1 gives every byte a character: nothing to replace.
    if (QByteArray(page.codec) == "ISO-8859-1") QCOMPARE(undecodable, QByteArray());
    for (const char byte : undecodable) {
      const QByteArray bytes = QByteArray("abc") + byte + "xyz\r\nsecond line";
      QCOMPARE(DecodedLines(Decode(bytes, page)),
               (QStringList{QString("abc") + QChar(0xFFFD) + "xyz", "second line"}));
    }
    // The example the report gave: 0x80 in Shift_JIS.
    if (page.caption == QByteArray("Shift_JIS")) QVERIFY(undecodable.contains('\x80'));
    // A real 0x1A ends the text, also right after a character cut short.
    QCOMPARE(DecodedLines(Decode(Bytes("abc\x1A"
                                       "def\r\nmore"),
                                 page)),
             QStringList{"abc"});
    if (!undecodable.isEmpty()) {
      const QByteArray bytes = QByteArray("abc") + undecodable[0] + "\x1A" + "def";
      const QStringList lines = DecodedLines(Decode(bytes, page));
      QCOMPARE(lines.size(), 1);
      QVERIFY2(lines[0].startsWith("abc") && !lines[0].contains("def"), qPrintable(lines[0]));
    }
  }
};

QTEST_APPLESS_MAIN(CodePageTest)
#include "code_page_test.moc"
