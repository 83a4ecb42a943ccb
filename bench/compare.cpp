// compare: our player against libopenmpt and libxmp on the same modules.
//
// The modules: the five embedded tunes, the dense 8-, 16- and 32-channel test
// modules, the busy test modules (speed 1 to 3, 16 to 32 channels, short
// loops and envelopes everywhere, like real songs), the chip test modules
// (speed 1 to 3 at 183 to 255 BPM, tiny 8-bit loops, a note on most rows;
// one of them with 1 KB samples looped over their last few frames), and any
// module files
// given with --module. Each is rendered for 60 s at 44100 Hz, 16-bit stereo,
// linear interpolation, into memory, with the three players in turn, several
// times, and the table gives the median realtime factor of each and the
// median of the ratios ours / peer. Realtime factors are worked out from
// processor time, which the other work on a shared machine disturbs less
// than wall-clock time.
//
// Then, unless --no-instructions or valgrind is missing, the repeatable
// figure: instructions per second of sound inside each player's render call
// (RenderBlock, openmpt::module::read_interleaved_stereo, xmp_play_buffer),
// counted by callgrind in a child run of this program.
//
// Then the whole programs as a user runs them, unless --no-processes:
// vorn-render against `openmpt123 --render --filter 2 --no-float`, each
// writing the same length of 16-bit WAV, in wall-clock and processor time
// (start-up, loading and writing included), and vorn-render's processor time
// against the render loop alone of the faster of libopenmpt and libxmp.
//
// Then the start-up and playing costs: PlaySong's first fill of the ring, the
// output thread's share of a core while songs play through the system sound
// device (run with SDL_AUDIODRIVER=dummy where there is no sound card), and
// the viewer's own start-up time and peak memory (viewer_usage.h).
//
//   compare [--seconds S] [--repetitions N] [--no-instructions]
//           [--instruction-seconds S] [--no-processes] [--process-seconds S]
//           [--process-runs N] [--play-seconds S] [--only NAME] [--viewer PATH]
//           [--module FILE...]
//   compare --render PLAYER MODULE SECONDS     (one render, for callgrind;
//                                               MODULE a name or a file)
//   compare --write-modules DIRECTORY          (the modules as .xm files)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "byte_file.h"
#include "dense_modules.h"
#include "output.h"
#include "players.h"
#include "program_path.h"
#include "render_sound_device.h"
#include "resource_store.h"
#include "sound_device.h"
#include "thread_usage.h"
#include "viewer_usage.h"

namespace {

constexpr int32_t kRate = 44100;

struct Module {
  std::string name;
  std::vector<uint8_t> bytes;
  std::string path;  // the file it came from, "" for a built-in one
};

std::vector<Module> BuiltInModules() {
  std::vector<Module> modules;
  for (const char* tune : {"MUSIC1", "MUSIC2", "MUSIC3", "MUSIC4", "MUSIC5"}) {
    const ResourceBytes bytes = FindResourceBytes("XMMOD", tune);
    if (bytes.data == nullptr) continue;
    modules.push_back({tune, std::vector<uint8_t>(bytes.data, bytes.data + bytes.size), ""});
  }
  for (uint16_t channels : {8, 16, 32}) {
    modules.push_back({"dense-" + std::to_string(channels), DenseModuleBytes(channels), ""});
  }
  for (const auto& [channels, speed] : {std::pair<uint16_t, uint16_t>{16, 1}, {24, 2}, {32, 3}}) {
    modules.push_back({"busy-" + std::to_string(channels) + "-speed" + std::to_string(speed),
                       BusyModuleBytes(channels, speed), ""});
  }
  for (const ChipSetting& chip : ChipSettings) {
    modules.push_back({"chip-" + std::to_string(chip.channels) + "-speed" +
                           std::to_string(chip.speed) + "-" + std::to_string(chip.bpm) + "bpm",
                       ChipModuleBytes(chip.channels, chip.speed, chip.bpm), ""});
  }
  modules.push_back({"chip-1kb-16-speed3-183bpm", KilobyteChipModuleBytes(16), ""});
  return modules;
}

// A module file, named after the file without its directory and ".xm".
bool ReadModule(const std::string& path, Module& module) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  module.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".xm") == 0) name.resize(name.size() - 3);
  module.name = name;
  module.path = path;
  return !module.bytes.empty();
}

const Module* FindModule(const std::vector<Module>& modules, const std::string& name) {
  for (const Module& module : modules) {
    if (module.name == name) return &module;
  }
  return nullptr;
}

