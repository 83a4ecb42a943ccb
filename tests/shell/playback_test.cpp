// Art played at modem speed: the clock that says how many bytes have arrived,
// driven by a clock of the test's own, and the playback that draws them.
#include <QTest>
#include <string>

#include "ansi_art.h"
#include "art_playback.h"
#include "blink_phase.h"
#include "decoded_lines.h"
#include "nfo_decoder.h"
#include "playback_clock.h"

namespace {

constexpr qint64 kMs = 1000 * 1000;
constexpr qint64 kSecond = 1000 * kMs;

bool SameText(const NfoText& a, const NfoText& b) {
  if (a.LineCount() != b.LineCount() || a.lineStarts != b.lineStarts) return false;
  for (size_t cell = 0; cell < a.CellCount(); ++cell) {
    if (a.CellAt(cell) != b.CellAt(cell) || a.ColoursAt(cell) != b.ColoursAt(cell)) return false;
  }
  return true;
}

}  // namespace

class PlaybackTest : public QObject {
  Q_OBJECT

 private slots:
  // Ten bits a byte: at 2400 bps 240 bytes a second, at 115200 11520.
  void BytesDueFollowTheSpeed_data() {
    QTest::addColumn<uint>("baud");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<qulonglong>("due");
    QTest::newRow("2400 at the start") << 2400u << qint64{0} << 0ull;
    QTest::newRow("2400 before the first byte") << 2400u << qint64{4 * kMs} << 0ull;
    QTest::newRow("2400 at the first byte") << 2400u << qint64{4167} * 1000 << 1ull;
    QTest::newRow("2400 a second") << 2400u << kSecond << 240ull;
    QTest::newRow("9600 half a second") << 9600u << kSecond / 2 << 480ull;
    QTest::newRow("115200 a second") << 115200u << kSecond << 11520ull;
    QTest::newRow("115200 a frame of 60 Hz") << 115200u << qint64{16667} * 1000 << 192ull;
    QTest::newRow("57600 ten minutes") << 57600u << 600 * kSecond << 3456000ull;
    QTest::newRow("past the end") << 2400u << 100000 * kSecond << 5000000ull;
    QTest::newRow("instant") << 0u << qint64{0} << 5000000ull;
  }
  void BytesDueFollowTheSpeed() {
    QFETCH(uint, baud);
    QFETCH(qint64, elapsed);
    QFETCH(qulonglong, due);
    const int64_t start = 123 * kSecond;
    const PlaybackClock clock(baud, 5000000, start);
    QCOMPARE(clock.BytesDue(start + elapsed), size_t{due});
    QCOMPARE(clock.BytesDue(start - kSecond), baud == 0 ? size_t{5000000} : size_t{0});
  }

  // The next arrival is the first moment at which one byte more is due.
  void NextArrivalIsWhenTheNextByteComes() {
    const PlaybackClock clock(14400, 1000, 0);
    int64_t now = 0;
    for (size_t byte = 1; byte <= 20; ++byte) {
      const int64_t next = clock.NextArrival(now);
      QCOMPARE(clock.BytesDue(next), byte);
      QCOMPARE(clock.BytesDue(next - 1), byte - 1);
      now = next;
    }
    QCOMPARE(clock.NextArrival(kSecond * 10), kSecond * 10);
  }

  // While paused no byte arrives; afterwards the bytes go on from there.
  void PausesStopTheBytes() {
    PlaybackClock clock(2400, 10000, 0);
    clock.Pause(kSecond);
    QVERIFY(clock.Paused());
    QCOMPARE(clock.BytesDue(5 * kSecond), size_t{240});
    clock.Pause(6 * kSecond);  // a second pause changes nothing
    clock.Resume(10 * kSecond);
    QCOMPARE(clock.BytesDue(10 * kSecond), size_t{240});
    QCOMPARE(clock.BytesDue(11 * kSecond), size_t{480});
    clock.Resume(12 * kSecond);  // nor a second resume
    QCOMPARE(clock.BytesDue(12 * kSecond), size_t{720});
  }

