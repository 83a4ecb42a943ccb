#include "command_line_export.h"

#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <new>

#include "encoding_choice.h"
#include "file_bytes.h"
#include "nfo_decoder.h"
#include "text_export.h"
#include "viewer_settings.h"

namespace {

int Fail(int status, const QString& reason) {
  std::fprintf(stderr, "vorn-viewer: %s\n", reason.toLocal8Bit().constData());
  return status;
}

}  // namespace

int RunExport(const ExportCommand& command) {
  if (!command.usageError.empty()) {
    return Fail(kExportUsageError,
                QString::fromStdString(command.usageError) + " (see vorn-viewer --help)");
  }
  const QString input = QString::fromLocal8Bit(command.input);
  const QString output = QString::fromLocal8Bit(command.output);
  const ViewerSettings settings = ReadViewerSettings();
  // The encoding forced for this file in the viewer, else Auto.
  const EncodingChoice* forced =
      FindEncoding(settings.fileEncodings.value(QFileInfo(input).absoluteFilePath()));
  const DecodeOptions options = DecodeOptionsFor(forced != nullptr ? *forced : kEncodingChoices[0]);
  FileBytes file = ReadFileBytes(input);
  if (!file.ok)
    return Fail(kExportFileError, QStringLiteral("Cannot read \"%1\": %2").arg(input, file.error));
  QString error;
  bool written = false;
  try {
    const NfoText text = DecodeNfo(reinterpret_cast<const uint8_t*>(file.bytes.constData()),
                                   static_cast<size_t>(file.bytes.size()), options);
    file.bytes = QByteArray();
    written = command.kind == ExportCommand::Kind::Picture
                  ? WritePictureFile(text, output, input, command.scale, settings.textColor,
                                     settings.backgroundColor, error)
                  : WriteTextFile(text, output, input, error);
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("Not enough memory");
  }
  return written ? kExportDone : Fail(kExportFileError, error);
}
