// Auto's choice of a double-byte code page: Chinese and Japanese text in
// GBK, Big5 and Shift_JIS is found; code page 437 art never is, whether box
// frames, shading, block logos, accented text or a file of a few bytes.
#include "cjk_detection.h"

#include <QFile>
#include <QTest>
#include <random>
#include <string>

#include "ansi_art.h"
#include "icu_encoding.h"

namespace {

std::string Hex(const char* hex) { return QByteArray::fromHex(hex).toStdString(); }

// A release note as groups draw them: a block logo over a double frame with
// text inside, in code page 437.
std::string BlockLogoNfo(unsigned seed) {
  std::mt19937 random(seed);
  const char blocks[] = "\xDB\xDC\xDF\xDD\xDE\xB0\xB1\xB2  ";
  std::string text;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 78; ++column) text += blocks[random() % (sizeof blocks - 1)];
    text += "\r\n";
  }
  text += "\xC9" + std::string(76, '\xCD') + "\xBB\r\n";
  for (const char* line :
       {"  Release ....: Some.Tool.v1.0", "  Cracker ....: Team", "  Size .......: 3 x 1.44"}) {
    text +=
        "\xBA" + std::string(line) + std::string(76 - std::string(line).size(), ' ') + "\xBA\r\n";
  }
  text += "\xC8" + std::string(76, '\xCD') + "\xBC\r\n";
  return text;
}

}  // namespace

class CjkDetectionTest : public QObject {
  Q_OBJECT

 private slots:
  void Detects_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    const auto row = [](const char* name, const std::string& bytes, CjkCodePage page) {
      QTest::newRow(name) << QByteArray::fromStdString(bytes) << static_cast<int>(page);
    };
    row("GBK",
        Hex("d5e2cac7d2bbb8f6d6d0cec4cec4b1becec4bcfea3acd3c3d3dab2e2cad4b1e0c2ebbcecb2e2a1a3b7a2b2"
            "bc"
            "d7e9b5c4cbb5c3f7cec4bcfecda8b3a3b0fcbaacb0e6b1bed0c5cfa2a1a2b0b2d7b0cbb5c3f7bacdd6c2d0"
            "bb"
            "a1a30d0ac7ebd4c4b6c1d2d4cfc2c4dac8dda1a30d0a"),
        CjkCodePage::Gbk);
    row("Big5",
        Hex("b36fac4fa440add3a4a4a4e5a4e5a5bba4e5a5f3a141a5cea9f3b4fab8d5bd73bd58c0cbb4faa143b56fa5"
            "ac"
            "b2d5aababba1a9faa4e5a5f3b371b160a55da774aaa9a5bbb8eab054a142a677b8cbbba1a9faa94dad50c1"
            "c2"
            "a1430d0abdd0be5cc5aaa548a455a4baae65a1430d0a"),
        CjkCodePage::Big5);
    row("Shift_JIS",
        Hex("82b182ea82cd93fa967b8cea82cc8365834c83588367837483408343838b82c582b7814283478393835281"
            "5b"
            "836683428393834f82cc8c9f8f6f82f083658358836782b582dc82b78142838a838a815b8358834f838b81"
            "5b"
            "837682cc90e096be837483408343838b82c982cd8141836f815b8357838783938fee95f182c68343839383"
            "58"
            "8367815b838b8ee88f8782aa8adc82dc82ea82c482a282dc82b781420d0a"),
        CjkCodePage::ShiftJis);
    row("box frame",
        "\xC9" + std::string(40, '\xCD') + "\xBB\r\n\xBA  Release Info" + std::string(26, ' ') +
            "\xBA\r\n\xC8" + std::string(40, '\xCD') + "\xBC\r\n",
        CjkCodePage::None);
    std::string shading;
    for (int i = 0; i < 8; ++i)
      shading += std::string(20, '\xB0') + std::string(20, '\xB1') + std::string(20, '\xB2') +
                 std::string(18, '\xDB') + "\r\n";
    row("shading", shading, CjkCodePage::None);
    for (unsigned seed : {1u, 2u, 3u}) {
      row(qPrintable(QString("block logo %1").arg(seed)), BlockLogoNfo(seed), CjkCodePage::None);
    }
    row("accented text",
        "Caf\x82 cr\x8A"
        "me br\x81l\x82"
        "e, na\x8B"
        "ve r\x82sum\x82, se\xA4or, Stra\xE1"
        "e, "
        "M\xA3nchen, \x85 bient\x93t, gar\x87on\r\n",
        CjkCodePage::None);
    row("two box bytes", "\xCD\xCD", CjkCodePage::None);
    row("one block line", "\xDB\xDB\xDB\xDB\r\n", CjkCodePage::None);
    row("one high byte", "\xB0", CjkCodePage::None);
    // A few Chinese characters are too few to be sure: they stay code page 437.
    row("two GBK characters", Hex("d6d0cec4"), CjkCodePage::None);
    row("empty", "", CjkCodePage::None);

