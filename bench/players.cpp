#include "players.h"

#include <xmp.h>

#include <ctime>
#include <libopenmpt/libopenmpt.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "byte_file.h"
#include "song_renderer.h"
#include "thread_usage.h"

namespace {

constexpr int32_t kRate = 44100;

double ClockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Ours renders on two threads: the first fill on the calling thread, in
// PlaySong, the rest on the output thread, which refills the ring whenever it
// finds played blocks, also while the other players take their turns. So it
// is charged PlaySong and StopSong on the calling thread and all of the output
// thread's time. The render device's copying of played frames out of the ring
// (the part a sound card would do) and the calling thread's waiting for
// refills are not counted.
class VornSession final : public PlayerSession {
 public:
  explicit VornSession(OwnedSong song) : song_(std::move(song)) {
    const double start = ThreadSeconds();
    renderer_.emplace(song_.get());  // PlaySong: the first fill, then the thread starts
    seconds_ += ThreadSeconds() - start;
    outputThread_ = OutputThreadTask();
  }
  ~VornSession() override { Stop(); }

  bool started() const { return renderer_ && renderer_->started() && !outputThread_.empty(); }

  void Render(int16_t* out, int64_t frameCount) override { renderer_->Render(out, frameCount); }

  void Stop() override {
    if (!renderer_) return;
    // The thread's time from its start; what it does after this (its last
    // poll and its end) is not counted.
    if (!outputThread_.empty()) seconds_ += RunSeconds(outputThread_);
    const double start = ThreadSeconds();
    renderer_.reset();  // StopSong
    seconds_ += ThreadSeconds() - start;
  }

 private:
  OwnedSong song_;
  std::optional<SongRenderer> renderer_;
  std::string outputThread_;  // its /proc entry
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

double ProcessSeconds() { return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }

double ThreadSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }
