#include "command_line_export.h"

#include <QColor>
#include <QString>
#include <functional>
#include <new>

#include "export_fonts.h"
#include "export_policy.h"
#include "file_loader.h"
#include "picture_batch.h"
#include "program_files.h"
#include "text_export.h"

namespace {

// The one line said for a failed export.
ExportResult Failure(const QString& error) {
  return {kExportFileError, error.toLocal8Bit().toStdString()};
}

// Exports one file as the command asks, into `output`. `settings` are the
// remembered ones; `fonts` start for a picture that needs the fallback fonts,
// on this thread, the one that then draws it.
ExportResult ExportFile(const CommandLine& command, const ExportSettings& settings,
                        const QString& input, const QString& output, ExportFonts& fonts) {
  const ExportPolicy policy = ExportPolicyFor(command, settings, input.toLocal8Bit().toStdString());
  QString refused;
  const BytesCheck check = [&](const uint8_t* data, size_t size,
                               const std::function<void(size_t)>& scanned) {
    refused = QString::fromStdString(policy.RefusalBeforeDecoding(data, size, scanned));
    return refused;
  };
  LoadedFile file;
  const QString error = LoadFile(input, policy.options, file, {}, check);
  if (!refused.isEmpty()) return Failure(refused);
  if (!error.isEmpty()) {
    return Failure(QStringLiteral("Cannot read \"%1\": %2").arg(input, error));
  }
  QString writeError;
  bool written = false;
  try {
    if (policy.picture) {
      if (NeedsUnicodeGlyphs(file.text)) fonts.Start();
      written = WritePictureFile(file.text, output, input, policy.ShapeFor(file.text),
                                 QColor::fromRgb(policy.textColour),
                                 QColor::fromRgb(policy.background), writeError);
    } else {
      written = WriteTextFile(file.text, output, input, writeError);
    }
  } catch (const std::bad_alloc&) {
    writeError = QStringLiteral("Not enough memory");
  }
  return written ? ExportResult{} : Failure(writeError);
}

}  // namespace

int RunExport(const CommandLine& command) {
  // Qt's font machinery runs on the thread that starts it, this one: the
  // files of a batch go one at a time.
  ExportFonts fonts;
  const ExportSettings settings = ReadExportSettings();
  const auto exportFile = [&](const std::string& input, const std::string& output) {
    return ExportFile(command, settings, QString::fromLocal8Bit(input),
                      QString::fromLocal8Bit(output), fonts);
  };
  if (command.action == CommandLine::Action::ExportPictures) {
    return RunPictureBatch(command, exportFile, 1);
  }
  const ExportResult result = exportFile(command.file, command.output);
  if (result.status != kExportDone) SayProgramError(result.error);
  return result.status;
}
