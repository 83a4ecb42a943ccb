// The edges around the write rule, one table: a batch whose picture would
// land on one of its inputs, links in shared sticky folders and links to
// nothing, SIGINT, SIGTERM and SIGHUP in the middle of a write, descriptor
// paths (/dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N), terminals told by
// isatty, control characters in the names a message shows, an option where
// a file name is expected, and programs run without /proc.
//
// Every case works in a folder of its own, hashed (each name, its type, its
// link, its bytes) before and after the run: only the files the case allows
// may change, and those it names must. Device nodes are stand-ins made with
// mknod in the test's private tmpfs (scratch_runs.h); without root those
// cases are skipped.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "scratch_runs.h"

namespace {

// The programs, from the build; VORN_PROGRAMS_DIR takes them from another
// folder instead (an older build, to see a fault before it was mended).
std::string Program(const char* built) {
  const char* other = std::getenv("VORN_PROGRAMS_DIR");
  if (other == nullptr) return built;
  const std::string path = built;
  return std::string(other) + path.substr(path.rfind('/'));
}

#ifdef VIEWER_PATH
std::string Viewer() { return Program(VIEWER_PATH); }
std::string Window() {
  const std::string viewer = Viewer();
  return viewer.substr(0, viewer.rfind('/') + 1) + "vorn-viewer-window";
}
#endif
std::string Render() { return Program(VORN_RENDER); }

// FNV-1a of a file's bytes.
uint64_t Hash(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// Each name under `folder` (relative) with what it is: type, mode, owner,
// device numbers, a link's text, a file's hash.
using Snapshot = std::map<std::string, std::string>;

void Take(const std::string& folder, const std::string& relative, Snapshot& snapshot) {
  const std::string path = relative.empty() ? folder : folder + "/" + relative;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return;
  std::string what = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid) + " " +
                     std::to_string(status.st_rdev);
  if (S_ISLNK(status.st_mode)) {
    char text[4096] = {};
    what += " -> " + std::string(text, std::max<ssize_t>(0, ::readlink(path.c_str(), text, 4095)));
  } else if (S_ISREG(status.st_mode)) {
    what += " " + std::to_string(Hash(ReadAll(path)));
  }
  if (!relative.empty()) snapshot[relative] = what;
  if (!S_ISDIR(status.st_mode)) return;
  struct stat rootStatus {};
  ::stat(folder.c_str(), &rootStatus);
  if (status.st_dev != rootStatus.st_dev) return;  // another file system: left alone
  std::vector<std::string> names;
  if (DIR* entries = ::opendir(path.c_str())) {
    while (const dirent* entry = ::readdir(entries)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(entries);
  }
  for (const std::string& name : names) {
    Take(folder, relative.empty() ? name : relative + "/" + name, snapshot);
  }
}

Snapshot TakeSnapshot(const std::string& folder) {
  Snapshot snapshot;
  Take(folder, "", snapshot);
  return snapshot;
}

// What a case runs and what it allows.
struct EdgeRun {
  std::vector<std::string> arguments;  // the program first
  RunOptions options;
  int status = 0;
  std::string message;                 // a part of what is said; "" for silence
  std::vector<std::string> changed;    // must change (made or replaced)
  std::vector<std::string> mayChange;  // may change or appear
  std::string captured;                // a part of standard output, if any is wanted
  // Afterwards, anything the case checks besides (the bytes a reader got).
  std::function<void()> check;
};

enum class Needs { Nothing, Root, Isolation };

struct EdgeCase {
  std::string name;
  Needs needs;
  std::function<EdgeRun(const std::string& folder)> make;
};

void PrintTo(const EdgeCase& edge, std::ostream* os) { *os << edge.name; }

const char kText[] = "VORN edges\r\n  hello\r\n";

std::string ModuleBytes() { return ReadAll(std::string(VORN_SOURCE_DIR) + "/resources/music1.xm"); }

#ifdef VIEWER_PATH
// Plain ASCII lines, `lines` of them, for a long write.
std::string LongText(size_t lines) {
  std::string text;
  for (size_t i = 0; i < lines; ++i)
    text += "a line of the long text, number " + std::to_string(i) + "\r\n";
  return text;
}

std::vector<std::string> ViewerEnvironment() {
  return {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + TheScratch().root + "/config"};
}

// A signal raised when the program syncs its new file (raise_mid_write).
RunOptions RaisedMidWrite(int signal) {
  RunOptions options;
  options.environment = ViewerEnvironment();
  options.environment.push_back(std::string("LD_PRELOAD=") + RAISE_MID_WRITE);
  options.environment.push_back("VORN_RAISE_MID_WRITE=" + std::to_string(signal));
  // A sanitizer build's runtime would refuse a library loaded before it.
  options.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  return options;
}

#endif

// The signal sent as soon as a new file appears in `folder`: vorn-render
// writes its file as it renders, so the new file lives for most of the run.
RunOptions SentMidWrite(const std::string& folder, int signal) {
  RunOptions options;
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ::inotify_add_watch(watch, folder.c_str(), IN_CREATE);
  options.whileRunning = [watch, signal](pid_t child) {
    alignas(inotify_event) char events[4096];
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(20)) {
      const ssize_t got = ::read(watch, events, sizeof events);
      bool made = false;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->len > 0 && std::strstr(event->name, ".new-") != nullptr) made = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
      if (made) {
        ::kill(child, signal);
        break;
      }
    }
    ::close(watch);
  };
  return options;
}

