// A sound device with no sound: it plays the ring only when asked, as fast as
// asked, by copying the frames out to the caller. Used to render a song
// offline through exactly the path the real device is fed by.
#pragma once

#include <atomic>
#include <cstdint>

#include "ring_cursor.h"
#include "sound_device.h"

class RenderSoundDevice final : public SoundDevice {
 public:
  // countOrigin: the count of bytes played that Start sets, instead of 0. It
  // stands for a device that has already played that long, so that long runs
  // (past 2^32 bytes, about 6.8 hours) can be checked in seconds. A whole
  // number of rings keeps the count in step with the position in the ring.
  explicit RenderSoundDevice(uint64_t countOrigin = 0) : countOrigin_(countOrigin) {}

  bool Open(int32_t frameRate) override;
  void Start(const int16_t* ring, uint32_t byteCount) override;
  uint64_t BytesPlayed() override;
  void Reset() override;
  void Close() override;

  // Plays frameCount frames: copies them from the ring at the play position
  // (wrapping at its end) into out, two values a frame, then counts them as
  // played. Does nothing before Start or after Reset.
  void Play(int16_t* out, uint32_t frameCount);

  // Frames played since Start, plus the count origin's.
  uint64_t FramesPlayed() const;

  // Waits until the output thread has asked for the play position twice
  // since this call: the first of those polls saw everything played so far,
  // and the second began only after that poll had refilled the ring.
  void AwaitRefill() const;

 private:
  const uint64_t countOrigin_;
  RingCursor cursor_;
  std::atomic<uint64_t> bytesPlayed_{0};
  std::atomic<uint64_t> polls_{0};
};
