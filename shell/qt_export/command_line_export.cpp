#include "command_line_export.h"

#include "cell_painter.h"
#include "export_fonts.h"
#include "file_export.h"
#include "program_files.h"

int RunExport(const CommandLine& command) {
  // Qt's font machinery runs on the thread that starts it, this one: the
  // files of a batch go one at a time.
  ExportFonts started;
  const FallbackFonts fonts = [&](const PictureShape& shape) {
    started.Start();
    return FallbackGlyphsFor(shape.scale, shape.font);
  };
  const ExportSettings settings = ReadExportSettings();
  const auto exportFile = [&](const std::string& input, const std::string& output) {
    return ExportFile(command, settings, input, output, fonts).result;
  };
  if (command.action == CommandLine::Action::ExportPictures) {
    return RunPictureBatch(command, exportFile, 1);
  }
  const ExportResult result = exportFile(command.file, command.output);
  if (result.status != kExportDone) SayProgramError(result.error);
  return result.status;
}
