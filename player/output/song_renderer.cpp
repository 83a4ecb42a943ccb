#include "song_renderer.h"

#include <algorithm>
#include <cstring>

#include "output.h"

SongRenderer::SongRenderer(Song* song, uint64_t countOrigin)
    : song_(song),
      device_(countOrigin),
      previousDevice_(SetSoundDevice(&device_)),
      started_(PlaySong(song)) {
  // The first fill has rendered the whole ring.
  if (started_) freshEnd_ = FreshEnd();
}

SongRenderer::SongRenderer(MusicSource& source)
    : source_(&source), previousDevice_(SetSoundDevice(&device_)), started_(PlaySource(&source)) {
  if (started_) freshEnd_ = FreshEnd();
}

SongRenderer::~SongRenderer() {
  if (source_ != nullptr) {
    StopSource(source_);
  } else {
    StopSong(song_);
  }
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

DirectRenderer::DirectRenderer(Song* song, float gain)
    : song_(song), gain_(gain), started_(StartSongWithoutDevice(song)) {}

DirectRenderer::~DirectRenderer() { StopSong(song_); }

std::span<const int16_t> DirectRenderer::Next(int64_t frameCount) {
  if (!started_ || frameCount <= 0) return {};
  if (pending_ == 0) {
    const int64_t wanted = (frameCount + blockFrames - 1) / blockFrames;
    const int32_t first = fillBlock;
    const int32_t blocks = static_cast<int32_t>(std::min<int64_t>(wanted, blockCount - first));
    for (int32_t b = 0; b < blocks; ++b) {
      if (gain_ == 1.0f) {
        RenderBlock();
      } else {
        RenderBlockWithGain(gain_);
      }
    }
    next_ = outputRing + static_cast<int64_t>(first) * blockFrames * 2;
    pending_ = static_cast<int64_t>(blocks) * blockFrames;
  }
  const int64_t frames = std::min(frameCount, pending_);
  const std::span<const int16_t> run(next_, static_cast<size_t>(frames) * 2);
  next_ += frames * 2;
  pending_ -= frames;
  return run;
}

void DirectRenderer::Render(int16_t* out, int64_t frameCount) {
  while (frameCount > 0) {
    const std::span<const int16_t> run = Next(frameCount);
    if (run.empty()) return;
    std::memcpy(out, run.data(), run.size_bytes());
    out += run.size();
    frameCount -= static_cast<int64_t>(run.size() / 2);
  }
}
