// What the main window needs of the music player: start one of the embedded
// tunes, play a user's module, and stop whatever plays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A user's module read and ready to play; what it holds is the front end's.
class PreparedModule;

// What reading a user's module file gave.
struct ModuleReading {
  std::shared_ptr<PreparedModule> module;  // null when it cannot be played
  std::string title;                       // the module's own title, else the file's name
  std::string error;                       // why it cannot be played; empty when it can
};

// Reads a module file (a path in the file system's encoding). It may take
// long, runs on any thread and needs nothing of the front end it came from.
using ModuleFileReader = std::function<ModuleReading(const std::string& path)>;

class MusicFrontEnd {
 public:
  virtual ~MusicFrontEnd() = default;
  // Starts the module stored as resource `name` of type `type`; false when it
  // could not be started (the program then stays silent).
  virtual bool PlayResourceSong(const char* name, const char* type) = 0;
  virtual void StopMusic() = 0;

  // Users' modules. A front end without them (the defaults) plays none: it
  // knows no suffix, and its reader refuses every file.
  //
  // The suffixes of the module formats that play in full (lower case, no
  // dot), and whether a path ends in one of them, in either case.
  virtual std::vector<std::string> ModuleSuffixes() const { return {}; }
  virtual bool IsModuleFile(const std::string&) const { return false; }
  // The reader of users' module files, to run away from the window's thread.
  virtual ModuleFileReader FileReader() const {
    return [](const std::string&) { return ModuleReading{nullptr, "", "no module player"}; };
  }
  // Stops whatever plays and plays `module`, read by FileReader(); true when
  // it plays on a sound device. A module read once plays once: started again
  // it gives false and nothing plays.
  virtual bool PlayModule(const std::shared_ptr<PreparedModule>&) { return false; }
};
