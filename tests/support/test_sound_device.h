// A sound device for tests: it plays nothing by itself. The test sets the
// count of bytes played and can wait for the output thread's polls; every
// call the player makes is recorded.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "sound_device.h"

class TestSoundDevice final : public SoundDevice {
 public:
  bool Open(int32_t frameRate) override;
  void Start(const int16_t* ring, uint32_t byteCount) override;
  uint64_t BytesPlayed() override;
  void Reset() override;
  void Close() override;

  // Sets the count of bytes played that the next polls see.
  void SetBytesPlayed(uint64_t bytes) { bytesPlayed_.store(bytes); }

  // Waits until the output thread has polled twice since this call: the
  // first of those polls saw the count set before, and the second began
  // after the first had rendered everything it was going to.
  void AwaitRefill() const;

  // Set by the test.
  bool openSucceeds = true;
  std::function<void()> onStart;  // runs inside Start, before it returns
  std::function<void()> onReset;  // runs inside Reset

  // Recorded on the calling thread: each call's name in order ("open",
  // "start", "reset", "close"), the frame rate asked for, and what Start was
  // handed.
  std::string calls;
  int32_t frameRate = 0;
  const int16_t* ring = nullptr;
  uint32_t ringBytes = 0;

 private:
  std::atomic<uint64_t> bytesPlayed_{0};
  std::atomic<uint64_t> polls_{0};
};

// Installs a device for the life of a scope and puts the previous one back.
class ScopedSoundDevice {
 public:
  explicit ScopedSoundDevice(SoundDevice* device) : previous_(SetSoundDevice(device)) {}
  ~ScopedSoundDevice() { SetSoundDevice(previous_); }
  ScopedSoundDevice(const ScopedSoundDevice&) = delete;
  ScopedSoundDevice& operator=(const ScopedSoundDevice&) = delete;

 private:
  SoundDevice* previous_;
};
