// A sound device for timing RenderBlock on the calling thread. The output
// thread's first poll waits inside BytesPlayed until Release, and is then
// told the device has played exactly up to the block RenderBlock fills next,
// so the thread renders nothing: meanwhile the caller renders block after
// block itself with RenderBlock and copies them out of the ring.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "sound_device.h"

class HeldSoundDevice final : public SoundDevice {
 public:
  bool Open(int32_t frameRate) override;
  void Start(const int16_t* ring, uint32_t byteCount) override;
  uint64_t BytesPlayed() override;
  void Reset() override;
  void Close() override;

  // Lets the waiting poll (and every later one) go on, reporting bytesPlayed.
  void Release(uint64_t bytesPlayed);

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = true;
  uint64_t bytesPlayed_ = 0;
};
