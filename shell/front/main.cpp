// vorn-viewer: the command line, read before anything else starts. An
// export of pictures runs here, without Qt, for every file that needs
// nothing of it; the window, the text export, --help and whatever needs Qt's
// converters or fonts run in the window program (vorn-viewer-window), which
// takes this process's place with the same arguments.
#include <clocale>
#include <cstdio>
#include <string>

#include "command_line.h"
#include "picture_batch.h"
#include "quick_export.h"
#include "window_program.h"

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
      break;
    case CommandLine::Action::Run:
    case CommandLine::Action::Help:
    case CommandLine::Action::ExportText:
      return ExecWindowProgram(argv);
  }
  // The user's locale: the system's error messages are worded in it.
  std::setlocale(LC_ALL, "");
  const ExportSettings settings = ReadExportSettings();
  if (command.action == CommandLine::Action::ExportPicture) {
    const QuickExport quick = ExportPictureQuickly(command, settings, command.file, command.output);
    if (quick.needsQt) return ExecWindowProgram(argv);
    if (quick.result.status != kExportDone) SayExportError(quick.result.error);
    return quick.result.status;
  }
  return RunPictureBatch(
      command,
      [&](const std::string& input, const std::string& output) {
        const QuickExport quick = ExportPictureQuickly(command, settings, input, output);
        return quick.needsQt ? ExportWithWindowProgram(command, input, output) : quick.result;
      },
      kMaxBatchWorkers);
}
