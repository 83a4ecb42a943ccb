// A stand-in for a user's Ctrl+C at the worst moment, loaded into a program
// with LD_PRELOAD: when the program syncs one of its new files
// (".NAME.new-PID-N", made and written but not yet renamed over the
// target), the signal VORN_RAISE_MID_WRITE names is raised on that thread.
// Timing never decides whether a case shows the fault.
#include <limits.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" __attribute__((visibility("default"))) int fsync(int handle) {
  if (const char* signal = std::getenv("VORN_RAISE_MID_WRITE")) {
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(handle);
    if (::readlink(link.c_str(), path, sizeof path - 1) > 0 &&
        std::strstr(path, ".new-") != nullptr) {
      ::raise(std::atoi(signal));
    }
  }
  return static_cast<int>(::syscall(SYS_fsync, handle));
}