#ifdef VIEWER_PATH
// A process of our own that holds `path` open for writing until killed;
// gives its id and the descriptor's number.
struct Holder {
  pid_t process = -1;
  int descriptor = -1;
};
Holder HoldOpen(const std::string& path) {
  Holder holder;
  holder.descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK);
  holder.process = ::fork();
  if (holder.process == 0) {
    ::pause();
    ::_exit(0);
  }
  ::close(holder.descriptor);
  return holder;
}

// Runs `inChild` with `path` opened as descriptor 3 (`flags`).
std::function<void()> AsDescriptor3(const std::string& path, int flags) {
  return [path, flags] {
    const int handle = ::open(path.c_str(), flags, 0644);
    ::dup2(handle, 3);
  };
}

#ifndef __SANITIZE_ADDRESS__
// Hides /proc from the program: its own mount namespace, an empty tmpfs on
// /proc.
void WithoutProc() {
  if (::unshare(CLONE_NEWNS) != 0) ::_exit(126);
  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  if (::mount("vorn-tests", "/proc", "tmpfs", 0, "size=4k") != 0) ::_exit(126);
}
#endif

#endif

std::vector<EdgeCase> EdgeCases() {
  std::vector<EdgeCase> cases;
#ifdef VIEWER_PATH
  // One batch, one set of names: vorn-viewer's batch and the window
  // program's, the picture's path as given or by another way.
  struct Batch {
    const char* name;
    bool window;
    const char* folder;  // the batch's folder: "out", or a link to it
    const char* input;   // the input where a.nfo's picture goes
  };
  for (const Batch& batch :
       {Batch{"batch_picture_onto_an_input", false, "out", "out/a.nfo.png"},
        Batch{"batch_picture_onto_an_input_by_another_path", false, "also-out",
              "out/../out/a.nfo.png"},
        Batch{"window_program_batch_picture_onto_an_input", true, "out", "out/a.nfo.png"}}) {
    cases.push_back({batch.name, Needs::Nothing, [batch](const std::string& folder) {
                       EdgeRun run;
                       ::mkdir((folder + "/out").c_str(), 0755);
                       ::symlink("out", (folder + "/also-out").c_str());
                       WriteAll(folder + "/out/a.nfo.png", "an input of the batch\r\n");
                       run.arguments = {batch.window ? Window() : Viewer(), "--export-png-dir",
                                        folder + "/" + batch.folder, folder + "/a.nfo",
                                        folder + "/" + batch.input};
                       run.options.environment = ViewerEnvironment();
                       run.status = 1;
                       run.message = "Cannot write \"" + folder + "/" + batch.folder +
                                     "/a.nfo.png\": it is \"" + folder + "/" + batch.input +
                                     "\", which this batch reads";
                       // The input's own picture is written.
                       run.changed = {"out/a.nfo.png.png"};
                       return run;
                     }});
  }

  // Links: followed only where the kernel would follow them.
  cases.push_back(
      {"link_of_another_user_in_a_sticky_folder", Needs::Root, [](const std::string& folder) {
         EdgeRun run;
         ::mkdir((folder + "/victim").c_str(), 0755);
         WriteAll(folder + "/victim/passwd", "root:x:0:0\n");
         ::mkdir((folder + "/sticky").c_str(), 01777);
         ::chmod((folder + "/sticky").c_str(), 01777);
         ::symlink("../victim/passwd", (folder + "/sticky/report.txt").c_str());
         ::lchown((folder + "/sticky/report.txt").c_str(), 65534, 65534);
         run.arguments = {Viewer(), "--export-text", folder + "/sticky/report.txt",
                          folder + "/a.nfo"};
         run.options.environment = ViewerEnvironment();
         run.status = 1;
         run.message = "it is a link that another user made in a shared folder";
         return run;
       }});
  cases.push_back(
      {"link_of_the_folder_owner_in_a_sticky_folder", Needs::Root, [](const std::string& folder) {
         EdgeRun run;
         ::mkdir((folder + "/victim").c_str(), 0755);
         WriteAll(folder + "/victim/notes", "old notes\n");
         ::mkdir((folder + "/sticky").c_str(), 01777);
         ::chmod((folder + "/sticky").c_str(), 01777);
         ::chown((folder + "/sticky").c_str(), 65534, 65534);
         ::symlink("../victim/notes", (folder + "/sticky/notes.txt").c_str());
         ::lchown((folder + "/sticky/notes.txt").c_str(), 65534, 65534);
         run.arguments = {Viewer(), "--export-text", folder + "/sticky/notes.txt",
                          folder + "/a.nfo"};
         run.options.environment = ViewerEnvironment();
         run.changed = {"victim/notes"};
         return run;
       }});
  cases.push_back({"own_link_in_a_sticky_folder", Needs::Root, [](const std::string& folder) {
                     EdgeRun run;
                     ::mkdir((folder + "/sticky").c_str(), 01777);
                     ::chmod((folder + "/sticky").c_str(), 01777);
                     ::chown((folder + "/sticky").c_str(), 65534, 65534);
                     WriteAll(folder + "/mine.txt", "old\n");
                     ::symlink("../mine.txt", (folder + "/sticky/mine.txt").c_str());
                     run.arguments = {Viewer(), "--export-text", folder + "/sticky/mine.txt",
                                      folder + "/a.nfo"};
                     run.options.environment = ViewerEnvironment();
                     run.changed = {"mine.txt"};
                     return run;
                   }});
  cases.push_back(
      {"link_to_nothing", Needs::Nothing, [](const std::string& folder) {
         EdgeRun run;
         ::symlink("elsewhere/new.txt", (folder + "/dangling.txt").c_str());
         ::mkdir((folder + "/elsewhere").c_str(), 0755);
         run.arguments = {Viewer(), "--export-text", folder + "/dangling.txt", folder + "/a.nfo"};
         run.options.environment = ViewerEnvironment();
         run.status = 1;
         run.message = "it is a link to '" + folder + "/elsewhere/new.txt', which does not exist";
         return run;
       }});
#endif

  // Signals in the middle of a write: the new file goes, the old one stays,
  // the status is the signal's.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const std::string name = signal == SIGINT ? "sigint" : signal == SIGTERM ? "sigterm" : "sighup";
    cases.push_back({("vorn_render_" + name), Needs::Nothing, [signal](const std::string& folder) {
                       EdgeRun run;
                       WriteAll(folder + "/song.xm", ModuleBytes());
                       WriteAll(folder + "/song.wav", "the old render");
                       run.arguments = {Render(), "--quiet",           "--seconds",
                                        "150",    folder + "/song.xm", folder + "/song.wav"};
                       run.options = SentMidWrite(folder, signal);
                       run.status = 128 + signal;
                       return run;
                     }});
#ifdef VIEWER_PATH
    cases.push_back(
        {("export_text_" + name), Needs::Nothing, [signal](const std::string& folder) {
           EdgeRun run;
           WriteAll(folder + "/long.nfo", LongText(2000));
           WriteAll(folder + "/long.txt", "the old text");
           run.arguments = {Viewer(), "--export-text", folder + "/long.txt", folder + "/long.nfo"};
           run.options = RaisedMidWrite(signal);
           run.status = 128 + signal;
           return run;
         }});
    cases.push_back({("batch_" + name), Needs::Nothing, [signal](const std::string& folder) {
                       EdgeRun run;
                       ::mkdir((folder + "/out").c_str(), 0755);
                       WriteAll(folder + "/b.nfo", kText);
                       WriteAll(folder + "/out/a.nfo.png", "the old picture");
                       run.arguments = {Viewer(), "--export-png-dir", folder + "/out",
                                        folder + "/a.nfo", folder + "/b.nfo"};
                       run.options = RaisedMidWrite(signal);
                       run.status = 128 + signal;
                       // The other worker may have finished its picture first.
                       run.mayChange = {"out/b.nfo.png"};
                       return run;
                     }});
#endif
  }

