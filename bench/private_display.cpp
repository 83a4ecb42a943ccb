/*
 * Starts and ends child processes for the benchmarks, and runs a private Xvfb server.
 * PrivateServer takes the first number from 90 whose socket and lock file are both absent, starts
 * Xvfb on it through Spawn, then tries XOpenDisplay every 10 ms, up to 1000 times (about 10 s).
 * Its destructor closes the connection before End stops the server.
 */
#include "private_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& arguments, const std::string& directory,
            const std::vector<std::string>& environment) {
  const pid_t child = fork();
  // The parent gets the child's pid here, and a failed fork's -1 is passed on as is.
  if (child != 0) return child;
  const int devnull = open("/dev/null", O_RDWR);
  if (devnull >= 0) {
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
  }
  // In the child every failure leaves through _exit(127), so the child never returns into the
  // benchmark's own code.
  if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
  // putenv keeps the pointer itself; the caller's strings stay alive in the child until execv.
  for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

void End(pid_t process) {
  // A pid of 0 or -1 would make kill signal a whole group or every process, so those are skipped.
  if (process <= 0) return;
  kill(process, SIGTERM);
  // 300 checks 10 ms apart give the process about 3 s before SIGKILL; the last waitpid blocks to
  // reap it.
  for (int i = 0; i < 300; ++i) {
    if (waitpid(process, nullptr, WNOHANG) == process) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(process, SIGKILL);
  waitpid(process, nullptr, 0);
}

PrivateServer::PrivateServer(const std::string& xvfb) {
  for (int number = 90; number < 200; ++number) {
    if (Exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
        Exists("/tmp/.X" + std::to_string(number) + "-lock")) {
      continue;
    }
    name_ = ":" + std::to_string(number);
    break;
  }
  if (name_.empty()) return;
  process_ = Spawn({xvfb, name_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "", {});
  for (int i = 0; i < 1000 && display_ == nullptr; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    display_ = XOpenDisplay(name_.c_str());
  }
}

PrivateServer::~PrivateServer() {
  if (display_ != nullptr) XCloseDisplay(display_);
  End(process_);
}
