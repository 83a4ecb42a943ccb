// Users' modules in the main window: Music > Play File…, File > Open and the
// command line play a module in full through the real player; the Music
// menu names it; Next Module goes through the modules of its folder; Stop
// and the tunes end it. Reading happens away from the window's thread, and a
// file that is no module is said in the status line while the music goes on.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>

#include "front_end.h"
#include "full_effects_module.h"
#include "main_window.h"
#include "output.h"
#include "player_music.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"
#include "start_tune.h"

namespace {

// The player's front end, with each module file's reading held until the
// test opens the gate.
class GatedMusic : public MusicFrontEnd {
 public:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
  };
  void Close() { gate_->open = false; }
  void Open() {
    {
      const std::lock_guard<std::mutex> lock(gate_->mutex);
      gate_->open = true;
    }
    gate_->changed.notify_all();
  }

  bool PlayResourceSong(const char* name, const char* type) override {
    return player_.PlayResourceSong(name, type);
  }
  void StopMusic() override { player_.StopMusic(); }
  std::vector<std::string> ModuleSuffixes() const override { return player_.ModuleSuffixes(); }
  bool IsModuleFile(const std::string& path) const override { return player_.IsModuleFile(path); }
  ModuleFileReader FileReader() const override {
    return [gate = gate_, read = player_.FileReader()](const std::string& path) {
      std::unique_lock<std::mutex> lock(gate->mutex);
      gate->changed.wait(lock, [&gate] { return gate->open; });
      lock.unlock();
      return read(path);
    };
  }
  bool PlayModule(const std::shared_ptr<PreparedModule>& module) override {
    return player_.PlayModule(module);
  }

 private:
  PlayerMusic player_;
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// The module of our own with another title in its header (bytes 17 to 36).
std::vector<uint8_t> TitledModule(const char* title) {
  std::vector<uint8_t> bytes = FullEffectsModule();
  std::fill(bytes.begin() + 17, bytes.begin() + 37, uint8_t{' '});
  std::copy(title, title + std::strlen(title), bytes.begin() + 17);
  return bytes;
}

void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

bool ModulePlays(const TForm1& form, const QString& title) {
  return QTest::qWaitFor(
      [&] {
        return playingSource != nullptr && playingSong == nullptr && form.NowPlaying1.isVisible() &&
               form.NowPlaying1.text() == "Playing: " + title;
      },
      10000);
}

}  // namespace

class ModuleCommandsTest : public QObject {
  Q_OBJECT

  std::optional<ScratchConfig> config_;
  QTemporaryDir folder_;

  QString Path(const QString& name) const { return folder_.filePath(name); }

 private slots:
  void initTestCase() {
    qputenv("SDL_AUDIODRIVER", "dummy");
    QVERIFY(folder_.isValid());
    WriteFile(Path("a.xm"), TitledModule("first module"));
    WriteFile(Path("b.mod"), std::vector<uint8_t>(3000, 0x42));  // no module
    WriteFile(Path("c.XM"), TitledModule("second module"));
    WriteFile(Path("notes.nfo"), {'h', 'i', '\r', '\n'});
  }
  void init() { QVERIFY(config_.emplace().IsValid()); }
  void cleanup() { config_.reset(); }

  void PlayFileReadsAwayFromTheWindowAndNextModuleGoesRoundTheFolder() {
    ScriptedDialogs dialogs;
    GatedMusic music;
    TForm1 form(dialogs, &music);
    QVERIFY(StartUpTuneStarted(form));
    QVERIFY(currentSong != nullptr);
    QVERIFY(!form.NowPlaying1.isVisible());
    QVERIFY(!form.NextModule1.isEnabled());

    // The dialog offers the formats libopenmpt reads, in both cases.
    music.Close();
    dialogs.fileAnswers = {Path("a.xm")};
    form.PlayFile1.trigger();
    QCOMPARE(dialogs.fileQuestions.size(), size_t{1});
    const QStringList& filters = dialogs.fileQuestions[0].filters;
    QCOMPARE(filters.size(), 2);
    QVERIFY(filters[0].startsWith("Modules (*.") && filters[0].endsWith(")"));
    for (const char* pattern : {"*.xm", "*.XM", "*.s3m", "*.it", "*.IT"}) {
      QVERIFY2(filters[0].contains(QString(" ") + pattern + " "), pattern);
    }
    QCOMPARE(filters[1], "All Filez (*)");

    // While the file is being read the window works on, and the tune plays.
    form.Zoom1.menuAction()->trigger();
    QTest::qWait(100);
    QVERIFY(currentSong != nullptr);
    QVERIFY(!form.NowPlaying1.isVisible());
    music.Open();
    QVERIFY(ModulePlays(form, "first module"));
    QVERIFY(currentSong == nullptr);
    QVERIFY(IsMusicPlaying());
    QVERIFY(form.Enabled1.isChecked());
    QVERIFY(form.NextModule1.isEnabled());

    // b.mod is no module: said in the status line, and a.xm plays on.
    const MusicSource* first = playingSource;
    form.NextModule1.trigger();
    QVERIFY(QTest::qWaitFor(
        [&] { return form.StatusPanel.text().startsWith("Cannot play b.mod: "); }, 10000));
    QCOMPARE(playingSource, first);
    QCOMPARE(form.NowPlaying1.text(), "Playing: first module");
    QVERIFY(dialogs.errors.empty());

    form.NextModule1.trigger();
    QVERIFY(ModulePlays(form, "second module"));
    // Round the folder to the first (the text file is no module).
    form.NextModule1.trigger();
    QVERIFY(ModulePlays(form, "first module"));

    // Stop ends it as clearing Enabled does; a tune afterwards plays as ever.
    form.StopMusic1.trigger();
    QVERIFY(playingSource == nullptr);
    QVERIFY(!IsMusicPlaying());
    QVERIFY(!form.Enabled1.isChecked());
    QVERIFY(!form.NowPlaying1.isVisible());
    form.xm21.trigger();
    QVERIFY(currentSong != nullptr);
    QCOMPARE(playingSong, currentSong);
    QVERIFY(!form.NowPlaying1.isVisible());
  }

