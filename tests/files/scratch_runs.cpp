/*
 * Sets up the one scratch folder every case shares and runs programs inside it. MakeScratch has to
 * run first. It makes the folder from a mkdtemp pattern, records it in the static Scratch that
 * TheScratch returns, tries to lay a private tmpfs over it, and adds a config folder.
 * RemoveScratch undoes the mounts and deletes the folder at the end. RunProgram forks, sends the
 * child's output and errors to files, resets its signal state and starts the program, then polls
 * it for up to 30 s and turns the wait status into a shell-style number.
 */
#include "scratch_runs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

std::string ReadAll(const std::string& path) {
  struct stat status {};
  // stat, not lstat, so a link to a regular file is read through to that file.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so the file is written out and closed when this statement ends.
  std::ofstream(path, std::ios::binary) << bytes;
}

Scratch& TheScratch() {
  // A function-local static: made on the first call, and the same object on every later one.
  static Scratch scratch;
  return scratch;
}

namespace {

// Makes the mount namespace and the file systems; false leaves the test
// in a plain scratch folder.
bool Isolate(const std::string& root) {
  // Without root, unshare fails anyway; false leaves isolated unset, so cases that need isolation
  // are skipped.
  if (::geteuid() != 0) return false;
  if (::unshare(CLONE_NEWNS) != 0) return false;
  // Nothing mounted from here on is seen outside this process and its
  // children.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  // The tmpfs covers whatever lies under the mkdtemp folder and is capped at 64 MB.
  if (::mount("vorn-tests", root.c_str(), "tmpfs", 0, "size=64m,mode=0755") != 0) return false;
  return true;
}

}  // namespace

bool MakeScratch(const char* pattern) {
  std::string folder = pattern;
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern is first copied into a writable
  // string.
  if (::mkdtemp(folder.data()) == nullptr) return false;
  Scratch& scratch = TheScratch();
  scratch.root = folder;
  // A failed isolation is not an error: only a folder that could not be made returns false. The
  // config folder is made after the mount, so it lies on the tmpfs when there is one.
  scratch.isolated = Isolate(scratch.root);
  ::mkdir((scratch.root + "/config").c_str(), 0755);
  return true;
}

void RemoveScratch(const std::vector<std::string>& mounted) {
  const Scratch& scratch = TheScratch();
  if (scratch.isolated) {
    // Inner mounts are detached before the root's; MNT_DETACH unmounts even while something is
    // still busy.
    for (const std::string& path : mounted) {
      ::umount2((scratch.root + path).c_str(), MNT_DETACH);
    }
    ::umount2(scratch.root.c_str(), MNT_DETACH);
  }
  std::system(("rm -rf '" + scratch.root + "'").c_str());
}

bool MountSmall(const std::string& path, const char* options) {
  ::mkdir(path.c_str(), 0755);
  // The mkdir result is ignored, so an existing folder is simply mounted over.
  return ::mount("vorn-tests", path.c_str(), "tmpfs", 0, options) == 0;
}

void MakeNode(const std::string& path, mode_t type, int major, int minor) {
  // ASSERT only returns from this helper; the calling test goes on after a failure.
  ASSERT_EQ(::mknod(path.c_str(), type | 0644, ::makedev(major, minor)), 0)
      << path << ": " << std::strerror(errno);
}

ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& outputFile,
                      const RunOptions& options) {
  // One errors file under the root, truncated by every run.
  const std::string errorFile = TheScratch().root + "/errors.txt";
  const Clock::time_point start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // putenv keeps the pointer rather than a copy; the strings stay alive because options outlives
    // the exec.
    for (const std::string& variable : options.environment) {
      ::putenv(const_cast<char*>(variable.c_str()));
    }
    // The test's own signal mask and dispositions are not the program's.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Default actions here let a signal end the program, which gives the 128 + N status the signal
    // cases expect.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    // Opened before inChild runs, so mount changes made there do not stop the program from being
    // reached.
    const int program = options.byDescriptor ? ::open(arguments[0].c_str(), O_PATH) : -1;
    if (options.inChild) options.inChild();
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (options.byDescriptor) {
      ::syscall(SYS_execveat, program, "", argv.data(), environ, AT_EMPTY_PATH);
    } else {
      ::execv(argv[0], argv.data());
    }
    ::_exit(127);
  }
  if (options.whileRunning) options.whileRunning(child);
  ProgramRun run;
  int status = 0;
  // WNOHANG returns 0 while the child is alive, so this polls every 5 ms until the 30 s limit.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() - start > std::chrono::seconds(30)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      run.errors = "(killed after 30 s)";
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // For example, exit code 1 gives 1, and death by SIGINT (2) gives 130.
  run.status = WIFEXITED(status)     ? WEXITSTATUS(status)
               : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                     : -1;
  run.errors = ReadAll(errorFile);
  return run;
}

// The environment alone, with every other option left at its default.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& outputFile,
                      const std::vector<std::string>& environment) {
  RunOptions options;
  options.environment = environment;
  return RunProgram(arguments, outputFile, options);
}
