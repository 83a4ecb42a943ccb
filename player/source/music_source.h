// The seam between the sound output and what it plays. The output pulls its
// ring's blocks from a music source, one block at a time: the built-in tunes
// through the player's own sequencer and mixer, a user's module through
// whatever reads it, all through the same ring, thread and device.
#pragma once

#include <cstdint>

class MusicSource {
 public:
  virtual ~MusicSource() = default;

  // Writes the next frameCount frames of signed 16-bit stereo (left value
  // first) at the output's frame rate into frames. Every frame is written:
  // a source with nothing more to play writes silence. Called for the ring's
  // first fill on the thread that starts the output, then on the output
  // thread, never two calls at once; it must not block.
  virtual void RenderFrames(int16_t* frames, int32_t frameCount) = 0;
};
