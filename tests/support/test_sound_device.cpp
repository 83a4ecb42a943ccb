/*
 * Logs each device call by name in calls and keeps the ring that Start gives it. It also counts
 * BytesPlayed polls, so AwaitRefill can wait on them.
 */
#include "test_sound_device.h"

#include <chrono>
#include <thread>

bool TestSoundDevice::Open(int32_t rate) {
  calls += "open ";
  frameRate = rate;
  return openSucceeds;
}

void TestSoundDevice::Start(const int16_t* startRing, uint32_t byteCount) {
  calls += "start ";
  ring = startRing;
  ringBytes = byteCount;
  bytesPlayed_.store(0);
  if (onStart) onStart();
}

uint64_t TestSoundDevice::BytesPlayed() {
  polls_.fetch_add(1);
  return bytesPlayed_.load();
}

void TestSoundDevice::Reset() {
  calls += "reset ";
  if (onReset) onReset();
}

void TestSoundDevice::Close() { calls += "close "; }

void TestSoundDevice::AwaitRefill() const {
  // Sleeps 1 ms at a time, with no limit, until there have been at least two more polls than on
  // entry.
  const uint64_t seen = polls_.load();
  while (polls_.load() < seen + 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
