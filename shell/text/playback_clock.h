// The clock of art played at modem speed: how many of a file's bytes have
// reached the screen at a moment, when they arrive at `baud` bits a second,
// ten bits a byte (a start bit, eight data bits, a stop bit). Time is given
// in, never read here, so that a test can drive it with a clock of its own.
#pragma once

#include <cstddef>
#include <cstdint>

// The speeds offered, in bits a second; 0 is Instant, the whole file at once.
inline constexpr uint32_t kPlaybackSpeeds[] = {0, 2400, 9600, 14400, 28800, 38400, 57600, 115200};
// Whether `baud` is one of kPlaybackSpeeds.
bool IsPlaybackSpeed(uint32_t baud);

class PlaybackClock {
 public:
  using Nanoseconds = int64_t;

  // Playing `total` bytes at `baud` bits a second (0: all at once), from
  // `now`.
  PlaybackClock(uint32_t baud, size_t total, Nanoseconds now);

  // The bytes that have arrived by `now` (never before the start, never
  // more than the total, and never fewer than at an earlier call's `now`).
  size_t BytesDue(Nanoseconds now) const;
  bool Done(Nanoseconds now) const { return BytesDue(now) == total_; }
  // When the next byte after those due at `now` arrives; `now` when all
  // have.
  Nanoseconds NextArrival(Nanoseconds now) const;

  // The time while paused does not count: the bytes due stay as at Pause.
  void Pause(Nanoseconds now);
  void Resume(Nanoseconds now);
  bool Paused() const { return paused_; }
  // Space or End: every byte is due at once.
  void ShowAll() { shown_ = true; }
  // Home: the file plays again from its first byte, from `now` (unpaused).
  void Restart(Nanoseconds now);

  uint32_t Baud() const { return baud_; }
  size_t Total() const { return total_; }

 private:
  // Time played up to `now`, pauses left out.
  Nanoseconds Played(Nanoseconds now) const;

  uint32_t baud_;
  size_t total_;
  Nanoseconds start_;
  Nanoseconds pausedAt_ = 0;
  bool paused_ = false;
  bool shown_ = false;
};
