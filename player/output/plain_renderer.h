// A song rendered the plain way, as the reference for what the output path
// must deliver: no output ring, no sound device, no output thread, no refill.
// After the reset PlaySong makes, the song is rendered block after block, each
// block exactly once and in order, straight to the caller.
//
// The blocks are the output path's 884 frames, with the song's ticks falling
// where they fall there: a volume ramp cut by the end of a mixing stretch goes
// on from the gain the voice keeps, which is rounded, so the sound depends (by
// a unit now and then) on where the stretches end.
#pragma once

#include <cstdint>
#include <vector>

#include "song.h"

class PlainRenderer {
 public:
  // Puts the song, the voices and the channels in their play-start state and
  // sets the tempo and ramp length as PlaySong does. Nothing may play while
  // a PlainRenderer renders: they share the player's tables.
  explicit PlainRenderer(Song& song);

  // The next frameCount frames of the song into out, two 16-bit values a
  // frame, left first.
  void Render(int16_t* out, int64_t frameCount);

 private:
  void RenderNextBlock();

  Song& song_;
  int32_t blockFrames_;
  int32_t tickFramesLeft_ = 0;
  std::vector<float> mix_;
  std::vector<int16_t> block_;
  int32_t blockFramesUsed_;
};
