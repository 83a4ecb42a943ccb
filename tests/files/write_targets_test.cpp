// Every writer of the programs against every kind of target: a regular file,
// a missing path, links, a folder, FIFOs, devices, standard output, the input
// itself, a read-only folder and a full disk. Each run's exit status and
// message are checked, and afterwards what is at the path: only a regular
// file or a missing path may be replaced, and a failed write leaves the old
// file byte for byte.
//
// The devices, the read-only folder and the full disk live in small file
// systems of the test's own, mounted in a mount namespace of its own
// (unshare): the device nodes are stand-ins made with mknod there, so that a
// fault can never reach the machine's /dev. Without the rights for that
// (not root), those cases are skipped.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "output_file.h"
#include "scratch_runs.h"

namespace {

// A program or the library writing `output` from `input`.
struct Writer {
  const char* name;
  // Gives the run; standard output goes to `captured`.
  std::function<ProgramRun(const std::string& output, const std::string& input,
                           const std::string& captured)>
      write;
  const char* moduleOrText;  // what the input holds: "module" or "text"
};

std::string TextInput() { return "VORN \xC9\xCD\xBB\r\n  write targets\r\n"; }

std::vector<Writer> Writers() {
  std::vector<Writer> writers;
  writers.push_back(
      {"library",
       [](const std::string& output, const std::string& input, const std::string& captured) {
         const std::string bytes(5000, 'w');
         // Standard output into `captured` for the write, as
         // for the programs.
         std::fflush(stdout);
         const int saved = ::dup(STDOUT_FILENO);
         const int into = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         ::dup2(into, STDOUT_FILENO);
         ::close(into);
         const Clock::time_point start = Clock::now();
         ProgramRun run;
         run.errors = WriteWholeFile(output, bytes.data(), bytes.size(), {input});
         ::dup2(saved, STDOUT_FILENO);
         ::close(saved);
         if (!run.errors.empty()) run.errors += '\n';
         run.status = run.errors.empty() ? 0 : 1;
         run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
         return run;
       },
       "text"});
  writers.push_back(
      {"vorn-render",
       [](const std::string& output, const std::string& input, const std::string& captured) {
         return RunProgram({VORN_RENDER, "--quiet", "--seconds", "0.5", input, output}, captured,
                           RunOptions{});
       },
       "module"});
#ifdef VIEWER_PATH
  for (const char* option : {"--export-text", "--export-png"}) {
    writers.push_back({option,
                       [option](const std::string& output, const std::string& input,
                                const std::string& captured) {
                         return RunProgram({VIEWER_PATH, option, output, input}, captured,
                                           {"QT_QPA_PLATFORM=offscreen",
                                            "XDG_CONFIG_HOME=" + TheScratch().root + "/config"});
                       },
                       "text"});
  }
#endif
  return writers;
}

// What a case leaves at the path, to compare before and after.
struct Node {
  mode_t type = 0;  // 0: nothing there
  dev_t device = 0;
  std::string link;  // a link's text
  std::string bytes;
};

Node Look(const std::string& path) {
  Node node;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return node;
  node.type = status.st_mode & S_IFMT;
  node.device = status.st_rdev;
  if (S_ISLNK(status.st_mode)) {
    char target[4096] = {};
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    node.link.assign(target, length > 0 ? static_cast<size_t>(length) : 0);
  } else if (S_ISREG(status.st_mode)) {
    node.bytes = ReadAll(path);
  }
  return node;
}

// The names in a folder, to see that no new file was left behind.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* entries = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(entries)) names.emplace_back(entry->d_name);
    ::closedir(entries);
  }
  return names;
}

enum class After {
  Replaced,      // a regular file with new bytes at the path
  LinkReplaced,  // the link as it was; the file it leads to has new bytes
  Unchanged,     // the path holds what it held, byte for byte
  StreamedIn,    // the node as it was, and the bytes reached its reader
  Captured,      // the bytes went to the writer's standard output
};

struct TargetCase {
  const char* name;
  bool needsIsolation;
  // Makes the target in `folder`; gives the path to write.
  std::function<std::string(const std::string& folder, const std::string& input)> make;
  int status;
  const char* message;  // a part of the one line on failure
  After after;
};

