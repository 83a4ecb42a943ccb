/*
 * Implements a sound device whose BytesPlayed blocks callers until Release, then returns the count
 * Release stored; Open succeeds and the other calls do nothing.
 */
#include "held_sound_device.h"

bool HeldSoundDevice::Open(int32_t) { return true; }

void HeldSoundDevice::Start(const int16_t*, uint32_t) {}

uint64_t HeldSoundDevice::BytesPlayed() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Nothing sets held_ back to true, so polls after Release return immediately.
  released_.wait(lock, [this] { return !held_; });
  return bytesPlayed_;
}

void HeldSoundDevice::Reset() {}

void HeldSoundDevice::Close() {}

void HeldSoundDevice::Release(uint64_t bytesPlayed) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    bytesPlayed_ = bytesPlayed;
  }
  released_.notify_all();
}
