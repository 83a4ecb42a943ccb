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
#include "memory_arena.h"
#include "output.h"
#include "output_file.h"
#include "render_levels.h"
#include "resource_store.h"
#include "shown_name.h"
#include "song_loading.h"
#include "song_renderer.h"
#include "wav_writer.h"

namespace {

constexpr const char* Usage =
    "usage: vorn-render [--seconds S] [--gain DB] [--quiet] MODULE.xm OUT.wav\n"
    "       vorn-render [--seconds S] [--gain DB] [--quiet] --resource NAME OUT.wav\n"
    "Renders S seconds (default 60) of a module file, or of the embedded tune\n"
    "NAME (MUSIC1 to MUSIC5), to a 16-bit stereo 44100 Hz WAV file.\n"
    "  --seconds S  a decimal number of seconds (default 60)\n"
    "  --gain DB    scales the mix by DB decibels, -700 to 700, before it is\n"
    "               converted to 16 bits (default 0: the sound exactly as the\n"
    "               viewer plays it)\n"
    "  --quiet      no warning about effects the player ignores, no summary line\n"
    "  --version    the version, then exit\n"
    "  --           every argument after it is a file, one that starts with -\n"
    "               too\n"
    "OUT.wav is replaced whole or not at all; a device such as /dev/null, a\n"
    "FIFO or /dev/stdout is written as a stream, and the module itself is\n"
    "never written.\n"
    "The summary gives the length, the peak level and the samples clipped (at\n"
    "full scale, 32767 or -32768).\n";

// Beyond about +-700 dB the gain factor is no longer a float.
constexpr double MaxGainDb = 700;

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

// A decimal number as people write it: an optional sign, digits with an
// optional decimal point, an optional decimal exponent. No hexadecimal, no
// "inf" or "nan".
bool ParseDecimal(const std::string& text, double& number) {
  size_t i = 0;
  auto digits = [&text, &i] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != text.size()) return false;
  errno = 0;
  number = std::strtod(text.c_str(), nullptr);
  return errno == 0 && std::isfinite(number);
}

// Gives an empty string when the options are usable, else what is wrong.
std::string ParseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (optionsEnded) {
      positional.push_back(argument);
    } else if (argument == "--") {
      // Every argument after it is a file, "-x.xm" too.
      optionsEnded = true;
    } else if (argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "--seconds" || argument == "--resource" || argument == "--gain") {
      if (i + 1 >= argc) return argument + " needs a value";
      const std::string value = argv[++i];
      if (argument == "--resource") {
        options.resource = value;
        continue;
      }
      double number = 0;
      const bool isNumber = ParseDecimal(value, number);
      if (argument == "--gain") {
        if (!isNumber || std::fabs(number) > MaxGainDb) {
          return "--gain needs a decimal number of decibels from -700 to 700, not '" +
                 ShownName(value) + "'";
        }
        options.gainDb = number;
      } else {
        if (!isNumber || number <= 0) {
          return "--seconds needs a positive decimal number of seconds, not '" + ShownName(value) +
                 "'";
        }
        options.seconds = number;
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      return "unknown option '" + ShownName(argument) + "'";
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
      error = "no embedded tune named '" + ShownName(options.resource) +
              "' (there are MUSIC1 to MUSIC5)";
      return nullptr;
    }
    InstallResourceFileCallbacks("XMMOD");
    LoadRefusal refusal{};
    Song* song = LoadSong(options.resource.c_str(), nullptr, &refusal);
    if (song == nullptr) {
      error = ShownName(options.resource) + ": not loaded: " + RefusalText(refusal);
    }
    return song;
  }

  const std::string& path = options.module;
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    error = "cannot open '" + ShownName(path) + "': " + std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(status.st_mode)) {
    error = "cannot read '" + ShownName(path) + "': not a regular file";
    return nullptr;
  }
  if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    error = "cannot read '" + ShownName(path) + "': " + std::strerror(errno);
    return nullptr;
  }
  InstallDiskFileCallbacks();
  LoadRefusal refusal{};
  Song* song = LoadSong(path.c_str(), nullptr, &refusal);
  if (song == nullptr) error = ShownName(path) + ": not loaded: " + RefusalText(refusal);
  return song;
}

// Renders frameCount frames of the song into the WAV file and counts their
// levels into `levels`, unless that is null (no summary is said); false when
// the file could not be written.
bool Render(Song* song, uint32_t frameCount, float gain, OutputFile& file, Levels* levels) {
  const bool showProgress = isatty(STDERR_FILENO) != 0;
  WavWriter wav(file, mixRate, frameCount);
  DirectRenderer renderer(song, gain);
  if (!renderer.started()) return false;
  uint32_t done = 0;
  while (done < frameCount && wav.ok()) {
    const std::span<const int16_t> run = renderer.Next(frameCount - done);
    const auto frames = static_cast<uint32_t>(run.size() / 2);
    wav.Write(run.data(), frames);
    if (levels != nullptr) AddLevels(*levels, run);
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
  // The render writes all the memory it takes, once: huge pages fault it in
  // 2 MB at a time.
  PreferHugePages();
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("vorn-render " VORN_VERSION);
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

  // The module on disk is never the output.
  OutputFile file(options.output, {options.module});
  if (!file.Ok()) {
    FreeSong(song);
    return Fail(file.Error());
  }
  // 0 dB is exactly 1, which renders without scaling.
  const auto gain = static_cast<float>(std::pow(10.0, options.gainDb / 20));
  Levels levels;
  const bool rendered = Render(song, frameCount, gain, file, options.quiet ? nullptr : &levels);
  FreeSong(song);
  if (!rendered && file.Ok()) return Fail("the render could not start");
  if (!file.Commit()) return Fail(file.Error());
  if (!options.quiet) {
    // Not into the sound when that goes to standard output (/dev/stdout).
    struct stat written {};
    struct stat standardOutput {};
    const bool intoSound = ::stat(options.output.c_str(), &written) == 0 &&
                           ::fstat(STDOUT_FILENO, &standardOutput) == 0 &&
                           written.st_dev == standardOutput.st_dev &&
                           written.st_ino == standardOutput.st_ino;
    std::fprintf(intoSound ? stderr : stdout, "%s: %s\n", ShownName(options.output).c_str(),
                 LevelSummary(levels, frameCount / double{mixRate}).c_str());
  }
  return 0;
}
