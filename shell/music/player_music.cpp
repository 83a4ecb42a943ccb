/*
 * Adapts the player's global music calls to the MusicFrontEnd interface. Resource songs, stopping
 * and module suffixes pass straight through to the player. The reader wraps each module file's
 * source in a PreparedModule, and PlayModule later hands that source to the player's output.
 */
#include "player_music.h"

#include "front_end.h"
#include "module_file.h"

// The source a module file gave, until it is played.
class PreparedModule {
 public:
  explicit PreparedModule(std::unique_ptr<ModuleSource> source) : source(std::move(source)) {}
  std::unique_ptr<ModuleSource> source;
};

PlayerMusic::~PlayerMusic() { ::StopMusic(); }

bool PlayerMusic::PlayResourceSong(const char* name, const char* type) {
  ::PlayResourceSong(name, type);
  // Success is read back from the player after the call, not taken from the call itself.
  return ::IsMusicPlaying();
}

void PlayerMusic::StopMusic() { ::StopMusic(); }

std::vector<std::string> PlayerMusic::ModuleSuffixes() const { return ::ModuleSuffixes(); }

bool PlayerMusic::IsModuleFile(const std::string& path) const { return HasModuleSuffix(path); }

ModuleFileReader PlayerMusic::FileReader() const {
  return [](const std::string& path) {
    ModuleFile file = ReadModuleFile(path, MusicFrameRate());
    ModuleReading reading;
    // When no source could be made, reading.module stays null; the title and the error are passed
    // on either way.
    if (file.source != nullptr) {
      reading.module = std::make_shared<PreparedModule>(std::move(file.source));
    }
    reading.title = std::move(file.title);
    reading.error = std::move(file.error);
    return reading;
  };
}

bool PlayerMusic::PlayModule(const std::shared_ptr<PreparedModule>& module) {
  ::StopMusic();
  if (module == nullptr || module->source == nullptr) return false;
  ::PlayMusicSource(std::move(module->source));
  return ::IsMusicPlaying();
}