std::vector<TargetCase> TargetCases() {
  auto named = [](const char* name) {
    return [name](const std::string& folder, const std::string&) { return folder + "/" + name; };
  };
  return {
      {"regular_file", false,
       [](const std::string& folder, const std::string&) {
         WriteAll(folder + "/old.out", "old bytes");
         return folder + "/old.out";
       },
       0, "", After::Replaced},
      {"missing_path", false, named("new.out"), 0, "", After::Replaced},
      {"link_to_a_regular_file", false,
       [](const std::string& folder, const std::string&) {
         WriteAll(folder + "/linked.out", "old bytes");
         ::symlink("linked.out", (folder + "/link.out").c_str());
         return folder + "/link.out";
       },
       0, "", After::LinkReplaced},
      // A link to nothing is refused rather than a file made where it points.
      {"link_to_a_missing_file", false,
       [](const std::string& folder, const std::string&) {
         ::symlink("later.out", (folder + "/dangling.out").c_str());
         return folder + "/dangling.out";
       },
       1, "which does not exist", After::Unchanged},
      {"standard_output", false,
       [](const std::string&, const std::string&) { return std::string("/dev/stdout"); }, 0, "",
       After::Captured},
      {"folder", false,
       [](const std::string& folder, const std::string&) {
         ::mkdir((folder + "/sub").c_str(), 0755);
         return folder + "/sub";
       },
       1, "it is a folder", After::Unchanged},
      {"missing_folder", false, named("no/such/out"), 1, "No such file or directory",
       After::Unchanged},
      {"the_input_itself", false,
       [](const std::string&, const std::string& input) { return input; }, 1,
       "it is the file being read", After::Unchanged},
      {"link_to_the_input", false,
       [](const std::string& folder, const std::string& input) {
         ::symlink(input.c_str(), (folder + "/input-link").c_str());
         return folder + "/input-link";
       },
       1, "it is the file being read", After::Unchanged},
      {"fifo_nobody_reads", false,
       [](const std::string& folder, const std::string&) {
         ::mkfifo((folder + "/fifo").c_str(), 0644);
         return folder + "/fifo";
       },
       1, "it is a FIFO that no program is reading", After::Unchanged},
      {"fifo_with_a_reader", false,
       [](const std::string& folder, const std::string&) {
         ::mkfifo((folder + "/fifo").c_str(), 0644);
         return folder + "/fifo";
       },
       0, "", After::StreamedIn},
      {"null", true,
       [](const std::string& folder, const std::string&) {
         MakeNode(folder + "/null", S_IFCHR, 1, 3);
         return folder + "/null";
       },
       0, "", After::Unchanged},
      {"link_to_null", true,
       [](const std::string& folder, const std::string&) {
         MakeNode(folder + "/null", S_IFCHR, 1, 3);
         ::symlink("null", (folder + "/settings-like").c_str());
         return folder + "/settings-like";
       },
       0, "", After::Unchanged},
      {"full", true,
       [](const std::string& folder, const std::string&) {
         MakeNode(folder + "/full", S_IFCHR, 1, 7);
         return folder + "/full";
       },
       1, "No space left on device", After::Unchanged},
      // /dev/random: writable without harm, yet no device the rule writes.
      {"other_device", true,
       [](const std::string& folder, const std::string&) {
         MakeNode(folder + "/random", S_IFCHR, 1, 8);
         return folder + "/random";
       },
       1, "it is a device", After::Unchanged},
      {"read_only_folder", true,
       [](const std::string& folder, const std::string&) {
         const std::string mounted = folder + "/ro";
         if (!MountSmall(mounted, "size=64k")) return std::string();
         WriteAll(mounted + "/old.out", "old bytes");
         ::mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
         return mounted + "/old.out";
       },
       1, "Read-only file system", After::Unchanged},
      {"full_disk", true,
       [](const std::string& folder, const std::string&) {
         const std::string mounted = folder + "/small";
         if (!MountSmall(mounted, "size=64k")) return std::string();
         WriteAll(mounted + "/old.out", "old bytes");
         // Filled to the last block.
         const int filler = ::open((mounted + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
         const std::string block(4096, 'f');
         while (::write(filler, block.data(), block.size()) > 0) {
         }
         ::close(filler);
         return mounted + "/old.out";
       },
       1, "No space left on device", After::Unchanged},
  };
}

void PrintTo(const Writer& writer, std::ostream* os) { *os << writer.name; }
void PrintTo(const TargetCase& target, std::ostream* os) { *os << target.name; }

class WriteTargets : public testing::TestWithParam<std::tuple<Writer, TargetCase>> {};

TEST_P(WriteTargets, OnlyARegularFileOrAMissingPathIsReplaced) {
  const Writer& writer = std::get<0>(GetParam());
  const TargetCase& target = std::get<1>(GetParam());
  if (target.needsIsolation && !TheScratch().isolated) {
    GTEST_SKIP() << "needs a mount namespace of its own (root)";
  }
  const std::string folder = TheScratch().root + "/case";
  for (const char* mounted : {"/ro", "/small"}) ::umount2((folder + mounted).c_str(), MNT_DETACH);
  ASSERT_EQ(::system(("rm -rf '" + folder + "'").c_str()), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string input = folder + "/input";
  if (std::string(writer.moduleOrText) == "module") {
    WriteAll(input, ReadAll(std::string(VORN_SOURCE_DIR) + "/resources/music1.xm"));
  } else {
    WriteAll(input, TextInput());
  }
  const std::string inputBytes = ReadAll(input);
  const std::string path = target.make(folder, input);
  ASSERT_FALSE(path.empty()) << "could not make the target";

  struct stat linkStatus {};
  const bool isLink = ::lstat(path.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode);
  std::string leadsTo = path;
  if (isLink) {
    char text[4096] = {};
    leadsTo.assign(text,
                   static_cast<size_t>(std::max<ssize_t>(0, ::readlink(path.c_str(), text, 4095))));
    if (leadsTo[0] != '/') leadsTo = folder + "/" + leadsTo;
  }
  const Node before = Look(path);
  const std::string beforeTarget = ReadAll(leadsTo);

  // A reader for the FIFO that wants one, opened before the writer starts.
  std::string streamed;
  std::thread reader;
  if (target.after == After::StreamedIn) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(handle, 0);
    reader = std::thread([handle, &streamed] {
      ::fcntl(handle, F_SETFL, 0);
      char buffer[65536];
      // Ends when the writer closes; the writer may not have opened yet, so
      // wait for the first bytes without taking end-of-file too early.
      const Clock::time_point start = Clock::now();
      while (Clock::now() - start < std::chrono::seconds(30)) {
        const ssize_t n = ::read(handle, buffer, sizeof buffer);
        if (n > 0) {
          streamed.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 && !streamed.empty()) {
          break;
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      }
      ::close(handle);
    });
  }

  const std::string captured = TheScratch().root + "/captured";
  const ProgramRun run = writer.write(path, input, captured);
  if (reader.joinable()) reader.join();

  EXPECT_EQ(run.status, target.status) << run.errors;
  if (target.status == 0) {
    EXPECT_EQ(run.errors, "");
  } else {
    // One line, naming the path and the reason.
    EXPECT_NE(run.errors.find("annot write '" + path + "': "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(target.message), std::string::npos) << run.errors;
    EXPECT_LE(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    // A refusal comes at once; a program's own start (Qt, a sanitizer build)
    // takes up to a few seconds, a write that waited would take the 30 s.
    EXPECT_LT(run.seconds, std::string(writer.name) == "library" ? 1.0 : 10.0)
        << "a refusal comes at once";
  }

  const Node after = Look(path);
  EXPECT_EQ(ReadAll(input), inputBytes) << "the input is never written";
  switch (target.after) {
    case After::Replaced:
      EXPECT_EQ(after.type, S_IFREG);
      EXPECT_FALSE(after.bytes.empty());
      EXPECT_NE(after.bytes, before.bytes);
      break;
    case After::LinkReplaced:
      EXPECT_EQ(after.type, S_IFLNK);
      EXPECT_EQ(after.link, before.link);
      EXPECT_FALSE(ReadAll(leadsTo).empty());
      EXPECT_NE(ReadAll(leadsTo), beforeTarget);
      break;
    case After::Unchanged:
      EXPECT_EQ(after.type, before.type);
      EXPECT_EQ(after.device, before.device);
      EXPECT_EQ(after.link, before.link);
      EXPECT_EQ(after.bytes, before.bytes) << "the old file, byte for byte";
      if (isLink) {
        EXPECT_EQ(ReadAll(leadsTo), beforeTarget);
      }
      break;
    case After::StreamedIn:
      EXPECT_EQ(after.type, before.type);
      EXPECT_FALSE(streamed.empty());
      break;
    case After::Captured:
      EXPECT_FALSE(ReadAll(captured).empty());
      break;
  }
  // No new file left beside the target.
  const std::string targetFolder = leadsTo.substr(0, leadsTo.find_last_of('/'));
  for (const std::string& name : Names(targetFolder)) {
    EXPECT_EQ(name.find(".new-"), std::string::npos) << "left behind: " << name;
  }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Writer, TargetCase>>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(All, WriteTargets,
                         testing::Combine(testing::ValuesIn(Writers()),
                                          testing::ValuesIn(TargetCases())),
                         CaseName);

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!MakeScratch("/tmp/vorn-write-targets-XXXXXX")) return 1;
  const int result = RUN_ALL_TESTS();
  RemoveScratch({"/case/ro", "/case/small"});
  return result;
}
