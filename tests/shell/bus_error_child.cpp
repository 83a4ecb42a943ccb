// One bus error for cut_short_file_test, in a process of its own, so that the
// signal handlers set here go with it:
//
//   bus_error_child PREVIOUS FAULT SCRATCH
//
// PREVIOUS, the SIGBUS handler set before the viewer's: "siginfo" (an
// SA_SIGINFO handler, which exits with 42), "plain" (exits with 43) or "none".
// Then a file is mapped through MappedFile, which puts the viewer's handler
// over it. FAULT: "outside" reads past the end of a shortened file mapped
// here directly, not through MappedFile; "sent" sends SIGBUS to the process;
// "inside" reads past the end of the shortened file mapped through MappedFile,
// which must give zeros. SCRATCH is a path to make the files at.
//
// Prints "went on" and exits with 0 when the process outlives the fault.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "mapped_file.h"

namespace {

void ExitFromSiginfo(int, siginfo_t*, void*) { _exit(42); }
void ExitFromPlain(int) { _exit(43); }

bool WriteFile(const std::string& path, size_t size) {
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const std::string bytes(size, 'x');
  const bool written = handle >= 0 && ::write(handle, bytes.data(), size) == ssize_t(size);
  if (handle >= 0) ::close(handle);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string previous = argv[1];
  const std::string fault = argv[2];
  const std::string scratch = argv[3];
  // No core file from the faults meant to end this process.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  if (previous == "siginfo") {
    action.sa_sigaction = ExitFromSiginfo;
    action.sa_flags = SA_SIGINFO;
    if (sigaction(SIGBUS, &action, nullptr) != 0) return 3;
  } else if (previous == "plain") {
    action.sa_handler = ExitFromPlain;
    if (sigaction(SIGBUS, &action, nullptr) != 0) return 3;
  }

  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const std::string guardedPath = scratch + ".guarded";
  if (!WriteFile(guardedPath, 2 * page)) return 3;
  MappedFile guarded(guardedPath);
  if (!guarded.Ok()) return 3;
  const volatile uint8_t* guardedBytes = guarded.Data();

  if (fault == "outside") {
    const std::string plainPath = scratch + ".plain";
    if (!WriteFile(plainPath, 2 * page)) return 3;
    const int handle = ::open(plainPath.c_str(), O_RDONLY | O_CLOEXEC);
    void* data = ::mmap(nullptr, 2 * page, PROT_READ, MAP_PRIVATE, handle, 0);
    ::close(handle);
    if (data == MAP_FAILED || ::truncate(plainPath.c_str(), 0) != 0) return 3;
    const uint8_t byte = static_cast<const volatile uint8_t*>(data)[page];
    std::printf("read %d\n", byte);
  } else if (fault == "sent") {
    ::kill(::getpid(), SIGBUS);
  } else if (fault == "inside") {
    if (::truncate(guardedPath.c_str(), 0) != 0) return 3;
    const uint8_t late = guardedBytes[page];
    const uint8_t early = guardedBytes[0];
    if (late != 0 || early != 0 || !guarded.CutShort()) return 4;
  } else {
    return 2;
  }
  std::printf("went on\n");
  return 0;
}
