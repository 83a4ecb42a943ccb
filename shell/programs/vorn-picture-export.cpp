// vorn-picture-export.so: the picture exports that vorn-viewer loads when
// the command line asks for one (see program_files.h).
#include <type_traits>

#include "program_files.h"
#include "quick_export.h"
#include "window_export.h"

extern "C" __attribute__((visibility("default"))) int VornExportPictures(
    const CommandLine& command) {
  const ExportSettings settings = ReadExportSettings();
  if (command.action == CommandLine::Action::ExportPicture ||
      command.action == CommandLine::Action::Thumbnail) {
    const QuickExport quick = ExportPictureQuickly(command, settings, command.file, command.output);
    if (quick.needsQt) return kHandToWindowProgram;
    if (quick.result.status != kExportDone) SayProgramError(quick.result.error);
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

static_assert(std::is_same_v<decltype(&VornExportPictures), PictureExportEntry>);
