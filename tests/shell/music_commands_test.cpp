// The music commands of the main window: what they ask of the music front end
// and in which order, with a recording front end and with the real player.
#include <QApplication>
#include <QTest>
#include <optional>
#include <vector>

#include "front_end.h"
#include "main_window.h"
#include "output.h"
#include "player_music.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"
#include "start_tune.h"

namespace {

// Records each call with the state of the Music > Enabled mark at that moment
// ("+" checked, "-" cleared, "?" before the window exists).
class RecordingMusic : public MusicFrontEnd {
 public:
  QStringList calls;
  const QAction* enabled = nullptr;
  bool PlayResourceSong(const char* name, const char* type) override {
    calls << QString("play %1 %2 %3").arg(name, type, Mark());
    return true;
  }
  void StopMusic() override { calls << "stop " + Mark(); }

 private:
  QString Mark() const {
    if (enabled == nullptr) return "?";
    return enabled->isChecked() ? "+" : "-";
  }
};

QAction* Item(TForm1& form, const QString& name) {
  if (name == "Enabled1") return &form.Enabled1;
  if (name == "xm11") return &form.xm11;
  if (name == "xm21") return &form.xm21;
  if (name == "xm31") return &form.xm31;
  if (name == "xm41") return &form.xm41;
  if (name == "xm51") return &form.xm51;
  return nullptr;
}

}  // namespace

class MusicCommandsTest : public QObject {
  Q_OBJECT

  std::optional<ScratchConfig> config_;

 private slots:
  // Each test starts without a settings file: tune 1, music on.
  void init() { QVERIFY(config_.emplace().IsValid()); }
  void cleanup() { config_.reset(); }

  // Menu items clicked in turn after start-up, the front-end calls they make
  // and the Enabled mark they leave.
  void CommandsCallTheFrontEndInOrder_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("checked");
    QTest::newRow("Enabled cleared") << QStringList{"Enabled1"} << QStringList{"stop -"} << false;
    QTest::newRow("Enabled twice while tune 2 plays")
        << QStringList{"xm21", "Enabled1", "Enabled1"}
        << QStringList{"stop +", "play MUSIC2 XMMOD +", "stop -", "play MUSIC1 XMMOD +"} << true;
    QTest::newRow("tune 3 after unchecking")
        << QStringList{"Enabled1", "xm31"} << QStringList{"stop -", "stop +", "play MUSIC3 XMMOD +"}
        << true;
    QTest::newRow("off and on after tune 4 starts tune 1")
        << QStringList{"xm41", "Enabled1", "Enabled1"}
        << QStringList{"stop +", "play MUSIC4 XMMOD +", "stop -", "play MUSIC1 XMMOD +"} << true;
    QTest::newRow("every tune") << QStringList{"xm11", "xm21", "xm31", "xm41", "xm51"}
                                << QStringList{"stop +", "play MUSIC1 XMMOD +",
                                               "stop +", "play MUSIC2 XMMOD +",
                                               "stop +", "play MUSIC3 XMMOD +",
                                               "stop +", "play MUSIC4 XMMOD +",
                                               "stop +", "play MUSIC5 XMMOD +"}
                                << true;
    QTest::newRow("a tune again is restarted")
        << QStringList{"xm51", "xm51"}
        << QStringList{"stop +", "play MUSIC5 XMMOD +", "stop +", "play MUSIC5 XMMOD +"} << true;
  }
  void CommandsCallTheFrontEndInOrder() {
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, calls);
    QFETCH(bool, checked);
    ScriptedDialogs dialogs;
    RecordingMusic music;
    TForm1 form(dialogs, &music);
    QVERIFY(StartUpTuneStarted(form));
    QCOMPARE(music.calls, QStringList{"play MUSIC1 XMMOD ?"});
    music.calls.clear();
    music.enabled = &form.Enabled1;
    for (const QString& click : clicks) Item(form, click)->trigger();
    QCOMPARE(music.calls, calls);
    QCOMPARE(form.Enabled1.isChecked(), checked);
  }

  // Without a music front end the items still flip the mark, and nothing
  // breaks.
  void CommandsWithoutMusic() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.Enabled1.trigger();
    QVERIFY(!form.Enabled1.isChecked());
    form.xm31.trigger();
    QVERIFY(form.Enabled1.isChecked());
  }

  // The real player through the window: tunes start and change, and
  // destroying the window stops the output and frees the song.
  void PlaysThroughThePlayer() {
    qputenv("SDL_AUDIODRIVER", "dummy");
    ScriptedDialogs dialogs;
    PlayerMusic music;
    {
      TForm1 form(dialogs, &music);
      QVERIFY(StartUpTuneStarted(form));
      QVERIFY(currentSong != nullptr);
      QCOMPARE(playingSong, currentSong);
      QVERIFY(outputRing != nullptr);
      form.xm21.trigger();
      QVERIFY(currentSong != nullptr);
      QCOMPARE(playingSong, currentSong);
      form.Enabled1.trigger();
      QVERIFY(currentSong == nullptr);
      QVERIFY(playingSong == nullptr);
      QVERIFY(music.PlayResourceSong("MUSIC5", "XMMOD"));
      // Dropped while a tune is current; that tune goes on.
      QVERIFY(music.PlayResourceSong("MUSIC1", "XMMOD"));
    }
    QVERIFY(currentSong == nullptr);
    QVERIFY(playingSong == nullptr);
    QVERIFY(outputRing == nullptr);
  }

  // A start that fails is silent and changes nothing else: no sound device,
  // or a module that is not there. The viewer works on.
  void FailedStartsAreSilent() {
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    ScriptedDialogs dialogs;
    PlayerMusic music;
    {
      TForm1 form(dialogs, &music);
      QVERIFY(StartUpTuneStarted(form));
      // The song loaded but could not be played: current and silent.
      QVERIFY(currentSong != nullptr);
      QVERIFY(outputRing == nullptr);
      QVERIFY(!music.PlayResourceSong("MUSIC2", "XMMOD"));
      form.xm31.trigger();
      QVERIFY(form.Enabled1.isChecked());
      QVERIFY(currentSong != nullptr);
      QVERIFY(outputRing == nullptr);
      form.Close1.trigger();
      QVERIFY(dialogs.errors.empty());
    }
    QVERIFY(currentSong == nullptr);
    qputenv("SDL_AUDIODRIVER", "dummy");
    QVERIFY(!music.PlayResourceSong("MUSIC9", "XMMOD"));
    QVERIFY(currentSong == nullptr);
    QVERIFY(!music.PlayResourceSong("MUSIC1", "NOTYPE"));
    QVERIFY(currentSong == nullptr);
  }
};

QTEST_MAIN(MusicCommandsTest)
#include "music_commands_test.moc"
