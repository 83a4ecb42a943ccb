// Offline rendering of a loaded song, two ways that give the same sound.
// SongRenderer goes through the path that feeds the sound device while the
// viewer plays: PlaySong with a device that plays as fast as it is asked, the
// output thread refilling each block the device has played, RenderBlock with
// the song's tick callback and the mixer. It also takes a music source in
// place of a song (PlaySource). DirectRenderer calls RenderBlock on the
// calling thread, block after block, with no device, thread or waiting.
#pragma once

#include <cstdint>
#include <span>

#include "music_source.h"
#include "render_sound_device.h"
#include "song.h"

class SongRenderer {
 public:
  // Installs a render device and starts the song on it (restarting it from
  // its first order if it was playing). countOrigin is the device's count of
  // bytes played at the start (see RenderSoundDevice).
  explicit SongRenderer(Song* song, uint64_t countOrigin = 0);
  // The same for a source: started with PlaySource, its blocks pulled by the
  // output thread as the device plays them. The caller keeps it alive for
  // the renderer's life.
  explicit SongRenderer(MusicSource& source);
  // Stops the song (or source) and puts back the device that was installed before.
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

  Song* song_ = nullptr;
  MusicSource* source_ = nullptr;
  RenderSoundDevice device_;
  SoundDevice* previousDevice_;
  bool started_;
  uint64_t freshEnd_ = 0;
};

// Renders the first frameCount frames of a loaded song into out and stops it
// again. False when the song could not be started.
bool RenderSongFrames(Song* song, int16_t* out, int64_t frameCount);

// Renders a loaded song on the calling thread: the play-start state of
// PlaySong without a device (StartSongWithoutDevice), then RenderBlock for one
// block after another, straight into the output ring, where the caller reads
// them. The blocks come in the order the output thread would render them, so
// the sound is the same as SongRenderer's.
class DirectRenderer {
 public:
  // Starts the song (restarting it from its first order if it was playing).
  // A gain other than 1 scales the mix before its conversion to 16 bits
  // (RenderBlockWithGain); a gain of exactly 1 renders as the viewer plays.
  explicit DirectRenderer(Song* song, float gain = 1.0f);
  // Stops the song and releases the ring.
  ~DirectRenderer();
  DirectRenderer(const DirectRenderer&) = delete;
  DirectRenderer& operator=(const DirectRenderer&) = delete;

  // False when the song could not be started (a null song).
  bool started() const { return started_; }

  // The next frames of the song, at most frameCount and at least one (none
  // when frameCount is 0 or the song has not started), as 16-bit stereo
  // values in the output ring. They stay there until the next call. Renders
  // as many blocks as the frames need, up to the end of the ring, so a large
  // frameCount gives up to a whole ring (about 2 s of sound) at once.
  std::span<const int16_t> Next(int64_t frameCount);

  // Copies the next frameCount frames into out (two values a frame).
  void Render(int16_t* out, int64_t frameCount);

 private:
  Song* song_;
  float gain_;
  bool started_;
  const int16_t* next_ = nullptr;  // the next frame of the ring not handed out
  int64_t pending_ = 0;            // frames rendered and not handed out
};