  // Space or End: all at once; Home: again from the first byte.
  void ShowAllAndRestart() {
    PlaybackClock clock(9600, 5000, 0);
    QVERIFY(!clock.Done(kSecond));
    clock.ShowAll();
    QVERIFY(clock.Done(kSecond));
    QCOMPARE(clock.BytesDue(kSecond), size_t{5000});
    clock.Restart(2 * kSecond);
    QCOMPARE(clock.BytesDue(2 * kSecond), size_t{0});
    QCOMPARE(clock.BytesDue(3 * kSecond), size_t{960});
    clock.Pause(3 * kSecond);
    clock.Restart(4 * kSecond);  // Home while paused plays from there
    QVERIFY(!clock.Paused());
    QCOMPARE(clock.BytesDue(5 * kSecond), size_t{960});
  }

  void OnlyTheOfferedSpeeds() {
    for (const uint32_t baud : {0u, 2400u, 9600u, 14400u, 28800u, 38400u, 57600u, 115200u}) {
      QVERIFY(IsPlaybackSpeed(baud));
    }
    for (const uint32_t baud : {1u, 300u, 1200u, 19200u, 33600u, 56000u, 230400u}) {
      QVERIFY(!IsPlaybackSpeed(baud));
    }
  }

  // Part of the way, the screen shows what the bytes so far drew: the cursor
  // moves, the clear and the redraw, as they happen.
  void AnsiArtIsDrawnAsItArrives() {
    const std::string art = "first\r\nsecond\x1B[2Jover\x1B[3;5Hthere\x1B[1;1HO";
    const NfoText whole = DecodeNfo(art);
    ArtPlayback playback(whole, ArtBytesOf(whole, art));
    QCOMPARE(playback.Total(), art.size());
    struct Step {
      size_t due;
      QStringList lines;
      size_t cursor;
    };
    const Step steps[] = {
        {3, {"fir"}, 0},
        {13, {"first", "second"}, 1},
        {17, {""}, 0},  // the clear: an empty screen, the cursor home
        {21, {"over"}, 0},
        {33, {"over", "", "    there"}, 2},
        {art.size(), {"Over", "", "    there"}, 0},
    };
    for (const Step& step : steps) {
      QVERIFY(playback.Reach(step.due));
      QCOMPARE(DecodedLines(playback.Frame()), step.lines);
      QCOMPARE(playback.CursorLine(), step.cursor);
    }
    QVERIFY(playback.Done());
    QVERIFY(!playback.Reach(art.size() + 10));
    // Home: again from the start.
    QVERIFY(playback.Reach(3));
    QCOMPARE(DecodedLines(playback.Frame()), QStringList{"fir"});
  }

  // Played to the end a byte or a few at a time, every piece of our own art
  // ends as the whole file draws it, colours included.
  void PlayedArtEndsAsTheWholeFile() {
    for (const AnsiArt& art : OwnAnsiArt()) {
      const NfoText whole = DecodeNfo(art.bytes);
      ArtPlayback playback(whole, ArtBytesOf(whole, art.bytes));
      for (size_t due = 0; !playback.Done(); due += 37) playback.Reach(due);
      const NfoText last = playback.Frame();
      // The screen's rows are the lines; only the cursor's empty rows below
      // the last one written may add to them.
      QVERIFY2(last.LineCount() >= whole.LineCount(), art.name.c_str());
      for (size_t line = 0; line < whole.LineCount(); ++line) {
        QCOMPARE(last.LineLength(line), whole.LineLength(line));
        for (size_t cell = 0; cell < whole.LineLength(line); ++cell) {
          const size_t at = whole.lineStarts[line] + cell;
          QCOMPARE(last.CellAt(at), whole.CellAt(at));
          QVERIFY(last.ColoursAt(at) == whole.ColoursAt(at));
        }
      }
    }
  }