#ifdef VIEWER_PATH
  // Descriptor paths, judged by what they lead to.
  for (const char* form : {"/dev/fd/3", "/proc/self/fd/3"}) {
    cases.push_back(
        {std::string("device_as ") + form, Needs::Isolation, [form](const std::string& folder) {
           EdgeRun run;
           MakeNode(folder + "/random", S_IFCHR, 1, 8);
           run.arguments = {Viewer(), "--export-png", form, folder + "/a.nfo"};
           run.options.environment = ViewerEnvironment();
           run.options.inChild = AsDescriptor3(folder + "/random", O_WRONLY);
           run.status = 1;
           run.message = "it is a device";
           return run;
         }});
  }
  cases.push_back({"input_as_dev_fd", Needs::Nothing, [](const std::string& folder) {
                     EdgeRun run;
                     run.arguments = {Viewer(), "--export-text", "/dev/fd/3", folder + "/a.nfo"};
                     run.options.environment = ViewerEnvironment();
                     run.options.inChild = AsDescriptor3(folder + "/a.nfo", O_RDWR);
                     run.status = 1;
                     run.message = "it is the file being read";
                     return run;
                   }});
  cases.push_back({"own_file_as_dev_fd", Needs::Nothing, [](const std::string& folder) {
                     EdgeRun run;
                     run.arguments = {Viewer(), "--export-text", "/dev/fd/3", folder + "/a.nfo"};
                     run.options.environment = ViewerEnvironment();
                     run.options.inChild =
                         AsDescriptor3(folder + "/out.txt", O_WRONLY | O_CREAT | O_TRUNC);
                     run.changed = {"out.txt"};
                     return run;
                   }});
  // Another program's descriptor: its log file, or a device it holds.
  struct Held {
    const char* name;
    Needs needs;
    bool device;
    const char* option;
    const char* message;
  };
  for (const Held& held : {Held{"another_programs_log_as_proc_pid_fd", Needs::Nothing, false,
                                "--export-text", "it is a file another program holds open"},
                           Held{"another_programs_device_as_proc_pid_fd", Needs::Isolation, true,
                                "--export-png", "it is a device"}}) {
    cases.push_back({held.name, held.needs, [held](const std::string& folder) {
                       EdgeRun run;
                       const std::string path = folder + (held.device ? "/random" : "/service.log");
                       if (held.device) {
                         MakeNode(path, S_IFCHR, 1, 8);
                       } else {
                         WriteAll(path, "a log line\n");
                       }
                       const Holder holder = HoldOpen(path);
                       run.arguments = {Viewer(), held.option,
                                        "/proc/" + std::to_string(holder.process) + "/fd/" +
                                            std::to_string(holder.descriptor),
                                        folder + "/a.nfo"};
                       run.options.environment = ViewerEnvironment();
                       run.status = 1;
                       run.message = held.message;
                       run.check = [holder] {
                         ::kill(holder.process, SIGKILL);
                         ::waitpid(holder.process, nullptr, 0);
                       };
                       return run;
                     }});
  }
  // A serial port's numbers (major 4, a minor no port has) are no terminal.
  cases.push_back(
      {"serial_port_numbers", Needs::Isolation, [](const std::string& folder) {
         EdgeRun run;
         MakeNode(folder + "/ttyS191", S_IFCHR, 4, 255);
         run.arguments = {Viewer(), "--export-text", folder + "/ttyS191", folder + "/a.nfo"};
         run.options.environment = ViewerEnvironment();
         run.status = 1;
         run.message = "it is a device";
         return run;
       }});
  // A terminal is one as isatty tells: a pseudo-terminal of a devpts of the
  // test's own, mounted in the case's folder.
  cases.push_back(
      {"terminal_by_isatty", Needs::Isolation, [](const std::string& folder) {
         EdgeRun run;
         const std::string pts = folder + "/pts";
         ::mkdir(pts.c_str(), 0755);
         EXPECT_EQ(::mount("vorn-tests", pts.c_str(), "devpts", 0, "newinstance,ptmxmode=0666"), 0)
             << std::strerror(errno);
         const int master = ::open((pts + "/ptmx").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
         int unlock = 0;
         ::ioctl(master, TIOCSPTLCK, &unlock);
         int number = -1;
         ::ioctl(master, TIOCGPTN, &number);
         run.arguments = {Viewer(), "--export-text", pts + "/" + std::to_string(number),
                          folder + "/a.nfo"};
         run.options.environment = ViewerEnvironment();
         run.check = [master, pts] {
           char got[256] = {};
           const ssize_t n = ::read(master, got, sizeof got - 1);
           EXPECT_GT(n, 0);
           EXPECT_NE(std::strstr(got, "hello"), nullptr) << got;
           ::close(master);
           ::umount2(pts.c_str(), MNT_DETACH);
         };
         return run;
       }});

  // Names in messages: control characters escaped, one line.
  const std::string hostile = "no\x1b]52;c;QUJD\a\x1b[2J\nname";
  cases.push_back(
      {"control_characters_in_an_input_name", Needs::Nothing, [hostile](const std::string& folder) {
         EdgeRun run;
         run.arguments = {Viewer(), "--export-png", folder + "/out.png",
                          folder + "/" + hostile + ".nfo"};
         run.options.environment = ViewerEnvironment();
         run.status = 1;
         run.message = "no\\x1b]52;c;QUJD\\x07\\x1b[2J\\x0aname.nfo";
         return run;
       }});
  cases.push_back({"control_characters_in_an_output_name", Needs::Nothing,
                   [hostile](const std::string& folder) {
                     EdgeRun run;
                     run.arguments = {Viewer(), "--export-text",
                                      folder + "/" + hostile + "/out.txt", folder + "/a.nfo"};
                     run.options.environment = ViewerEnvironment();
                     run.status = 1;
                     run.message = "no\\x1b]52;c;QUJD\\x07\\x1b[2J\\x0aname/out.txt";
                     return run;
                   }});
  cases.push_back(
      {"control_characters_in_a_batch_name", Needs::Nothing, [hostile](const std::string& folder) {
         EdgeRun run;
         run.arguments = {Window(), "--export-png-dir", folder + "/" + hostile, folder + "/a.nfo"};
         run.options.environment = ViewerEnvironment();
         run.status = 1;
         run.message = "no\\x1b]52;c;QUJD\\x07\\x1b[2J\\x0aname";
         return run;
       }});
  cases.push_back(
      {"control_characters_in_an_unknown_option", Needs::Nothing, [hostile](const std::string&) {
         EdgeRun run;
         run.arguments = {Viewer(), "--" + hostile};
         run.status = 2;
         run.message = "unknown option --no\\x1b]52";
         return run;
       }});
#endif
  cases.push_back(
      {"control_characters_in_a_module_name", Needs::Nothing, [](const std::string& folder) {
         EdgeRun run;
         run.arguments = {Render(), folder + "/no\x1b[2J\n.xm", folder + "/out.wav"};
         run.status = 1;
         run.message = "no\\x1b[2J\\x0a.xm";
         return run;
       }});
#ifdef VIEWER_PATH
  // An option where a file name is expected.
  cases.push_back({"option_as_the_output", Needs::Nothing, [](const std::string& folder) {
                     EdgeRun run;
                     run.arguments = {Viewer(), "--export-png", "--scale=2", folder + "/a.nfo"};
                     run.options.environment = ViewerEnvironment();
                     run.options.inChild = [folder] { (void)::chdir(folder.c_str()); };
                     run.status = 2;
                     run.message = "--export-png takes a file name, not the option --scale=2";
                     return run;
                   }});
  cases.push_back(
      {"option_like_output_given_with_equals", Needs::Nothing, [](const std::string& folder) {
         EdgeRun run;
         run.arguments = {Viewer(), "--export-png=--scale=2", folder + "/a.nfo"};
         run.options.environment = ViewerEnvironment();
         run.options.inChild = [folder] { (void)::chdir(folder.c_str()); };
         run.changed = {"--scale=2"};
         return run;
       }});
  cases.push_back(
      {"option_like_input_after_two_dashes", Needs::Nothing, [](const std::string& folder) {
         EdgeRun run;
         WriteAll(folder + "/-x.nfo", kText);
         run.arguments = {Viewer(), "--export-text", folder + "/out.txt", "--", "-x.nfo"};
         run.options.environment = ViewerEnvironment();
         run.options.inChild = [folder] { (void)::chdir(folder.c_str()); };
         run.changed = {"out.txt"};
         return run;
       }});

  // Without /proc: --help is answered, and what cannot be found says why.
  // Not in the sanitizer builds: their own runtime (the leak check) needs
  // /proc and fails the program at exit without it.
#ifndef __SANITIZE_ADDRESS__
  cases.push_back({"help_without_proc", Needs::Isolation, [](const std::string&) {
                     EdgeRun run;
                     run.arguments = {Viewer(), "--help"};
                     run.options.inChild = WithoutProc;
                     run.captured = "Usage: vorn-viewer";
                     return run;
                   }});
  for (const char* option : {"--export-text", "--export-png"}) {
    cases.push_back({std::string(option).substr(2) + "_without_proc", Needs::Isolation,
                     [option](const std::string& folder) {
                       EdgeRun run;
                       run.arguments = {Viewer(), option, folder + "/out", folder + "/a.nfo"};
                       run.options.environment = ViewerEnvironment();
                       run.options.inChild = WithoutProc;
                       run.changed = {"out"};
                       return run;
                     }});
  }
  cases.push_back(
      {"started_by_descriptor_without_proc", Needs::Isolation, [](const std::string& folder) {
         EdgeRun run;
         run.arguments = {Viewer(), "--export-text", folder + "/out.txt", folder + "/a.nfo"};
         run.options.environment = ViewerEnvironment();
         run.options.inChild = WithoutProc;
         run.options.byDescriptor = true;
         run.status = 1;
         run.message = "/proc/self/exe could not be read";
         return run;
       }});
#endif
#endif
  return cases;
}

class WriteEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(WriteEdges, OnlyTheFileAskedForChanges) {
  const EdgeCase& edge = GetParam();
  if (edge.needs == Needs::Isolation && !TheScratch().isolated) {
    GTEST_SKIP() << "needs a mount namespace of its own (root)";
  }
  if (edge.needs == Needs::Root && ::geteuid() != 0) GTEST_SKIP() << "needs root";
  const std::string folder = TheScratch().root + "/edge";
  ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  WriteAll(folder + "/a.nfo", kText);
  EdgeRun run = edge.make(folder);
  const Snapshot before = TakeSnapshot(folder);
  const std::string captured = TheScratch().root + "/captured";
  const ProgramRun ran = RunProgram(run.arguments, captured, run.options);
  const Snapshot after = TakeSnapshot(folder);
  if (run.check) run.check();

  EXPECT_EQ(ran.status, run.status) << ran.errors;
  if (run.message.empty()) {
    EXPECT_EQ(ran.errors, "");
  } else {
    EXPECT_NE(ran.errors.find(run.message), std::string::npos) << ran.errors;
  }
  // Whatever is said is at most one line, with no control characters.
  EXPECT_LE(std::count(ran.errors.begin(), ran.errors.end(), '\n'), 1) << ran.errors;
  for (const char c : ran.errors) {
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << ran.errors;
    if (c != '\n' && static_cast<unsigned char>(c) < 0x20) break;
  }
  if (!run.captured.empty()) {
    EXPECT_NE(ReadAll(captured).find(run.captured), std::string::npos) << ReadAll(captured);
  }

  // The folder as it was, but for the files the case allows.
  std::set<std::string> allowed(run.changed.begin(), run.changed.end());
  allowed.insert(run.mayChange.begin(), run.mayChange.end());
  for (const std::string& name : run.changed) {
    EXPECT_TRUE(after.count(name) == 1 &&
                (before.count(name) == 0 || before.at(name) != after.at(name)))
        << name << " was to be written";
  }
  for (const auto& [name, what] : after) {
    if (allowed.count(name) != 0) continue;
    EXPECT_EQ(before.count(name), 1u) << "made: " << name;
    if (before.count(name) != 0) {
      EXPECT_EQ(before.at(name), what) << "changed: " << name;
    }
  }
  for (const auto& [name, what] : before) {
    if (allowed.count(name) == 0) {
      EXPECT_EQ(after.count(name), 1u) << "removed: " << name;
    }
  }
}

std::string CaseName(const testing::TestParamInfo<EdgeCase>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(All, WriteEdges, testing::ValuesIn(EdgeCases()), CaseName);

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!MakeScratch("/tmp/vorn-write-edges-XXXXXX")) return 1;
  const int result = RUN_ALL_TESTS();
  RemoveScratch({});
  return result;
}
