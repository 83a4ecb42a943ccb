// vorn-viewer: the command line, read before anything else starts. Nothing
// but the C++ runtime is loaded until it is known what to do: an export or
// a thumbnail loads the exporter (vorn-picture-export.so), which needs no Qt; the
// window, --help and the pictures that need Qt's fallback fonts run in the
// window program (vorn-viewer-window), which takes this process's place with
// the same arguments.
#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "command_line.h"
#include "program_files.h"

namespace {

// Runs the export in the exporter; kHandToWindowProgram when the window
// program is to do it.
int ExportPictures(const CommandLine& command) {
  std::string why;
  const std::string path = ProgramFilePath(kPictureExporter, &why);
  if (path.empty()) {
    SayProgramError("Cannot start the exporter: " + why);
    return kExportFileError;
  }
  // Never closed: the process ends with the export.
  void* exporter = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  const auto entry =
      exporter == nullptr
          ? nullptr
          : reinterpret_cast<PictureExportEntry>(::dlsym(exporter, kPictureExportEntry));
  if (entry == nullptr) {
    const char* why = ::dlerror();
    SayProgramError(std::string("Cannot start the exporter: ") +
                    (why != nullptr ? why : "it has no entry point"));
    return kExportFileError;
  }
  return entry(command);
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine command = ReadCommandLine(argc, argv);
  if (!command.usageError.empty()) {
    std::fprintf(stderr, "vorn-viewer: %s (see --help)\n", command.usageError.c_str());
    return kUsageError;
  }
  switch (command.action) {
    case CommandLine::Action::Version: {
      const std::string text = ViewerVersionText();
      return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    case CommandLine::Action::ExportPicture:
    case CommandLine::Action::ExportPictures:
    case CommandLine::Action::ExportText:
    case CommandLine::Action::Thumbnail: {
      // The user's locale: the system's error messages are worded in it.
      std::setlocale(LC_ALL, "");
      const int status = ExportPictures(command);
      return status == kHandToWindowProgram ? ExecWindowProgram(argv) : status;
    }
    case CommandLine::Action::Run:
    case CommandLine::Action::Help:
      return ExecWindowProgram(argv);
  }
  return ExecWindowProgram(argv);
}
