#include "output.h"

#include <pthread.h>

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "channel.h"
#include "memory.h"
#include "memory_arena.h"
#include "mix_dispatch.h"
#include "mixer.h"
#include "sound_device.h"
#include "thread_priority.h"
#include "voice.h"

namespace {

// Mixes block fillBlock of playingSong into mixBuffer (defined below).
void MixBlock();

// The built-in path as a source: the playing song's ticks and its voices
// mixed between them, converted into the block.
class SongSource final : public MusicSource {
 public:
  void RenderFrames(int16_t* frames, int32_t frameCount) override;
};

// Everything the output holds between PlaySong and StopSong, in one place.
struct OutputState {
  int32_t blockFrames = 0;
  int32_t ringFrames = 0;
  int32_t blockCount = 0;
  float* mixBuffer = nullptr;
  int16_t* outputRing = nullptr;
  int32_t fillBlock = 0;
  Song* playingSong = nullptr;
  MusicSource* playingSource = nullptr;
  SongSource songSource;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> rendering{false};
  std::atomic<bool> threadFinished{true};
  // The allocation mixBuffer lies in, and the device and thread of the
  // running song (none while stopped).
  void* mixAllocation = nullptr;
  // Where outputRing and mixBuffer lie (none: each from Allocate).
  MemoryArena* bufferArena = nullptr;
  SoundDevice* openDevice = nullptr;
  std::thread outputThread;

  // A process can end while a song plays without StopSong: a library may
  // call exit() (Qt does when the display goes away). The output thread is
  // then stopped and waited for, since destroying it running would abort
  // the process. The ring stays allocated for a device still reading it.
  ~OutputState() {
    stopRequested.store(true, std::memory_order_release);
    if (outputThread.joinable()) outputThread.join();
  }
};

OutputState output;

float* AlignTo16(void* block) {
  const auto address = reinterpret_cast<uintptr_t>(block);
  return reinterpret_cast<float*>((address + 15) & ~uintptr_t{15});
}

}  // namespace

const int32_t& blockFrames = output.blockFrames;
const int32_t& ringFrames = output.ringFrames;
const int32_t& blockCount = output.blockCount;
float* const& mixBuffer = output.mixBuffer;
int16_t* const& outputRing = output.outputRing;
const int32_t& fillBlock = output.fillBlock;
Song* const& playingSong = output.playingSong;
MusicSource* const& playingSource = output.playingSource;
const std::atomic<bool>& stopRequested = output.stopRequested;
const std::atomic<bool>& rendering = output.rendering;
const std::atomic<bool>& threadFinished = output.threadFinished;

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

void ResetSequencerState(Song& song) {
  ResetMixer();
  ResetVoiceTable();
  ResetPlaybackState(&song);
  ResetChannelTable(ChannelCount);
}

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

namespace {

// Mixes block fillBlock of playingSong into mixBuffer: runs the song's tick
// whenever one is due and mixes the voices between ticks.
void MixBlock() {
  Song* song = output.playingSong;
  const int32_t frames = output.blockFrames;
  // Zero: freshly allocated, and left so by the conversion of the block
  // before (ConvertBlock).
  float* slice = output.mixBuffer;

  int32_t done = 0;
  int32_t left = song->tickSamplesLeft;
  while (done < frames) {
    int32_t n;
    if (left <= 0) {
      if (song->tickCallback != nullptr) song->tickCallback(song);
      // SetTempo never gives less than one frame per tick; should the value
      // be off all the same, a tick still covers one frame, so the block
      // always ends.
      assert(song->samplesPerTick >= 1);
      left = song->samplesPerTick >= 1 ? song->samplesPerTick : 1;
      n = left;
    } else {
      n = left;
    }
    if (n > frames - done) n = frames - done;
    MixVoices(slice + static_cast<ptrdiff_t>(done) * 2, n);
    done += n;
    left -= n;
  }
  // A tick's frames run on across block boundaries.
  song->tickSamplesLeft = left;
}

// Block fillBlock's place in outputRing.
int16_t* FillBlockFrames() {
  return output.outputRing + static_cast<int64_t>(output.fillBlock) * output.blockFrames * 2;
}

void NextFillBlock() {
  output.fillBlock += 1;
  if (output.fillBlock >= output.blockCount) output.fillBlock = 0;
}

// Converts the mixed block into its place in outputRing, zeroing the mix
// buffer for the next block as it goes, and moves fillBlock on.
void ConvertBlock() {
  ConvertAndClearMixBuffer(FillBlockFrames(), output.mixBuffer, output.blockFrames);
  NextFillBlock();
}

// The output asks for one block at a time, blockFrames frames.
void SongSource::RenderFrames(int16_t* frames, int32_t frameCount) {
  MixBlock();
  ConvertAndClearMixBuffer(frames, output.mixBuffer, frameCount);
}

}  // namespace

void RenderBlock() {
  output.playingSource->RenderFrames(FillBlockFrames(), output.blockFrames);
  NextFillBlock();
}

void RenderBlockWithGain(float gain) {
  MixBlock();
  for (int32_t i = 0; i < output.blockFrames * 2; ++i) output.mixBuffer[i] *= gain;
  ConvertBlock();
}