    // Short texts, too short for ICU's detector, by the rule of common
    // characters: sentences of our own, encoded by ICU.
    const std::string gbkLine = EncodedWithIcu(
        "GBK",
        "最新软件下载请访问：http://www.example-soft.com.cn/download/index-2026-12.html\r\n");
    QCOMPARE(gbkLine.size(), size_t{80});
    row("short GBK: nine characters and an address", gbkLine, CjkCodePage::Gbk);
    row("short GBK: a sentence", EncodedWithIcu("GBK", "今天天气很好，我们去公园。\r\n"),
        CjkCodePage::Gbk);
    row("short GBK: a release line",
        EncodedWithIcu("GBK", "Some.Tool.v1.0 汉化版 发布组：ABC 免费下载\r\n"), CjkCodePage::Gbk);
    row("short Big5: a greeting", EncodedWithIcu("Big5", "歡迎光臨本站，請多指教。\r\n"),
        CjkCodePage::Big5);
    row("short Big5: an address",
        EncodedWithIcu("Big5", "最新軟體下載請到 http://www.example.com.tw/\r\n"),
        CjkCodePage::Big5);
    row("short Shift_JIS: a sentence", EncodedWithIcu("Shift_JIS", "今日はいい天気ですね。\r\n"),
        CjkCodePage::ShiftJis);
    row("short Shift_JIS: an address",
        EncodedWithIcu("Shift_JIS", "ダウンロードはこちら http://www.example.jp/\r\n"),
        CjkCodePage::ShiftJis);
    // Short code page 437 art whose bytes pair up into valid GBK and Big5
    // characters, some of them common ones (\xC4\xC4 is GBK's 哪, \xBA\xBA
    // its 汉, \xB1\xB1 its 北): never CJK.
    row("short single frame",
        "\xDA\xC4\xC4\xC4\xC4\xBF\r\n\xB3"
        "ab  \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xD9\r\n",
        CjkCodePage::None);
    row("short double frame", "\xC9\xCD\xCD\xBB\xBA\xBA\xC8\xCD\xCD\xBC", CjkCodePage::None);
    row("short shading", "\xB0\xB1\xB2\xDB\xB0\xB1\xB2\xDB\xB1\xB1\xB2\xB2\r\n", CjkCodePage::None);
    row("short half blocks", "\xDF\xDC\xDF\xDC logo \xDC\xDF\xDC\xDF", CjkCodePage::None);
    row("short accented text", "Caf\x82 cr\x8Ame, \x85 bient\x93t\r\n", CjkCodePage::None);
    row("accented words that pair up", "\x8A\x82\x87\x88\x93\x94\x81\xA4", CjkCodePage::None);
    // Our own ANSI art (the benches' pieces), escape codes and all.
    for (const AnsiArt& art : OwnAnsiArt()) {
      row(qPrintable("ANSI art " + QString::fromStdString(art.name)), art.bytes, CjkCodePage::None);
    }
    QFile sample(VORN_SAMPLE_NFO);
    if (sample.open(QIODevice::ReadOnly))
      row("vorn.nfo", sample.readAll().toStdString(), CjkCodePage::None);
  }

  void Detects() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QCOMPARE(static_cast<int>(DetectCjkCodePage(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                static_cast<size_t>(bytes.size()))),
             expected);
  }

  void NamesAsTheMenu() {
    QCOMPARE(CjkCodePageName(CjkCodePage::Gbk), "GBK");
    QCOMPARE(CjkCodePageName(CjkCodePage::Big5), "Big5");
    QCOMPARE(CjkCodePageName(CjkCodePage::ShiftJis), "Shift_JIS");
    QVERIFY(CjkCodePageName(CjkCodePage::None) == nullptr);
  }
};

QTEST_MAIN(CjkDetectionTest)
#include "cjk_detection_test.moc"
