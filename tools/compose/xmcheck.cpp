// Opens XM modules with two other players (libopenmpt and libxmp, through
// their public API) to check that the composer writes modules trackers
// accept, and renders them for listening.
//
// Build and run by hand:
//   g++ -std=c++20 -O2 tools/compose/xmcheck.cpp -lopenmpt -lxmp -o /tmp/xmcheck
//   /tmp/xmcheck [--wav DIR] [--seconds S] resources/music*.xm
//
// For each module it prints what both libraries read (channels, orders,
// patterns, instruments, samples, duration) and any loader messages, and the
// peak and RMS of the first S seconds as libopenmpt renders them. With --wav
// it writes that render as DIR/NAME.wav (16-bit stereo, 44100 Hz).
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// This rate is passed to libxmp and libopenmpt and written to the WAV header; one 16-bit stereo
// frame is 4 bytes.
constexpr int kRate = 44100;

// user is the module path given at load time, so each libopenmpt message names its file.
void LogMessage(const char* message, void* user) {
  std::fprintf(stderr, "  openmpt log (%s): %s\n", static_cast<const char*>(user), message);
}

// frames holds interleaved left and right values, two per frame, written as they lie in memory
// after a 44-byte header.
void WriteWav(const std::string& path, const std::vector<int16_t>& frames) {
  std::ofstream out(path, std::ios::binary);
  auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  // For 70 s: 3,087,000 frames give 6,174,000 values, which is 12,348,000 bytes; the RIFF size
  // adds the 36 header bytes that follow it.
  uint32_t bytes = static_cast<uint32_t>(frames.size() * 2);
  out.write("RIFF", 4);
  put32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The fmt body is 16 bytes: PCM (1), 2 channels, the rate, 176400 bytes a second, 4-byte frames
  // and 16 bits.
  put32(16);
  put16(1);
  put16(2);
  put32(kRate);
  put32(kRate * 4);
  put16(4);
  put16(16);
  out.write("data", 4);
  put32(bytes);
  out.write(reinterpret_cast<const char*>(frames.data()), bytes);
}

// Every path that creates the context frees it. On success the player is ended, the module
// released and the context freed, in that order.
bool CheckWithXmp(const std::vector<char>& data) {
  xmp_context context = xmp_create_context();
  if (xmp_load_module_from_memory(context, data.data(), static_cast<long>(data.size())) != 0) {
    std::printf("  libxmp: load FAILED\n");
    xmp_free_context(context);
    return false;
  }
  xmp_start_player(context, kRate, 0);
  xmp_module_info info{};
  xmp_get_module_info(context, &info);
  const xmp_module* m = info.mod;
  std::printf("  libxmp: type \"%s\", %d channels, %d orders, %d patterns, %d instruments, "
              "%d samples, speed %d, bpm %d, restart %d\n",
              m->type, m->chn, m->len, m->pat, m->ins, m->smp, m->spd, m->bpm, m->rst);
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  return true;
}

bool CheckWithOpenmpt(const std::string& name, const std::vector<char>& data, double seconds,
                      const std::string& wavDir) {
  int error = 0;
  const char* message = nullptr;
  // Load failures come back as a null module with an error message; that message is freed here.
  openmpt_module* module = openmpt_module_create_from_memory2(
      data.data(), data.size(), LogMessage, const_cast<char*>(name.c_str()),
      openmpt_error_func_ignore, nullptr, &error, &message, nullptr);
  if (!module) {
    std::printf("  libopenmpt: load FAILED (%s)\n", message ? message : "?");
    if (message) openmpt_free_string(message);
    return false;
  }
  const char* type = openmpt_module_get_metadata(module, "type_long");
  const char* warnings = openmpt_module_get_metadata(module, "warnings");
  std::printf("  libopenmpt: \"%s\", %d channels, %d orders, %d patterns, %d instruments, "
              "%d samples, duration %.2f s\n",
              type, openmpt_module_get_num_channels(module),
              openmpt_module_get_num_orders(module), openmpt_module_get_num_patterns(module),
              openmpt_module_get_num_instruments(module), openmpt_module_get_num_samples(module),
              openmpt_module_get_duration_seconds(module));
  if (warnings && *warnings) std::printf("  libopenmpt warnings: %s\n", warnings);
  openmpt_free_string(type);
  openmpt_free_string(warnings);

  // A repeat count of -1 loops the song forever, so the render fills the requested seconds even
  // for a short tune.
  openmpt_module_set_repeat_count(module, -1);
  // 70 s gives 3,087,000 frames.
  size_t total = static_cast<size_t>(seconds * kRate);
  std::vector<int16_t> frames(total * 2);
  size_t done = 0;
  while (done < total) {
    // Each call reads at most 4096 frames, written at value offset done * 2.
    size_t got = openmpt_module_read_interleaved_stereo(
        module, kRate, std::min<size_t>(4096, total - done), frames.data() + done * 2);
    // A read that returns nothing ends the loop, and the buffer is trimmed to what was rendered.
    if (got == 0) break;
    done += got;
  }
  frames.resize(done * 2);
  double sum = 0;
  int peak = 0;
  for (int16_t v : frames) {
    sum += static_cast<double>(v) * v;
    peak = std::max(peak, std::abs(static_cast<int>(v)));
  }
  double rms = frames.empty() ? 0 : std::sqrt(sum / frames.size());
  // Levels are measured against 32768, and 1e-12 keeps silence finite. A peak of 16384 gives -6.0
  // dBFS.
  std::printf("  libopenmpt render %.1f s: peak %d (%.1f dBFS), RMS %.1f dBFS\n",
              done / double(kRate), peak, 20 * std::log10(peak / 32768.0 + 1e-12),
              20 * std::log10(rms / 32768.0 + 1e-12));
  if (!wavDir.empty()) {
    // "resources/music1.xm" becomes "music1.wav" in wavDir; a name with no '/' is used whole.
    std::string base = name.substr(name.find_last_of('/') + 1);
    WriteWav(wavDir + "/" + base.substr(0, base.find('.')) + ".wav", frames);
  }
  openmpt_module_destroy(module);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string wavDir;
  double seconds = 70;
  bool ok = true;
  // Options take effect only for files named after them on the command line.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--wav" && i + 1 < argc) {
      wavDir = argv[++i];
      continue;
    }
    if (arg == "--seconds" && i + 1 < argc) {
      // Text that is not a number gives 0 seconds, and so an empty render.
      seconds = std::atof(argv[++i]);
      continue;
    }
    std::ifstream in(arg, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s: %zu bytes\n", arg.c_str(), data.size());
    // Each check runs before the && with ok, so both libraries still look at every file after a
    // failure.
    ok = CheckWithXmp(data) && ok;
    ok = CheckWithOpenmpt(arg, data, seconds, wavDir) && ok;
  }
  return ok ? 0 : 1;
}