void OutputThread() {
  RaiseThreadPriority();
  while (!output.stopRequested.load(std::memory_order_acquire)) {
    // The count is 64-bit and cannot wrap, so the play position inside the
    // ring follows from it directly.
    const uint64_t frame = output.openDevice->BytesPlayed() / 4;
    const auto playingBlock =
        static_cast<int32_t>(frame % static_cast<uint64_t>(output.ringFrames) /
                             static_cast<uint64_t>(output.blockFrames));
    // Refill, in ring order, every block that has finished playing since the
    // last poll.
    while (output.fillBlock != playingBlock) {
      output.rendering.store(true, std::memory_order_release);
      RenderBlock();
      output.rendering.store(false, std::memory_order_release);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  output.threadFinished.store(true, std::memory_order_release);
}

namespace {

// The ring's sizes, the same for a song and a source.
void SetRingSizes() {
  // 20 ms blocks, rounded up to a whole number of 4 frames: 884 frames
  // (20.045 ms) at 44100 Hz.
  output.blockFrames = (mixRate * 20 / 1000 + 3) / 4 * 4;
  output.ringFrames = (bufferLengthMs / 20) * output.blockFrames * 2;
  output.blockCount = output.ringFrames / output.blockFrames;
}

// The play-start state: sizes, mixer, voices, the song's playback state and
// its channels. Nothing is allocated.
void ResetForPlay(Song* song) {
  SetRingSizes();
  ResetMixer();
  ResetVoiceTable();
  ResetPlaybackState(song);
  ResetChannelTable(song->channelCount);
  output.playingSong = song;
  output.playingSource = &output.songSource;
}

void AllocateBuffers() {
  // The ring is written whole by the first fill (or the first ring's worth of
  // a render): an arena faults its pages in at once.
  output.bufferArena = CreateArena();
  const auto ringValues = static_cast<int64_t>(output.ringFrames) * 2;
  // 8 bytes a frame (two floats), and room to move the start up to the next
  // multiple of 16 bytes.
  const int64_t mixBytes = static_cast<int64_t>(output.blockFrames) * 8 + 256;
  if (output.bufferArena != nullptr) {
    output.outputRing = ArenaAllocateArray<int16_t>(output.bufferArena, ringValues);
    output.mixBuffer = AlignTo16(ArenaAllocate(output.bufferArena, mixBytes, 1));
    return;
  }
  output.outputRing = AllocateArray<int16_t>(ringValues);
  output.mixAllocation = Allocate(mixBytes, 1);
  output.mixBuffer = AlignTo16(output.mixAllocation);
}

// Opens the device, fills the whole ring from playingSource on the calling
// thread, hands the ring to the device and starts the output thread. False
// when no device can be opened.
bool StartOutput() {
  SoundDevice& device = ActiveSoundDevice();
  if (!device.Open(mixRate)) return false;
  output.openDevice = &device;
  AllocateBuffers();

  // First fill: every block of the ring, on the calling thread.
  do {
    RenderBlock();
  } while (output.fillBlock != 0);

  device.Start(output.outputRing, static_cast<uint32_t>(output.ringFrames) * 4);

  output.stopRequested.store(false, std::memory_order_release);
  output.threadFinished.store(false, std::memory_order_release);
  output.outputThread = std::thread(OutputThread);
  // Named for top -H and the like.
  pthread_setname_np(output.outputThread.native_handle(), "vorn-output");
  return true;
}

// Ends the thread, lets the device go, releases the buffers.
void StopOutput() {
  output.stopRequested.store(true, std::memory_order_release);
  while (output.rendering.load(std::memory_order_acquire)) std::this_thread::yield();
  if (output.outputThread.joinable()) {
    while (!output.threadFinished.load(std::memory_order_acquire)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    output.outputThread.join();
  }
  // The device lets go of the ring before the ring goes. (A song started
  // without a device has a ring all the same.)
  if (output.openDevice != nullptr) output.openDevice->Reset();
  if (output.bufferArena == nullptr) Release(output.outputRing);
  output.outputRing = nullptr;
  if (output.openDevice != nullptr) {
    output.openDevice->Close();
    output.openDevice = nullptr;
  }
  Release(output.mixAllocation);
  output.mixAllocation = nullptr;
  output.mixBuffer = nullptr;
  ReleaseArena(output.bufferArena);
  output.bufferArena = nullptr;
  output.playingSong = nullptr;
  output.playingSource = nullptr;
  output.fillBlock = 0;
}

}  // namespace

bool PlaySong(Song* song) {
  if (song == nullptr) return false;
  StopSong(song);
  ResetForPlay(song);
  return StartOutput();
}

bool PlaySource(MusicSource* source) {
  if (source == nullptr) return false;
  StopOutput();
  SetRingSizes();
  output.playingSource = source;
  return StartOutput();
}

bool StopSource(MusicSource* source) {
  if (source == nullptr) return false;
  StopOutput();
  return true;
}

bool StartSongWithoutDevice(Song* song) {
  if (song == nullptr) return false;
  StopSong(song);
  ResetForPlay(song);
  AllocateBuffers();
  return true;
}

bool StopSong(Song* song) {
  if (song == nullptr) return false;
  StopOutput();
  return true;
}
