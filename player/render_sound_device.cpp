/*
 * A device that plays only when the renderer asks. Play copies frames out of the handed-over ring,
 * wraps at its end and raises the byte count that the output thread polls. BytesPlayed also counts
 * the polls, and AwaitRefill waits for two polls after the current one, so the thread has read a
 * count taken after the last Play.
 */
#include "render_sound_device.h"

#include <chrono>
#include <cstring>
#include <thread>

bool RenderSoundDevice::Open(int32_t) { return true; }

void RenderSoundDevice::Start(const int16_t* ring, uint32_t byteCount) {
  ring_ = ring;
  // Four bytes a frame: two 16-bit samples.
  ringFrames_ = byteCount / 4;
  position_ = 0;
  bytesPlayed_.store(0);
}

uint64_t RenderSoundDevice::BytesPlayed() {
  // Counted before the position is read, so that a poll which AwaitRefill
  // sees as new is known to read the position after the last Play.
  polls_.fetch_add(1);
  return bytesPlayed_.load();
}

void RenderSoundDevice::Reset() {
  ring_ = nullptr;
  ringFrames_ = 0;
  position_ = 0;
}

void RenderSoundDevice::Close() {}

void RenderSoundDevice::Play(int16_t* out, uint32_t frameCount) {
  if (ring_ == nullptr || ringFrames_ == 0) return;
  uint32_t copied = 0;
  while (copied < frameCount) {
    uint32_t run = ringFrames_ - position_;
    if (run > frameCount - copied) run = frameCount - copied;
    std::memcpy(out + copied * 2, ring_ + position_ * 2, run * 4u);
    copied += run;
    position_ += run;
    if (position_ == ringFrames_) position_ = 0;
  }
  // Raised only after the copy, so the thread never treats frames as played before they have been
  // read out of the ring.
  bytesPlayed_.fetch_add(uint64_t{frameCount} * 4);
}

uint64_t RenderSoundDevice::FramesPlayed() const { return bytesPlayed_.load() / 4; }

void RenderSoundDevice::AwaitRefill() const {
  const uint64_t seen = polls_.load();
  while (polls_.load() < seen + 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
