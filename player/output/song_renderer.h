// Offline rendering of a loaded song through the same path that feeds the
// sound device while the viewer plays: PlaySong with a device that plays as
// fast as it is asked, the output thread refilling each block the device has
// played, RenderBlock with the song's tick callback and the mixer.
#pragma once

#include <cstdint>

#include "render_sound_device.h"
#include "song.h"

class SongRenderer {
 public:
  // Installs a render device and starts the song on it (restarting it from
  // its first order if it was playing). countOrigin is the device's count of
  // bytes played at the start (see RenderSoundDevice).
  explicit SongRenderer(Song* song, uint64_t countOrigin = 0);
  // Stops the song and puts back the device that was installed before.
  ~SongRenderer();
  SongRenderer(const SongRenderer&) = delete;
  SongRenderer& operator=(const SongRenderer&) = delete;

  // False when the song could not be started (a null song).
  bool started() const { return started_; }

  // Takes the next frameCount frames of the song, as the device plays them,
  // into out (two 16-bit values a frame, left first). Does nothing when the
  // song has not started.
  void Render(int16_t* out, int64_t frameCount);

 private:
  // The frame up to which the ring holds sound the device may play without
  // waiting for the output thread.
  uint64_t FreshEnd() const;

  Song* song_;
  RenderSoundDevice device_;
  SoundDevice* previousDevice_;
  bool started_;
  uint64_t freshEnd_ = 0;
};

// Renders the first frameCount frames of a loaded song into out and stops it
// again. False when the song could not be started.
bool RenderSongFrames(Song* song, int16_t* out, int64_t frameCount);
