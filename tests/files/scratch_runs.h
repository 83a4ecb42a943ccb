// What the write tests share: a scratch folder of their own (a private tmpfs
// in a mount namespace of the test's own when run as root, so that device
// nodes, full and read-only file systems can be made there and never reach
// the machine), and programs run in it with their status and message.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

// The bytes of a regular file; nothing for anything else, which is never
// opened (a FIFO would wait for a writer).
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

// The folder every case works in: a private tmpfs when the namespace could
// be made, else a plain scratch folder.
struct Scratch {
  std::string root;
  bool isolated = false;  // devices, read-only and full file systems allowed
};
Scratch& TheScratch();

// Makes the scratch folder, isolated when it can be; false when no folder
// could be made.
bool MakeScratch(const char* pattern);
// Removes it with what was mounted in it (`mounted`: paths under the root).
void RemoveScratch(const std::vector<std::string>& mounted);

// A file system of its own under the scratch root.
bool MountSmall(const std::string& path, const char* options);

// A device node (a stand-in: only in the private tmpfs).
void MakeNode(const std::string& path, mode_t type, int major, int minor);

struct ProgramRun {
  int status = -1;  // the exit status, 128 + N for a signal N, as a shell says
  std::string errors;
  double seconds = 0;
};

struct RunOptions {
  std::vector<std::string> environment;  // NAME=VALUE added
  // Run in the child before the program starts (descriptors, namespaces).
  std::function<void()> inChild;
  // Started with execveat on a descriptor of the program, so that the
  // kernel names it /dev/fd/N rather than by its path.
  bool byDescriptor = false;
  // Run here once the program started, before it is waited for.
  std::function<void(pid_t)> whileRunning;
};

// Runs a program with its standard output into `outputFile`; ends it after
// 30 s (a write that blocks would otherwise hold the suite up).
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& outputFile,
                      const RunOptions& options);
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& outputFile,
                      const std::vector<std::string>& environment);
