// Art played at modem speed in the text view, driven by a clock of the
// test's own: caught half-way the view shows part of the picture, Space shows
// the rest, Home plays it again, and the last frame is Instant's picture
// pixel for pixel.
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "art_player.h"
#include "nfo_decoder.h"
#include "nfo_view.h"

namespace {

constexpr int64_t kSecond = int64_t{1000} * 1000 * 1000;

QImage Picture(NfoView& view) {
  return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Art of our own: a coloured frame drawn, cleared and drawn again further
// down, so that the end differs from every moment before it.
std::string Art() {
  std::string art;
  for (int screen = 0; screen < 3; ++screen) {
    art += "\x1B[2J";
    for (int row = 1; row <= 20; ++row) {
      art += "\x1B[" + std::to_string(row + screen) + ";" + std::to_string(2 + screen) + "H";
      art +=
          "\x1B[1;3" + std::to_string(1 + (row + screen) % 7) + ";4" + std::to_string(screen) + "m";
      art += std::string(40, static_cast<char>(0xB0 + screen));
    }
  }
  return art + "\x1B[0m";
}

struct Fixture {
  QTemporaryDir dir;
  QString path;
  std::string bytes = Art();
  NfoText whole;
  Fixture() {
    path = dir.filePath("frames.ans");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), qint64(bytes.size()));
    file.close();
    whole = DecodeNfo(bytes);
  }
};

}  // namespace

class PlaybackWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void CaughtHalfWayThenTheWholePicture() {
    Fixture fixture;
    NfoView instant;
    instant.resize(700, 500);
    instant.SetText(fixture.whole);
    instant.show();
    const QImage expected = Picture(instant);

    NfoView view;
    view.resize(700, 500);
    view.show();
    int64_t now = 5 * kSecond;
    ArtPlayer player(view);
    player.SetClock([&now] { return now; });
    player.SetSpeed(9600);
    player.Show(NfoText(fixture.whole), [&fixture] { return fixture.bytes; });
    QVERIFY(player.Playing());
    QVERIFY(player.FrameInterval() >= 1 && player.FrameInterval() <= 1000);
    // Nothing yet: an empty screen.
    QCOMPARE(view.Text().CellCount(), size_t{0});

    // Half-way (960 bytes a second): the second screen is being drawn over a
    // clear, so part of the picture shows and it is not the last one.
    const int64_t whole = int64_t(fixture.bytes.size()) * 10 * kSecond / 9600;
    now += whole / 2;
    player.Step();
    QVERIFY(player.Playing());
    const QImage half = Picture(view);
    QVERIFY(view.Text().CellCount() > 0);
    QVERIFY(view.Text().CellCount() < fixture.whole.CellCount());
    QVERIFY(half != expected);

    // The rest at its time: Instant's picture, pixel for pixel.
    now += whole;
    QSignalSpy finished(&player, &ArtPlayer::Finished);
    player.Step();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!player.Playing());
    QCOMPARE(Picture(view), expected);
  }

  // Space (or End) shows the rest at once; Home plays it again from the
  // first byte; the timer draws the frames of its own accord.
  void KeysShowTheRestAndPlayAgain() {
    Fixture fixture;
    NfoView view;
    view.resize(700, 500);
    view.show();
    int64_t now = 0;
    ArtPlayer player(view);
    player.SetClock([&now] { return now; });
    player.SetSpeed(2400);
    player.Show(NfoText(fixture.whole), [&fixture] { return fixture.bytes; });
    now = kSecond;  // 240 bytes
    player.Step();
    QVERIFY(player.Playing());
    const size_t early = view.Text().CellCount();
    QVERIFY(early > 0);

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_End}) {
      QTest::keyClick(&view, key);
      QVERIFY(!player.Playing());
      QCOMPARE(view.Text().CellCount(), fixture.whole.CellCount());
      QTest::keyClick(&view, Qt::Key_Home);
      QVERIFY(player.Playing());
      QCOMPARE(view.Text().CellCount(), size_t{0});
    }
    // Real time: the frame timer brings the bytes that are due.
    now += kSecond;
    QTRY_VERIFY(view.Text().CellCount() > 0);

    // Instant shows the rest at once, and Home scrolls again.
    player.SetSpeed(0);
    QVERIFY(!player.Playing());
    QCOMPARE(view.Text().CellCount(), fixture.whole.CellCount());
  }

  // Plain text appears a line at a time, and the view follows the last.
  void PlainTextFollowsTheLastLine() {
    QTemporaryDir dir;
    std::string text;
    for (int line = 0; line < 200; ++line) text += "line " + std::to_string(line) + "\r\n";
    NfoView view;
    view.resize(400, 300);
    view.show();
    int64_t now = 0;
    ArtPlayer player(view);
    player.SetClock([&now] { return now; });
    player.SetSpeed(115200);
    player.Show(DecodeNfo(text), [] { return std::string(); });
    // 1152 bytes: lines 0-9 take 7 each, 10-99 8, 100 on 9, line ends
    // counted: 140 whole lines.
    now = kSecond / 10;
    player.Step();
    const size_t lines = view.Text().LineCount();
    QCOMPARE(lines, size_t{140});
    QVERIFY(view.TopRow() > 0);
    QVERIFY(view.TopRow() + view.VisibleRows() >= lines);
  }
};

QTEST_MAIN(PlaybackWindowTest)
#include "playback_window_test.moc"
