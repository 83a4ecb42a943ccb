#include "players.h"

#include <xmp.h>

#include <ctime>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "byte_file.h"
#include "song_renderer.h"

namespace {

constexpr int32_t kRate = 44100;
// Frames the peers are asked for per call: one second.
constexpr int64_t kChunkFrames = kRate;

double RenderVorn(const std::vector<uint8_t>& module, int16_t* out, int64_t frameCount) {
  OwnedSong song = LoadOwned(module);
  if (song == nullptr) return -1;
  const double start = ProcessSeconds();
  {
    SongRenderer renderer(song.get());
    if (!renderer.started()) return -1;
    renderer.Render(out, frameCount);
  }
  return ProcessSeconds() - start;
}

double RenderOpenMpt(const std::vector<uint8_t>& module, int16_t* out, int64_t frameCount) {
  std::ostringstream log;  // keeps the library's messages off the table
  try {
    openmpt::module player(module, log);
    player.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    player.set_repeat_count(-1);
    const double start = ProcessSeconds();
    while (frameCount > 0) {
      const auto want = static_cast<std::size_t>(std::min(frameCount, kChunkFrames));
      const std::size_t got = player.read_interleaved_stereo(kRate, want, out);
      if (got == 0) return -1;  // the module ended although it should repeat
      out += got * 2;
      frameCount -= static_cast<int64_t>(got);
    }
    return ProcessSeconds() - start;
  } catch (const openmpt::exception&) {
    return -1;
  }
}

double RenderXmp(const std::vector<uint8_t>& module, int16_t* out, int64_t frameCount) {
  xmp_context context = xmp_create_context();
  if (xmp_load_module_from_memory(context, module.data(), static_cast<long>(module.size())) != 0) {
    xmp_free_context(context);
    return -1;
  }
  const double start = ProcessSeconds();
  double used = -1;
  if (xmp_start_player(context, kRate, 0) == 0) {
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    bool ok = true;
    while (ok && frameCount > 0) {
      const int64_t frames = std::min(frameCount, kChunkFrames);
      // Loop 0: no loop checking, the module repeats for ever.
      ok = xmp_play_buffer(context, out, static_cast<int>(frames * 4), 0) == 0;
      out += frames * 2;
      frameCount -= frames;
    }
    xmp_end_player(context);
    if (ok) used = ProcessSeconds() - start;
  }
  xmp_release_module(context);
  xmp_free_context(context);
  return used;
}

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

double RenderModule(Player player, const std::vector<uint8_t>& module, int16_t* out,
                    int64_t frameCount) {
  switch (player) {
    case Player::Vorn:
      return RenderVorn(module, out, frameCount);
    case Player::OpenMpt:
      return RenderOpenMpt(module, out, frameCount);
    case Player::Xmp:
      return RenderXmp(module, out, frameCount);
  }
  return -1;
}

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
