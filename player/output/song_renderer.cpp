#include "song_renderer.h"

#include "output.h"

SongRenderer::SongRenderer(Song* song, uint64_t countOrigin)
    : song_(song),
      device_(countOrigin),
      previousDevice_(SetSoundDevice(&device_)),
      started_(PlaySong(song)) {
  // The first fill has rendered the whole ring.
  if (started_) freshEnd_ = FreshEnd();
}

SongRenderer::~SongRenderer() {
  StopSong(song_);
  SetSoundDevice(previousDevice_);
}

uint64_t SongRenderer::FreshEnd() const {
  // Once the output thread has refilled every block up to the one playing,
  // all blockCount blocks from the playing one on hold sound not yet played.
  // The device may play all but the last of them: had it played the whole
  // ring, its position would name the block the thread is about to fill, and
  // the thread would see nothing to do.
  const auto block = static_cast<uint64_t>(blockFrames);
  return device_.FramesPlayed() / block * block + (static_cast<uint64_t>(blockCount) - 1) * block;
}

void SongRenderer::Render(int16_t* out, int64_t frameCount) {
  if (!started_) return;
  while (frameCount > 0) {
    if (device_.FramesPlayed() == freshEnd_) {
      device_.AwaitRefill();
      freshEnd_ = FreshEnd();
    }
    uint64_t run = freshEnd_ - device_.FramesPlayed();
    if (run > static_cast<uint64_t>(frameCount)) run = static_cast<uint64_t>(frameCount);
    device_.Play(out, static_cast<uint32_t>(run));
    out += run * 2;
    frameCount -= static_cast<int64_t>(run);
  }
}

bool RenderSongFrames(Song* song, int16_t* out, int64_t frameCount) {
  SongRenderer renderer(song);
  if (!renderer.started()) return false;
  renderer.Render(out, frameCount);
  return true;
}
