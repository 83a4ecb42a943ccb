#include "output.h"

#include <pthread.h>

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "channel.h"
#include "memory.h"
#include "mixer.h"
#include "sound_device.h"
#include "thread_priority.h"
#include "voice.h"

int32_t blockFrames = 0;
int32_t ringFrames = 0;
int32_t blockCount = 0;
float* mixBuffer = nullptr;
int16_t* outputRing = nullptr;
int32_t fillBlock = 0;
Song* playingSong = nullptr;

std::atomic<bool> stopRequested{false};
std::atomic<bool> rendering{false};
std::atomic<bool> threadFinished{true};

namespace {

// The allocation mixBuffer lies in, and the device and thread of the running
// song (none while stopped).
void* mixAllocation = nullptr;
SoundDevice* openDevice = nullptr;
std::thread outputThread;

void ResetVoices() {
  FillBytes(VoiceTable, 0, sizeof VoiceTable);
  for (int i = 0; i < VoiceCount; ++i) {
    VoiceTable[i].index = i;
    VoiceTable[i].stepInt = 1;
    VoiceTable[i].stepFrac = 0;
  }
}

void ResetPlaybackState(Song* song) {
  song->globalVolume = song->defaultGlobalVolume;
  song->speed = song->defaultSpeed;
  song->currentRow = 0;
  song->currentOrder = 0;
  song->tick = 0;
  song->nextRow = -1;
  song->nextOrder = -1;
  song->tickSamplesLeft = 0;  // the first block starts with a tick
  SetTempo(song, song->defaultBpm);
}

void ResetChannels(const Song* song) {
  int32_t count = song->channelCount;
  if (count < 0) count = 0;
  if (count > ChannelCount) count = ChannelCount;
  for (int32_t c = 0; c < count; ++c) {
    FillBytes(&ChannelTable[c], 0, sizeof ChannelTable[c]);
    ChannelTable[c].voice = &VoiceTable[c];
  }
}

float* AlignTo16(void* block) {
  const auto address = reinterpret_cast<uintptr_t>(block);
  return reinterpret_cast<float*>((address + 15) & ~uintptr_t{15});
}

}  // namespace

void SetTempo(Song* song, int32_t bpm) {
  if (bpm < 1) bpm = 1;
  // Ticks per second, b * 2 * 0.2, held in single precision.
  const float tickRate = static_cast<float>(static_cast<long double>(bpm) * 2 * 0.2L);
  const long double frames = static_cast<long double>(mixRate) * (1000.0L / tickRate) * 0.001L;
  // Rounded to nearest, ties to even (the default rounding mode).
  long double rounded = std::nearbyint(frames);
  if (rounded < 1) rounded = 1;
  song->samplesPerTick = static_cast<int32_t>(rounded);
}

void RenderBlock() {
  float* slice = mixBuffer;
  FillBytes(slice, 0, static_cast<size_t>(blockFrames) * 2 * sizeof(float));

  int32_t done = 0;
  int32_t left = playingSong->tickSamplesLeft;
  while (done < blockFrames) {
    int32_t n;
    if (left <= 0) {
      if (playingSong->tickCallback != nullptr) playingSong->tickCallback(playingSong);
      // SetTempo never gives less than one frame per tick; should the value
      // be off all the same, a tick still covers one frame, so the block
      // always ends.
      assert(playingSong->samplesPerTick >= 1);
      left = playingSong->samplesPerTick >= 1 ? playingSong->samplesPerTick : 1;
      n = left;
    } else {
      n = left;
    }
    if (n > blockFrames - done) n = blockFrames - done;
    MixVoices(slice + static_cast<ptrdiff_t>(done) * 2, n);
    done += n;
    left -= n;
  }
  // A tick's frames run on across block boundaries.
  playingSong->tickSamplesLeft = left;

  ConvertMixBuffer(outputRing + static_cast<int64_t>(fillBlock) * blockFrames * 2, slice,
                   blockFrames);
  fillBlock += 1;
  if (fillBlock >= blockCount) fillBlock = 0;
}

void OutputThread() {
  RaiseThreadPriority();
  while (!stopRequested.load(std::memory_order_acquire)) {
    // The count is 64-bit and cannot wrap, so the play position inside the
    // ring follows from it directly.
    const uint64_t frame = openDevice->BytesPlayed() / 4;
    const auto playingBlock = static_cast<int32_t>(frame % static_cast<uint64_t>(ringFrames) /
                                                   static_cast<uint64_t>(blockFrames));
    // Refill, in ring order, every block that has finished playing since the
    // last poll.
    while (fillBlock != playingBlock) {
      rendering.store(true, std::memory_order_release);
      RenderBlock();
      rendering.store(false, std::memory_order_release);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  threadFinished.store(true, std::memory_order_release);
}

bool PlaySong(Song* song) {
  if (song == nullptr) return false;
  StopSong(song);

  blockFrames = (mixRate * 20 / 1000 + 3) / 4 * 4;
  ringFrames = (bufferLengthMs / 20) * blockFrames * 2;
  blockCount = ringFrames / blockFrames;
  rampFrames = mixRate * 128 / 44100;
  rampStep = static_cast<float>(1.0 / rampFrames);

  ResetVoices();
  ResetPlaybackState(song);
  ResetChannels(song);
  playingSong = song;

  SoundDevice& device = ActiveSoundDevice();
  if (!device.Open(mixRate)) return false;
  openDevice = &device;

  outputRing = AllocateArray<int16_t>(static_cast<int64_t>(ringFrames) * 2);
  mixAllocation = Allocate(static_cast<int64_t>(blockFrames) * 8 + 256, 1);
  mixBuffer = AlignTo16(mixAllocation);

  // First fill: every block of the ring, on the calling thread.
  do {
    RenderBlock();
  } while (fillBlock != 0);

  device.Start(outputRing, static_cast<uint32_t>(ringFrames) * 4);

  stopRequested.store(false, std::memory_order_release);
  threadFinished.store(false, std::memory_order_release);
  outputThread = std::thread(OutputThread);
  pthread_setname_np(outputThread.native_handle(), "vorn-output");  // for top -H and the like
  return true;
}

bool StopSong(Song* song) {
  if (song == nullptr) return false;
  stopRequested.store(true, std::memory_order_release);
  while (rendering.load(std::memory_order_acquire)) std::this_thread::yield();
  if (outputThread.joinable()) {
    while (!threadFinished.load(std::memory_order_acquire)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    outputThread.join();
  }
  if (openDevice != nullptr) {
    // The device lets go of the ring before the ring goes.
    openDevice->Reset();
    Release(outputRing);
    outputRing = nullptr;
    openDevice->Close();
    openDevice = nullptr;
  }
  Release(mixAllocation);
  mixAllocation = nullptr;
  mixBuffer = nullptr;
  playingSong = nullptr;
  fillBlock = 0;
  return true;
}
