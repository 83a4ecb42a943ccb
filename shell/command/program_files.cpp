#include "program_files.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

std::string ProgramFilePath(const char* name) {
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0) return {};
  const std::string path(self, static_cast<size_t>(length));
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  for (const std::string& candidate : {folder + name, folder + VORN_LIBEXEC_FROM_BIN "/" + name}) {
    if (::access(candidate.c_str(), R_OK) == 0) return candidate;
  }
  return {};
}

void SayProgramError(const std::string& reason) {
  std::fprintf(stderr, "vorn-viewer: %s\n", reason.c_str());
}

int ExecWindowProgram(char** argv) {
  const std::string program = ProgramFilePath(kWindowProgram);
  if (program.empty()) {
    SayProgramError(std::string("Cannot start the viewer: ") + kWindowProgram + " is missing");
    return kExportFileError;
  }
  ::execv(program.c_str(), argv);
  SayProgramError("Cannot start the viewer: " + program + ": " + std::strerror(errno));
  return kExportFileError;
}
