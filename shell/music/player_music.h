// The main window's music front end over the module player: tunes are the
// player's embedded modules, started and stopped through its calls; users'
// modules are read by libopenmpt and played through the player's output as
// music sources.
#pragma once

#include "music_front_end.h"

class PlayerMusic final : public MusicFrontEnd {
 public:
  PlayerMusic() = default;
  PlayerMusic(const PlayerMusic&) = delete;
  PlayerMusic& operator=(const PlayerMusic&) = delete;
  // Stops whatever still plays, so that no sound outlives the front end.
  ~PlayerMusic() override;

  // True when, after the call, a tune plays on a sound device; false when the
  // tune could not be loaded or no device could be opened (nothing sounds
  // then, and nothing is reported). Like the player's call, dropped while a
  // tune is current.
  bool PlayResourceSong(const char* name, const char* type) override;
  void StopMusic() override;

  std::vector<std::string> ModuleSuffixes() const override;
  bool IsModuleFile(const std::string& path) const override;
  ModuleFileReader FileReader() const override;
  bool PlayModule(const std::shared_ptr<PreparedModule>& module) override;
};
