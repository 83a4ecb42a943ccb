// vorn-render: renders an XM module, from a file or from the tunes built
// into the program, to a 16-bit stereo 44100 Hz WAV file. It plays the song
// through the same loader, sequencer, mixer and RenderBlock as the viewer,
// but calls RenderBlock itself, block after block, instead of waiting for an
// output thread to refill a device's ring: the sound is the same, bit for
// bit, and nothing sleeps. Each ring's worth (about 2 s) goes to the file in
// one write.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "disk_file.h"
#include "file_access.h"
#include "front_end.h"
#include "ignored_effects.h"
#include "output.h"
#include "render_levels.h"
#include "resource_store.h"
#include "song_loading.h"
#include "song_renderer.h"
#include "wav_writer.h"

namespace {

constexpr const char* Usage =
    "usage: vorn-render [--seconds S] [--gain DB] [--quiet] MODULE.xm OUT.wav\n"
    "       vorn-render [--seconds S] [--gain DB] [--quiet] --resource NAME OUT.wav\n"
    "Renders S seconds (default 60) of a module file, or of the embedded tune\n"
    "NAME (MUSIC1 to MUSIC5), to a 16-bit stereo 44100 Hz WAV file.\n"
    "  --gain DB  scales the mix by DB decibels before it is converted to 16 bits\n"
    "             (default 0: the sound exactly as the viewer plays it)\n"
    "  --quiet    no warning about effects the player ignores, no summary line\n"
    "The summary gives the length, the peak level and the samples clipped (at\n"
    "full scale, 32767 or -32768).\n";

struct Options {
  double seconds = 60;
  double gainDb = 0;
  bool quiet = false;
  std::string module;    // a file on disk, or
  std::string resource;  // the name of an embedded tune
  std::string output;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "vorn-render: %s\n", message.c_str());
  return 1;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vorn-render: %s\n%s", message.c_str(), Usage);
  return 2;
}

// Gives an empty string when the options are usable, else what is wrong.
std::string ParseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "--seconds" || argument == "--resource" || argument == "--gain") {
      if (i + 1 >= argc) return argument + " needs a value";
      const std::string value = argv[++i];
      if (argument == "--resource") {
        options.resource = value;
        continue;
      }
      char* end = nullptr;
      errno = 0;
      const double number = std::strtod(value.c_str(), &end);
      const bool isNumber = !value.empty() && *end == '\0' && errno == 0 && std::isfinite(number);
      if (argument == "--gain") {
        // Beyond about +-700 dB the factor is no longer a float.
        if (!isNumber || std::fabs(number) > 700) {
          return "--gain needs a number of decibels, not '" + value + "'";
        }
        options.gainDb = number;
      } else {
        if (!isNumber || number <= 0) {
          return "--seconds needs a positive number of seconds, not '" + value + "'";
        }
        options.seconds = number;
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      return "unknown option '" + argument + "'";
    } else {
      positional.push_back(argument);
    }
  }
  const size_t wanted = options.resource.empty() ? 2 : 1;
  if (positional.size() != wanted) {
    return options.resource.empty() ? "give a module file and an output file"
                                    : "give one output file after --resource NAME";
  }
  if (options.resource.empty()) options.module = positional[0];
  options.output = positional.back();
  return "";
}

// Loads the module named by the options, or says why it cannot be loaded.
Song* Load(const Options& options, std::string& error) {
  if (!options.resource.empty()) {
    if (FindResourceBytes("XMMOD", options.resource.c_str()).data == nullptr) {
      error = "no embedded tune named '" + options.resource + "' (there are MUSIC1 to MUSIC5)";
      return nullptr;
    }
    InstallResourceFileCallbacks("XMMOD");
    LoadRefusal refusal{};
    Song* song = LoadSong(options.resource.c_str(), nullptr, &refusal);
    if (song == nullptr) error = options.resource + ": not loaded: " + RefusalText(refusal);
    return song;
  }

  const std::string& path = options.module;
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    error = "cannot open '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(status.st_mode)) {
    error = "cannot read '" + path + "': not a regular file";
    return nullptr;
  }
  if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  InstallDiskFileCallbacks();
  LoadRefusal refusal{};
  Song* song = LoadSong(path.c_str(), nullptr, &refusal);
  if (song == nullptr) error = path + ": not loaded: " + RefusalText(refusal);
  return song;
}

// Renders frameCount frames of the song into the WAV file and counts their
// levels; false when the file could not be written.
bool Render(Song* song, uint32_t frameCount, float gain, std::FILE* file, Levels& levels) {
  const bool showProgress = isatty(STDERR_FILENO) != 0;
  WavWriter wav(file, mixRate, frameCount);
  DirectRenderer renderer(song, gain);
  if (!renderer.started()) return false;
  uint32_t done = 0;
  while (done < frameCount && wav.ok()) {
    const std::span<const int16_t> run = renderer.Next(frameCount - done);
    const auto frames = static_cast<uint32_t>(run.size() / 2);
    wav.Write(run.data(), frames);
    AddLevels(levels, run);
    done += frames;
    if (showProgress) {
      std::fprintf(stderr, "\rrendering %.1f of %.1f s (%3d%%)", done / double{mixRate},
                   frameCount / double{mixRate},
                   static_cast<int>(uint64_t{done} * 100 / frameCount));
    }
  }
  if (showProgress) std::fputc('\n', stderr);
  return wav.ok();
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
  }
  Options options;
  if (const std::string problem = ParseOptions(argc, argv, options); !problem.empty()) {
    return UsageError(problem);
  }
  const double frames = std::nearbyint(options.seconds * mixRate);
  if (frames < 1 || frames > WavWriter::MaxFrames) {
    return UsageError("--seconds must give between one frame and " +
                      std::to_string(WavWriter::MaxFrames / mixRate) + " s of sound");
  }
  const auto frameCount = static_cast<uint32_t>(frames);

  std::string error;
  Song* song = Load(options, error);
  if (song == nullptr) return Fail(error);

  if (!options.quiet) {
    if (const std::string warning = IgnoredEffectsWarning(*song); !warning.empty()) {
      std::fprintf(stderr, "vorn-render: %s\n", warning.c_str());
    }
  }

  std::FILE* file = std::fopen(options.output.c_str(), "wb");
  if (file == nullptr) {
    FreeSong(song);
    return Fail("cannot write '" + options.output + "': " + std::strerror(errno));
  }
  // 0 dB is exactly 1, which renders without scaling.
  const auto gain = static_cast<float>(std::pow(10.0, options.gainDb / 20));
  Levels levels;
  const bool written = Render(song, frameCount, gain, file, levels);
  FreeSong(song);
  if (std::fclose(file) != 0 || !written) {
    std::remove(options.output.c_str());
    return Fail("could not write all of '" + options.output + "'");
  }
  if (!options.quiet) {
    std::printf("%s: %s\n", options.output.c_str(),
                LevelSummary(levels, frameCount / double{mixRate}).c_str());
  }
  return 0;
}
