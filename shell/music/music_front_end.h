// What the main window needs of the music player: start one of the embedded
// tunes, and stop whatever plays.
#pragma once

class MusicFrontEnd {
 public:
  virtual ~MusicFrontEnd() = default;
  // Starts the module stored as resource `name` of type `type`; false when it
  // could not be started (the program then stays silent).
  virtual bool PlayResourceSong(const char* name, const char* type) = 0;
  virtual void StopMusic() = 0;
};