bool ParsePlayer(const std::string& name, Player& player) {
  for (Player candidate : kPlayers) {
    if (name == PlayerName(candidate)) {
      player = candidate;
      return true;
    }
  }
  return false;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Largest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

struct Options {
  double seconds = 60;
  int repetitions = 9;
  bool instructions = true;
  double instructionSeconds = 60;
  bool processes = true;
  double processSeconds = 120;
  int processRuns = 5;
  double playSeconds = 10;
  std::string only;                  // one module by name, or all
  std::string viewer = VORN_VIEWER;  // "" when this build has none
  std::vector<std::string> moduleFiles;
};

// The name column fits the longest module name.
int NameWidth(const std::vector<Module>& modules) {
  size_t width = 9;
  for (const Module& module : modules) width = std::max(width, module.name.size());
  return static_cast<int>(width);
}

// ---- Render speed -------------------------------------------------------

struct SpeedRow {
  double factor[3];   // median realtime factor per player
  double ratio[3];    // median over repetitions of ours / peer (index 1, 2) and / faster
  double worstRatio;  // lowest ours / faster peer over the repetitions
};

// Seconds of sound each player renders before the next one takes its turn.
constexpr int32_t kTurnSeconds = 1;

SpeedRow MeasureSpeed(const Module& module, const Options& options, std::vector<int16_t>& out) {
  const auto totalFrames = static_cast<int64_t>(options.seconds * kRate);
  std::vector<double> factors[3];
  std::vector<double> ratios[3];
  for (int rep = 0; rep < options.repetitions; ++rep) {
    // All three play the module side by side, taking turns a second of sound
    // at a time (starting with a different one each time), so that what else
    // the machine does weighs on each of them alike.
    std::unique_ptr<PlayerSession> sessions[3];
    for (int p = 0; p < 3; ++p) sessions[p] = StartSession(kPlayers[p], module.bytes);
    for (int64_t done = 0; done < totalFrames; done += kTurnSeconds * kRate) {
      const int64_t frames = std::min<int64_t>(kTurnSeconds * kRate, totalFrames - done);
      for (int k = 0; k < 3; ++k) {
        const int p = (rep + k) % 3;
        if (sessions[p]) sessions[p]->Render(out.data() + done * 2, frames);
      }
    }
    double factor[3] = {};
    for (int p = 0; p < 3; ++p) {
      if (!sessions[p]) continue;
      sessions[p]->Stop();
      factor[p] = sessions[p]->seconds() > 0 ? options.seconds / sessions[p]->seconds() : 0;
      factors[p].push_back(factor[p]);
    }
    if (factor[0] > 0 && factor[1] > 0) ratios[0].push_back(factor[0] / factor[1]);
    if (factor[0] > 0 && factor[2] > 0) ratios[1].push_back(factor[0] / factor[2]);
    const double faster = std::max(factor[1], factor[2]);
    if (factor[0] > 0 && faster > 0) ratios[2].push_back(factor[0] / faster);
  }
  SpeedRow row{};
  for (int p = 0; p < 3; ++p) row.factor[p] = Median(factors[p]);
  for (int r = 0; r < 3; ++r) row.ratio[r] = Median(ratios[r]);
  row.worstRatio = ratios[2].empty() ? 0 : *std::min_element(ratios[2].begin(), ratios[2].end());
  return row;
}

void ReportSpeed(const std::vector<Module>& modules, const Options& options) {
  std::printf(
      "Render speed: %.0f s of sound per run, 44100 Hz 16-bit stereo, linear interpolation,\n"
      "%d runs; in each the three players take turns, a second of sound at a time.\n"
      "Realtime factor = seconds of sound per second of processor time (median);\n"
      "ratios are the medians of the per-run ratios. Ours is charged PlaySong, RenderBlock\n"
      "and StopSong, the peers their render calls.\n\n",
      options.seconds, options.repetitions);
  const int width = NameWidth(modules);
  std::printf("%-*s %9s %9s %9s  %12s %9s %12s %11s\n", width, "module", "vorn", "openmpt", "xmp",
              "vorn/openmpt", "vorn/xmp", "vorn/faster", "worst/fast");
  std::vector<int16_t> out(static_cast<size_t>(options.seconds * kRate) * 2 + 2);
  std::fill(out.begin(), out.end(), int16_t{1});  // fault the pages in before timing
  std::vector<double> toFaster;
  for (const Module& module : modules) {
    const SpeedRow row = MeasureSpeed(module, options, out);
    std::printf("%-*s %8.0fx %8.0fx %8.0fx  %11.2fx %8.2fx %11.2fx %10.2fx\n", width,
                module.name.c_str(), row.factor[0], row.factor[1], row.factor[2], row.ratio[0],
                row.ratio[1], row.ratio[2], row.worstRatio);
    std::fflush(stdout);
    if (row.ratio[2] > 0) toFaster.push_back(row.ratio[2]);
  }
  std::printf("%-*s %54s %11.2fx\n\n", width, "median", "", Median(toFaster));
}

// ---- Instruction counts (callgrind) ------------------------------------

// The function whose calls callgrind counts for each player: the render call
// and everything below it.
const char* RenderFunction(Player player) {
  switch (player) {
    case Player::Vorn:
      return "RenderBlock()";
    case Player::OpenMpt:
      return "openmpt::module::read_interleaved_stereo(*";
    case Player::Xmp:
      return "xmp_play_buffer";
  }
  return "";
}

// Runs this program's --render under callgrind and gives the instructions
// counted inside the player's render function, or -1.
double CountInstructions(const std::string& valgrind, Player player, const Module& module,
                         double seconds) {
  char outName[] = "/tmp/vorn-compare-callgrind-XXXXXX";
  const int fd = mkstemp(outName);
  if (fd < 0) return -1;
  close(fd);
  const std::string self = "/proc/self/exe";
  char exe[4096] = {};
  const ssize_t length = readlink(self.c_str(), exe, sizeof exe - 1);
  if (length <= 0) return -1;
  const std::string outArg = std::string("--callgrind-out-file=") + outName;
  const std::string toggle = std::string("--toggle-collect=") + RenderFunction(player);
  const std::string secondsArg = std::to_string(seconds);
  const std::string& moduleArg = module.path.empty() ? module.name : module.path;
  const pid_t child = fork();
  if (child == 0) {
    // The child's own output is of no interest; callgrind's file is.
    std::FILE* devnull = std::fopen("/dev/null", "w");
    if (devnull != nullptr) {
      dup2(fileno(devnull), STDOUT_FILENO);
      dup2(fileno(devnull), STDERR_FILENO);
    }
    execl(valgrind.c_str(), valgrind.c_str(), "--tool=callgrind", "--collect-atstart=no",
          toggle.c_str(), outArg.c_str(), exe, "--render", PlayerName(player), moduleArg.c_str(),
          secondsArg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::remove(outName);
    return -1;
  }
  double total = -1;
  std::ifstream file(outName);
  std::string line;
  while (std::getline(file, line)) {
    // "summary:" in older files, "totals:" in newer ones; the first event is Ir.
    for (const char* key : {"summary: ", "totals: "}) {
      if (line.rfind(key, 0) == 0) total = std::atof(line.c_str() + std::strlen(key));
    }
  }
  std::remove(outName);
  return total;
}

void ReportInstructions(const std::vector<Module>& modules, const Options& options) {
  const std::string valgrind = FindOnPath("valgrind");
  if (valgrind.empty()) {
    std::printf("Instruction counts: valgrind not found, skipped.\n\n");
    return;
  }
  std::printf(
      "Instructions per second of sound inside the render call (callgrind, %.0f s rendered,\n"
      "millions); ratio = ours / the leaner peer.\n\n",
      options.instructionSeconds);
  const int width = NameWidth(modules);
  std::printf("%-*s %9s %9s %9s  %13s\n", width, "module", "vorn", "openmpt", "xmp", "vorn/leaner");
  std::vector<double> ratios;
  for (const Module& module : modules) {
    double perSecond[3];
    for (int p = 0; p < 3; ++p) {
      const double count =
          CountInstructions(valgrind, kPlayers[p], module, options.instructionSeconds);
      perSecond[p] = count > 0 ? count / options.instructionSeconds / 1e6 : 0;
    }
    const double leaner =
        std::min(perSecond[1] > 0 ? perSecond[1] : 1e300, perSecond[2] > 0 ? perSecond[2] : 1e300);
    const double ratio = leaner < 1e300 ? perSecond[0] / leaner : 0;
    if (ratio > 0) ratios.push_back(ratio);
    std::printf("%-*s %8.2fM %8.2fM %8.2fM  %12.3fx\n", width, module.name.c_str(), perSecond[0],
                perSecond[1], perSecond[2], ratio);
    std::fflush(stdout);
  }
  std::printf("%-*s%30s  %12.3fx\n%-*s%30s  %12.3fx\n\n", width, "median", "", Median(ratios),
              width, "highest", "", Largest(ratios));
}

// ---- Whole programs -----------------------------------------------------

// Renders `seconds` of the module with the player into memory, a turn at a
// time, and gives the processor seconds the session counted (its render
// loop), or -1 when the player refuses the module.
double RenderSeconds(Player player, const Module& module, double seconds) {
  std::unique_ptr<PlayerSession> session = StartSession(player, module.bytes);
  if (!session) return -1;
  std::vector<int16_t> out(static_cast<size_t>(kTurnSeconds * kRate) * 2);
  const auto totalFrames = static_cast<int64_t>(seconds * kRate);
  for (int64_t done = 0; done < totalFrames; done += kTurnSeconds * kRate) {
    session->Render(out.data(), std::min<int64_t>(kTurnSeconds * kRate, totalFrames - done));
  }
  session->Stop();
  return session->seconds();
}

struct ProcessTime {
  double wall = 0;       // seconds
  double processor = 0;  // user and system seconds
  bool ok = false;
};

// Runs a program to its end, its output thrown away, and times it. Started
// with posix_spawn, whose child shares this process's memory until it
// executes the program (as vfork does): a forked child would carry a copy of
// this process's page tables, large after the renders above, and be charged
// for tearing them down at exec, which the program itself, run from a
// shell, does not pay.
ProcessTime RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ProcessTime time;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = -1;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (failed != 0 || wait4(child, &status, 0, &usage) != child) return time;
  time.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  time.processor = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  time.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return time;
}

// vorn-render and openmpt123 --render on the same module file for the same
// length, and the peers' render loops in this process for that length,
// taking turns; medians of `runs` runs each. The loops are timed in the same
// turns as the programs, so that a change in the machine's load between the
// tables does not weigh on the ratio.
struct ProgramRow {
  ProcessTime vorn;
  ProcessTime openmpt;
  double fasterLoop = 0;  // processor seconds of the faster peer's render loop
};

ProgramRow MeasurePrograms(const std::string& openmpt123, const std::string& directory,
                           const Module& module, const Options& options) {
  const std::string input = directory + "/" + module.name + ".xm";
  {
    std::ofstream file(input, std::ios::binary);
    file.write(reinterpret_cast<const char*>(module.bytes.data()),
               static_cast<std::streamsize>(module.bytes.size()));
  }
  const std::string seconds = std::to_string(options.processSeconds);
  const std::vector<std::string> commands[2] = {
      {VORN_RENDER, "--quiet", "--seconds", seconds, input, directory + "/vorn.wav"},
      // Written next to the input as NAME.xm.wav; repeated for ever and cut
      // at the same length as ours.
      {openmpt123, "--render", "--quiet", "--force", "--filter", "2", "--no-float", "--samplerate",
       "44100", "--repeat", "-1", "--end-time", seconds, input}};
  const std::string outputs[2] = {directory + "/vorn.wav", input + ".wav"};
  std::vector<double> wall[2];
  std::vector<double> processor[2];
  std::vector<double> loops;
  bool ok[2] = {true, true};
  for (int run = 0; run < options.processRuns; ++run) {
    for (int k = 0; k < 3; ++k) {
      const int p = (run + k) % 3;
      if (p == 2) {
        const double openmpt = RenderSeconds(Player::OpenMpt, module, options.processSeconds);
        const double xmp = RenderSeconds(Player::Xmp, module, options.processSeconds);
        const double faster = std::min(openmpt > 0 ? openmpt : 1e300, xmp > 0 ? xmp : 1e300);
        if (faster < 1e300) loops.push_back(faster);
        continue;
      }
      if (!ok[p]) continue;
      // Each writes a new file, as a user's render would.
      std::remove(outputs[p].c_str());
      const ProcessTime time = RunProgram(commands[p]);
      ok[p] = time.ok;
      wall[p].push_back(time.wall);
      processor[p].push_back(time.processor);
    }
  }
  std::remove(input.c_str());
  for (const std::string& output : outputs) std::remove(output.c_str());
  ProgramRow row;
  row.vorn = {Median(wall[0]), Median(processor[0]), ok[0]};
  row.openmpt = {Median(wall[1]), Median(processor[1]), ok[1]};
  row.fasterLoop = Median(loops);
  return row;
}

void ReportPrograms(const std::vector<Module>& modules, const Options& options) {
  const std::string openmpt123 = FindOnPath("openmpt123");
  if (openmpt123.empty()) {
    std::printf("Whole programs: openmpt123 not found, skipped.\n\n");
    return;
  }
  char directory[] = "/tmp/vorn-compare-XXXXXX";
  if (mkdtemp(directory) == nullptr) {
    std::printf("Whole programs: no temporary directory, skipped.\n\n");
    return;
  }
  std::printf(
      "Whole programs: %.0f s of each module to a 16-bit WAV file, median of %d runs each,\n"
      "taking turns: vorn-render against openmpt123 --render --filter 2 --no-float (which\n"
      "dithers, as it does by default), start-up, loading and writing included. Seconds of\n"
      "wall clock and of processor time (user + system). The last column sets vorn-render's\n"
      "processor time against the faster peer's render loop alone (libopenmpt or libxmp as\n"
      "in the first table, same length, timed in the same turns).\n\n",
      options.processSeconds, options.processRuns);
  const int width = NameWidth(modules);
  std::printf("%-*s %9s %9s %9s %9s %9s  %11s %11s\n", width, "module", "vorn wall", "vorn cpu",
              "mpt wall", "mpt cpu", "peer loop", "mpt/vorn wl", "loop/vorn");
  std::vector<double> wallRatios;
  std::vector<double> loopRatios;
  for (const Module& module : modules) {
    const ProgramRow row = MeasurePrograms(openmpt123, directory, module, options);
    const bool ok = row.vorn.ok && row.openmpt.ok;
    const double wallRatio = ok ? row.openmpt.wall / row.vorn.wall : 0;
    const double loopRatio =
        row.vorn.ok && row.fasterLoop > 0 ? row.fasterLoop / row.vorn.processor : 0;
    if (wallRatio > 0) wallRatios.push_back(wallRatio);
    if (loopRatio > 0) loopRatios.push_back(loopRatio);
    std::printf(
        "%-*s %9.3f %9.3f %9.3f %9.3f %9.3f  %10.2fx %10.2fx%s\n", width, module.name.c_str(),
        row.vorn.wall, row.vorn.processor, row.openmpt.wall, row.openmpt.processor, row.fasterLoop,
        wallRatio, loopRatio,
        row.vorn.ok ? (row.openmpt.ok ? "" : "  (openmpt123 failed)") : "  (vorn-render failed)");
    std::fflush(stdout);
  }
  std::printf("%-*s %49s  %10.2fx %10.2fx\n\n", width, "median", "", Median(wallRatios),
              Median(loopRatios));
  rmdir(directory);
}

// ---- First fill and output thread ---------------------------------------

// Wall-clock milliseconds of PlaySong (device open, buffers, rendering the
// whole ring, starting the thread) with a render device; the median and the
// fastest of `runs`.
void MeasureFirstFill(const Module& module, int runs, double& median, double& fastest) {
  OwnedSong song = LoadOwned(module.bytes);
  std::vector<double> times;
  RenderSoundDevice device;
  SoundDevice* previous = SetSoundDevice(&device);
  for (int run = 0; run < runs && song != nullptr; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const bool started = PlaySong(song.get());
    const auto end = std::chrono::steady_clock::now();
    StopSong(song.get());
    if (started) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  SetSoundDevice(previous);
  median = Median(times);
  fastest = times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

// Plays the module through the system's sound device for `seconds` and gives
// the output thread's share of one core in percent, or -1 when no device
// opens.
double OutputThreadShare(const Module& module, double seconds, std::string& scheduling) {
  OwnedSong song = LoadOwned(module.bytes);
  if (song == nullptr || !PlaySong(song.get())) {
    if (song != nullptr) StopSong(song.get());
    return -1;
  }
  const ThreadShare share = WatchOutputThread(seconds);
  scheduling = share.scheduling;
  StopSong(song.get());
  return share.percent;
}

void ReportPlaying(const std::vector<Module>& modules, const Options& options) {
  std::printf(
      "PlaySong's first fill (2 s of sound rendered before PlaySong returns), wall clock,\n"
      "render device, 21 runs:\n");
  for (const Module& module : modules) {
    double median = 0;
    double fastest = 0;
    MeasureFirstFill(module, 21, median, fastest);
    std::printf("  %-*s median %6.2f ms, fastest %6.2f ms\n", NameWidth(modules),
                module.name.c_str(), median, fastest);
  }
  std::printf(
      "\nOutput thread's share of one core while playing through the system device "
      "(%.0f s each):\n",
      options.playSeconds);
  for (const Module& module : modules) {
    if (module.name != "MUSIC1" && module.name != "dense-32") continue;
    std::string scheduling;
    const double share = OutputThreadShare(module, options.playSeconds, scheduling);
    if (share < 0) {
      std::printf("  %-9s no sound device could be opened (try SDL_AUDIODRIVER=dummy)\n",
                  module.name.c_str());
    } else {
      std::printf("  %-9s %.3f %% (%s)\n", module.name.c_str(), share, scheduling.c_str());
    }
  }
  std::printf("\n");
}

// ---- Command line -------------------------------------------------------

int RenderOnce(const std::vector<Module>& modules, int argc, char** argv) {
  Player player;
  if (argc != 5 || !ParsePlayer(argv[2], player)) return 2;
  const Module* module = FindModule(modules, argv[3]);
  Module file;
  if (module == nullptr && ReadModule(argv[3], file)) module = &file;
  const double seconds = std::atof(argv[4]);
  if (module == nullptr || seconds <= 0) return 2;
  return RenderSeconds(player, *module, seconds) >= 0 ? 0 : 1;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--no-instructions") {
      options.instructions = false;
    } else if (argument == "--no-processes") {
      options.processes = false;
    } else if (argument == "--process-seconds" && hasValue) {
      options.processSeconds = std::atof(argv[++i]);
    } else if (argument == "--process-runs" && hasValue) {
      options.processRuns = std::atoi(argv[++i]);
    } else if (argument == "--module" && hasValue) {
      // One or more files, up to the next option.
      while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
        options.moduleFiles.push_back(argv[++i]);
      }
    } else if (argument == "--seconds" && hasValue) {
      options.seconds = std::atof(argv[++i]);
    } else if (argument == "--repetitions" && hasValue) {
      options.repetitions = std::atoi(argv[++i]);
    } else if (argument == "--instruction-seconds" && hasValue) {
      options.instructionSeconds = std::atof(argv[++i]);
    } else if (argument == "--play-seconds" && hasValue) {
      options.playSeconds = std::atof(argv[++i]);
    } else if (argument == "--only" && hasValue) {
      options.only = argv[++i];
    } else if (argument == "--viewer" && hasValue) {
      options.viewer = argv[++i];
    } else {
      return false;
    }
  }
  return options.seconds > 0 && options.repetitions > 0 && options.instructionSeconds > 0 &&
         options.processSeconds > 0 && options.processRuns > 0 && options.playSeconds >= 0;
}

}  // namespace