  // A tune chosen while a module is still being read wins: the module's
  // reading is dropped when it comes.
  void ATuneChosenMeanwhileWins() {
    ScriptedDialogs dialogs;
    GatedMusic music;
    TForm1 form(dialogs, &music);
    QVERIFY(StartUpTuneStarted(form));
    music.Close();
    dialogs.fileAnswers = {Path("a.xm")};
    form.PlayFile1.trigger();
    form.xm31.trigger();
    music.Open();
    QTest::qWait(500);
    QVERIFY(currentSong != nullptr);
    QCOMPARE(playingSong, currentSong);
    QVERIFY(!form.NowPlaying1.isVisible());
  }

  // A module named on the command line plays in place of the start-up tune,
  // and the view shows what it shows when no file is named.
  void CommandLineModulePlaysInPlaceOfTheTune() {
    ScriptedDialogs dialogs;
    PlayerMusic music;
    TForm1 form(dialogs, &music, Path("c.XM").toStdString());
    form.show();
    QVERIFY(!form.StartTunePending());
    QVERIFY(ModulePlays(form, "second module"));
    QVERIFY(currentSong == nullptr);
    QVERIFY(!form.windowTitle().contains("c.XM"));
    QVERIFY(dialogs.errors.empty());
  }

  // A module's name is bytes: one that is not UTF-8 plays itself, never the
  // file its name would read as once decoded (U+FFFD's bytes).
  void CommandLineModuleKeepsTheBytesOfItsName() {
    const std::string folder = folder_.path().toStdString();
    const std::string real = folder + "/\xff.xm";
    const std::string decoy = folder + "/\xef\xbf\xbd.xm";
    const auto write = [](const std::string& path, const std::vector<uint8_t>& bytes) {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    };
    write(real, TitledModule("real module"));
    write(decoy, TitledModule("decoy module"));
    ScriptedDialogs dialogs;
    PlayerMusic music;
    TForm1 form(dialogs, &music, real);
    form.show();
    QVERIFY(ModulePlays(form, "real module"));
    std::remove(real.c_str());
    std::remove(decoy.c_str());
  }

  // File > Open of a module plays it; the shown file stays, and so does the
  // dialog's file.
  void OpenOfAModulePlaysIt() {
    ScriptedDialogs dialogs;
    PlayerMusic music;
    TForm1 form(dialogs, &music, Path("notes.nfo").toStdString());
    QVERIFY(StartUpTuneStarted(form));
    const QString caption = form.windowTitle();
    dialogs.fileAnswers = {Path("a.xm")};
    form.Open2.trigger();
    QVERIFY(ModulePlays(form, "first module"));
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(form.OpenDialog1.FileName, Path("notes.nfo"));
    QVERIFY(dialogs.errors.empty());
  }

  // Without a sound device the module is current and silent, as a tune is.
  void WithoutASoundDeviceTheModuleIsSilent() {
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    ScriptedDialogs dialogs;
    PlayerMusic music;
    TForm1 form(dialogs, &music);
    dialogs.fileAnswers = {Path("a.xm")};
    form.PlayFile1.trigger();
    QVERIFY(QTest::qWaitFor([&] { return form.NowPlaying1.isVisible(); }, 10000));
    QVERIFY(!IsMusicPlaying());
    QVERIFY(form.NoSound1.isVisible());
    qputenv("SDL_AUDIODRIVER", "dummy");
  }
};

QTEST_MAIN(ModuleCommandsTest)
#include "module_commands_test.moc"
