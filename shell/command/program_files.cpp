#include "program_files.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shown_name.h"

namespace {

// The folder vorn-viewer is in, with its "/": from /proc/self/exe, else,
// without /proc (a container, a chroot), from the file the kernel was asked
// to run (AT_EXECFN, resolved; never argv[0], which the caller makes up).
// Empty, with the reason in `why`, when neither tells.
std::string OwnFolder(std::string& why) {
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length > 0) {
    const std::string path(self, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
  }
  const int reason = length < 0 ? errno : ENOENT;
  const auto* run = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  if (run != nullptr && ::realpath(run, self) != nullptr) {
    const std::string path = self;
    return path.substr(0, path.rfind('/') + 1);
  }
  why = std::string("/proc/self/exe could not be read (") + std::strerror(reason) +
        "), so the folder of vorn-viewer is not known";
  return {};
}

}  // namespace

std::string ProgramFilePath(const char* name, std::string* why) {
  std::string reason;
  const std::string folder = OwnFolder(reason);
  if (!folder.empty()) {
    for (const std::string& candidate :
         {folder + name, folder + VORN_LIBEXEC_FROM_BIN "/" + name}) {
      if (::access(candidate.c_str(), R_OK) == 0) return candidate;
    }
    reason = std::string(name) + " is missing";
  }
  if (why != nullptr) *why = reason;
  return {};
}

void SayProgramError(const std::string& reason) {
  std::fprintf(stderr, "vorn-viewer: %s\n", reason.c_str());
}

int ExecWindowProgram(char** argv) {
  std::string why;
  const std::string program = ProgramFilePath(kWindowProgram, &why);
  if (program.empty()) {
    SayProgramError("Cannot start the viewer: " + why);
    return kExportFileError;
  }
  ::execv(program.c_str(), argv);
  SayProgramError("Cannot start the viewer: " + ShownName(program) + ": " + std::strerror(errno));
  return kExportFileError;
}