// Writes each module as NAME.xm into a directory, to play them elsewhere.
int WriteModules(const std::vector<Module>& modules, const char* directory) {
  for (const Module& module : modules) {
    const std::string path = std::string(directory) + "/" + module.name + ".xm";
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(module.bytes.data()),
               static_cast<std::streamsize>(module.bytes.size()));
    if (!file) {
      std::fprintf(stderr, "compare: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  std::vector<Module> modules = BuiltInModules();
  if (argc > 1 && std::strcmp(argv[1], "--render") == 0) return RenderOnce(modules, argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--write-modules") == 0) {
    return WriteModules(modules, argv[2]);
  }

  Options options;
  const bool help = argc > 1 && (std::strcmp(argv[1], "--help") == 0);
  if (help || !ParseOptions(argc, argv, options)) {
    std::fprintf(help ? stdout : stderr,
                 "usage: compare [--seconds S] [--repetitions N] [--no-instructions]\n"
                 "               [--instruction-seconds S] [--no-processes]\n"
                 "               [--process-seconds S] [--process-runs N] [--play-seconds S]\n"
                 "               [--only MODULE] [--viewer PATH] [--module FILE...]\n"
                 "       compare --write-modules DIRECTORY\n");
    return help ? 0 : 2;
  }
  for (const std::string& path : options.moduleFiles) {
    Module module;
    if (!ReadModule(path, module)) {
      std::fprintf(stderr, "compare: cannot read the module %s\n", path.c_str());
      return 2;
    }
    modules.push_back(std::move(module));
  }
  if (!options.only.empty()) {
    const Module* module = FindModule(modules, options.only);
    if (module == nullptr) {
      std::fprintf(stderr, "compare: no module named %s\n", options.only.c_str());
      return 2;
    }
    modules = {*module};
  }

  ReportSpeed(modules, options);
  if (options.instructions) ReportInstructions(modules, options);
  if (options.processes) ReportPrograms(modules, options);
  ReportPlaying(modules, options);
  if (options.only.empty()) ReportViewer(options.viewer, VORN_SOURCE_DIR, options.playSeconds);
  return 0;
}