  // The art's own bytes: without the byte order mark and the SAUCE record;
  // a code page's art appears a line at a time instead.
  void ArtBytesLeaveOutMarkAndRecord() {
    const std::string art = "\xEF\xBB\xBF\x1B[31mred";
    const NfoText utf8 = DecodeNfo(art);
    QCOMPARE(utf8.encodingName, std::string("UTF-8 with BOM"));
    const auto bytes = ArtBytesOf(utf8, art);
    QVERIFY(bytes);
    QCOMPARE(bytes->bytes, std::string_view(art).substr(3));
    QCOMPARE(int(bytes->kind), int(AnsiBytes::Utf8));
    QVERIFY(!ArtBytesOf(DecodeNfo("plain"), "plain"));
    NfoText codePage = utf8;
    codePage.encodingName = "GBK";
    QVERIFY(!ArtBytesOf(codePage, art));
  }

  // Blink: shown for 16 frames of 70 Hz, hidden for 16, from the start.
  void BlinkPhaseFollowsTheClock() {
    const std::pair<int64_t, bool> moments[] = {
        {0, false},           {228 * kMs, false},
        {229 * kMs, true},    {457 * kMs, true},
        {458 * kMs, false},   {kSecond, false},
        {10 * kSecond, true}, {10 * kSecond + 100 * kMs, false}};
    for (const auto& [now, hidden] : moments) QCOMPARE(BlinkHidden(now), hidden);
  }

  // Without iCE colours, SGR 5 makes cells blink, 25 ends it, and the
  // playback's frames keep the flag; with iCE, no cell blinks.
  void BlinkingCellsAreKept() {
    const std::string art = "a\x1B[5mbc\x1B[25md\r\n\x1B[5;31mX\x1B[2;1Hy";
    const NfoText whole = DecodeNfo(art);
    QCOMPARE(DecodedLines(whole), (QStringList{"abcd", "y"}));
    const bool expected[] = {false, true, true, false, true};  // y blinks too
    for (size_t cell = 0; cell < 5; ++cell) QCOMPARE(whole.Blinks(cell), expected[cell]);
    ArtPlayback playback(whole, ArtBytesOf(whole, art));
    playback.Reach(art.size() - 7);  // X written, not yet y over it
    const NfoText frame = playback.Frame();
    QCOMPARE(DecodedLines(frame), (QStringList{"abcd", "X"}));
    QVERIFY(frame.Blinks(1) && frame.Blinks(4) && !frame.Blinks(0));
    QByteArray ice = QByteArray::fromStdString(art);
    ice += SauceBytes("t", "a", "g", 0, 1, 1);
    ice[ice.size() - 128 + 105] = 1;  // the iCE colours flag
    const NfoText iceText = DecodeNfo(ice.toStdString());
    QVERIFY(iceText.blinkCells.empty());
  }

  // Plain text appears a line at a time: a line once its cells and its line
  // end have arrived.
  void PlainTextAppearsLineByLine() {
    const NfoText whole = DecodeNfo("one\r\ntwo\nthree");
    ArtPlayback playback(whole, ArtBytesOf(whole, "one\r\ntwo\nthree"));
    QCOMPARE(playback.Total(), size_t{4 + 4 + 6});
    const std::pair<size_t, QStringList> steps[] = {
        {3, {""}}, {4, {"one"}}, {7, {"one"}}, {8, {"one", "two"}}, {14, {"one", "two", "three"}}};
    for (const auto& [due, lines] : steps) {
      playback.Reach(due);
      QCOMPARE(DecodedLines(playback.Frame()), lines);
    }
    QVERIFY(SameText(playback.Frame(), whole));
    QCOMPARE(playback.CursorLine(), size_t{2});
  }
};

QTEST_GUILESS_MAIN(PlaybackTest)
#include "playback_test.moc"
