#include "players.h"

#include <xmp.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "byte_file.h"
#include "held_sound_device.h"
#include "output.h"

namespace {

constexpr int32_t kRate = 44100;

double ClockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Ours: PlaySong (which renders the whole ring, 2 s of sound, on the calling
// thread), then RenderBlock called on the calling thread for each block once
// the one before has been copied out, as a sound card would take it, and
// StopSong. The output thread is held in its first poll meanwhile
// (HeldSoundDevice), so it renders nothing and costs nothing: its own cost,
// polls included, is what the output thread report measures. Charged:
// PlaySong, RenderBlock and StopSong.
class VornSession final : public PlayerSession {
 public:
  explicit VornSession(OwnedSong song)
      : song_(std::move(song)), previousDevice_(SetSoundDevice(&device_)) {
    const double start = ThreadSeconds();
    started_ = PlaySong(song_.get());
    seconds_ += ThreadSeconds() - start;
    // The first fill rendered every block of the ring.
    next_ = outputRing;
    available_ = ringFrames;
  }
  ~VornSession() override {
    Stop();
    SetSoundDevice(previousDevice_);
  }

  bool started() const { return started_; }

  void Render(int16_t* out, int64_t frameCount) override {
    CopyOut(out, frameCount);
    // Every frame rendered so far has been copied out: render the blocks the
    // rest needs in one go (timed once: reading the processor clock costs as
    // much as mixing a block), then copy them out.
    const int64_t blocks = (frameCount + blockFrames - 1) / blockFrames;
    const int32_t first = fillBlock;
    const double start = ThreadSeconds();
    for (int64_t b = 0; b < blocks; ++b) RenderBlock();
    seconds_ += ThreadSeconds() - start;
    for (int64_t b = 0; b < blocks; ++b) {
      next_ =
          outputRing + int64_t{(first + static_cast<int32_t>(b)) % blockCount} * blockFrames * 2;
      available_ = blockFrames;
      CopyOut(out, frameCount);
    }
  }

  void Stop() override {
    if (!started_) return;
    // The held poll learns that the block to fill next is playing: nothing to do.
    device_.Release(uint64_t{static_cast<uint32_t>(fillBlock)} * blockFrames * 4);
    const double start = ThreadSeconds();
    StopSong(song_.get());
    seconds_ += ThreadSeconds() - start;
    started_ = false;
  }

 private:
  // Copies rendered frames from next_ on into out, as many as are available
  // and wanted, moving both on.
  void CopyOut(int16_t*& out, int64_t& frameCount) {
    const int64_t frames = std::min<int64_t>(frameCount, available_);
    std::memcpy(out, next_, static_cast<size_t>(frames) * 4);
    out += frames * 2;
    next_ += frames * 2;
    available_ -= static_cast<int32_t>(frames);
    frameCount -= frames;
  }

  OwnedSong song_;
  HeldSoundDevice device_;
  SoundDevice* previousDevice_;
  bool started_ = false;
  const int16_t* next_ = nullptr;  // the next frame to copy out of the ring
  int32_t available_ = 0;          // frames rendered and not yet copied out
};

class OpenMptSession final : public PlayerSession {
 public:
  explicit OpenMptSession(const std::vector<uint8_t>& module) : player_(module, log_) {
    player_.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    player_.set_repeat_count(-1);
  }

  void Render(int16_t* out, int64_t frameCount) override {
    const double start = ThreadSeconds();
    while (frameCount > 0) {
      const std::size_t got =
          player_.read_interleaved_stereo(kRate, static_cast<std::size_t>(frameCount), out);
      if (got == 0) break;  // cannot happen while the module repeats for ever
      out += got * 2;
      frameCount -= static_cast<int64_t>(got);
    }
    seconds_ += ThreadSeconds() - start;
  }

  void Stop() override {}

 private:
  std::ostringstream log_;  // keeps the library's messages off the table
  openmpt::module player_;
};

class XmpSession final : public PlayerSession {
 public:
  XmpSession() : context_(xmp_create_context()) {}
  ~XmpSession() override {
    Stop();
    if (loaded_) xmp_release_module(context_);
    xmp_free_context(context_);
  }

  bool Load(const std::vector<uint8_t>& module) {
    loaded_ =
        xmp_load_module_from_memory(context_, module.data(), static_cast<long>(module.size())) == 0;
    if (!loaded_) return false;
    const double start = ThreadSeconds();
    playing_ = xmp_start_player(context_, kRate, 0) == 0;
    if (playing_) xmp_set_player(context_, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    seconds_ += ThreadSeconds() - start;
    return playing_;
  }

  void Render(int16_t* out, int64_t frameCount) override {
    const double start = ThreadSeconds();
    // Loop 0: no loop checking, the module repeats for ever.
    xmp_play_buffer(context_, out, static_cast<int>(frameCount * 4), 0);
    seconds_ += ThreadSeconds() - start;
  }

  void Stop() override {
    if (!playing_) return;
    const double start = ThreadSeconds();
    xmp_end_player(context_);
    playing_ = false;
    seconds_ += ThreadSeconds() - start;
  }

 private:
  xmp_context context_;
  bool loaded_ = false;
  bool playing_ = false;
};

}  // namespace

const char* PlayerName(Player player) {
  switch (player) {
    case Player::Vorn:
      return "vorn";
    case Player::OpenMpt:
      return "openmpt";
    case Player::Xmp:
      return "xmp";
  }
  return "?";
}

std::unique_ptr<PlayerSession> StartSession(Player player, const std::vector<uint8_t>& module) {
  switch (player) {
    case Player::Vorn: {
      OwnedSong song = LoadOwned(module);
      if (song == nullptr) return nullptr;
      auto session = std::make_unique<VornSession>(std::move(song));
      if (!session->started()) return nullptr;
      return session;
    }
    case Player::OpenMpt:
      try {
        return std::make_unique<OpenMptSession>(module);
      } catch (const openmpt::exception&) {
        return nullptr;
      }
    case Player::Xmp: {
      auto session = std::make_unique<XmpSession>();
      if (!session->Load(module)) return nullptr;
      return session;
    }
  }
  return nullptr;
}

double ThreadSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }
