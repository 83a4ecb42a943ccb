// vorn-picture-export.so: the exports that vorn-viewer loads when the
// command line asks for one (see program_files.h): every text export, and the
// pictures that need no fallback fonts.
#include <type_traits>

#include "file_export.h"
#include "program_files.h"
#include "window_export.h"

extern "C" __attribute__((visibility("default"))) int VornExportPictures(
    const CommandLine& command) {
  const ExportSettings settings = ReadExportSettings();
  if (command.action != CommandLine::Action::ExportPictures) {
    const ExportOutcome done = ExportFile(command, settings, command.file, command.output);
    if (done.needsFallbackFonts) return kHandToWindowProgram;
    if (done.result.status != kExportDone) SayProgramError(done.result.error);
    return done.result.status;
  }
  return RunPictureBatch(
      command,
      [&](const std::string& input, const std::string& output) {
        const ExportOutcome done = ExportFile(command, settings, input, output);
        return done.needsFallbackFonts ? ExportWithWindowProgram(command, input, output)
                                       : done.result;
      },
      kMaxBatchWorkers);
}

static_assert(std::is_same_v<decltype(&VornExportPictures), PictureExportEntry>);
