/*
 * Turns time into the number of a file's bytes on screen during modem-speed playback. Played
 * measures the time since the start, pauses left out. BytesDue turns that time into bytes at ten
 * bits a byte. NextArrival inverts that sum to find when the next byte lands. Pause freezes the
 * measured time, and Resume moves the start later by the pause's length. ShowAll, or a baud of 0,
 * makes every byte due at once.
 */
#include "playback_clock.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int64_t kSecond = 1000 * 1000 * 1000;
constexpr int64_t kBitsPerByte = 10;

}  // namespace

bool IsPlaybackSpeed(uint32_t baud) {
  return std::find(std::begin(kPlaybackSpeeds), std::end(kPlaybackSpeeds), baud) !=
         std::end(kPlaybackSpeeds);
}

PlaybackClock::PlaybackClock(uint32_t baud, size_t total, Nanoseconds now)
    : baud_(baud), total_(total), start_(now), shown_(baud == 0) {}

PlaybackClock::Nanoseconds PlaybackClock::Played(Nanoseconds now) const {
  const Nanoseconds end = paused_ ? pausedAt_ : now;
  // A `now` before the start counts as no time played, not as negative time.
  return std::max<Nanoseconds>(0, end - start_);
}

size_t PlaybackClock::BytesDue(Nanoseconds now) const {
  if (shown_) return total_;
  // Whole seconds and the rest apart, so that hours of play do not overflow.
  const Nanoseconds played = Played(now);
  const uint64_t seconds = static_cast<uint64_t>(played / kSecond);
  const uint64_t rest = static_cast<uint64_t>(played % kSecond);
  // For example, 2.5 s at 2400 baud gives 2 * 2400 + 0.5e9 * 2400 / 1e9 = 6000 bits, which is 600
  // bytes.
  const uint64_t bits = seconds * baud_ + rest * baud_ / kSecond;
  return static_cast<size_t>(std::min<uint64_t>(bits / kBitsPerByte, total_));
}

PlaybackClock::Nanoseconds PlaybackClock::NextArrival(Nanoseconds now) const {
  const size_t due = BytesDue(now);
  if (due == total_) return now;
  // Byte n + 1 has arrived once (n + 1) * 10 bits have: at the first whole
  // nanosecond at which they have.
  const uint64_t bits = (static_cast<uint64_t>(due) + 1) * kBitsPerByte;
  // baud_ is nonzero here: a baud of 0 keeps shown_ set, so every byte is already due and the
  // function returned above.
  const uint64_t seconds = bits / baud_;
  const uint64_t rest = bits % baud_;
  const Nanoseconds at = static_cast<Nanoseconds>(seconds) * kSecond +
                         static_cast<Nanoseconds>((rest * kSecond + baud_ - 1) / baud_);
  // Played leaves pauses out, so the arrival is `now` plus the play time still to go.
  return now + (at - Played(now));
}

void PlaybackClock::Pause(Nanoseconds now) {
  if (paused_) return;
  pausedAt_ = now;
  paused_ = true;
}

void PlaybackClock::Resume(Nanoseconds now) {
  if (!paused_) return;
  // The start moves later by the pause's length, so Played goes on from where it stopped.
  start_ += now - pausedAt_;
  paused_ = false;
}

void PlaybackClock::Restart(Nanoseconds now) {
  start_ = now;
  pausedAt_ = now;
  paused_ = false;
  // Restarting undoes ShowAll, unless a baud of 0 means every byte is due at once anyway.
  shown_ = baud_ == 0;
}
