#include "render_sound_device.h"

bool RenderSoundDevice::Open(int32_t) { return true; }

void RenderSoundDevice::Start(const int16_t* ring, uint32_t byteCount) {
  // Whole frames only.
  cursor_ = {reinterpret_cast<const uint8_t*>(ring), byteCount / 4 * 4, 0};
  bytesPlayed_.store(countOrigin_);
}

uint64_t RenderSoundDevice::BytesPlayed() {
  // Counted before the position is read, so that a poll which AwaitRefill
  // sees as new is known to read the position after the last Play.
  polls_.fetch_add(1);
  polls_.notify_all();
  return bytesPlayed_.load();
}

void RenderSoundDevice::Reset() { cursor_ = {}; }

void RenderSoundDevice::Close() {}

void RenderSoundDevice::Play(int16_t* out, uint32_t frameCount) {
  if (cursor_.ring == nullptr || cursor_.ringBytes == 0) return;
  CopyFromRing(cursor_, reinterpret_cast<uint8_t*>(out), frameCount * 4);
  bytesPlayed_.fetch_add(uint64_t{frameCount} * 4);
}

uint64_t RenderSoundDevice::FramesPlayed() const { return bytesPlayed_.load() / 4; }

void RenderSoundDevice::AwaitRefill() const {
  // Blocks until BytesPlayed counts a poll (no polling of our own: the wait
  // costs nothing while the output thread renders).
  const uint64_t target = polls_.load() + 2;
  for (uint64_t seen = polls_.load(); seen < target; seen = polls_.load()) polls_.wait(seen);
}
