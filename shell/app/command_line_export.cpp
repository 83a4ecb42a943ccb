#include "command_line_export.h"

#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <new>

#include "encoding_choice.h"
#include "file_loader.h"
#include "picture_bound.h"
#include "text_export.h"
#include "text_font.h"
#include "viewer_settings.h"

namespace {

int Fail(int status, const QString& reason) {
  std::fprintf(stderr, "vorn-viewer: %s\n", reason.toLocal8Bit().constData());
  return status;
}

}  // namespace

int RunExport(const CommandLine& command) {
  const bool picture = command.action == CommandLine::Action::ExportPicture;
  const QString input = QString::fromLocal8Bit(command.file);
  const QString output = QString::fromLocal8Bit(command.output);
  const ViewerSettings settings = ReadViewerSettings();
  // --encoding, else the encoding forced for this file in the viewer, else
  // Auto.
  const EncodingChoice* forced =
      FindEncoding(settings.fileEncodings.value(QFileInfo(input).absoluteFilePath()));
  const EncodingChoice* encoding = command.encoding != nullptr ? command.encoding : forced;
  const DecodeOptions options =
      DecodeOptionsFor(encoding != nullptr ? *encoding : kEncodingChoices[0]);
  // A picture that would be too large is refused before the file is decoded
  // when one count of its bytes can tell.
  // The picture's shape: --scale, --columns, and the font asked for, else
  // the remembered one.
  PictureShape shape;
  shape.scale = command.scale;
  shape.columns = command.columns;
  CellFontFromName(command.font.empty() ? settings.font.toStdString() : command.font, shape.font);
  QString refused;
  BytesCheck check;
  if (picture) {
    check = [&](const uint8_t* data, size_t size, const std::function<void(size_t)>& scanned) {
      refused = PictureTooLargeBeforeDecoding(data, size, options, shape, scanned);
      return refused;
    };
  }
  LoadedFile file;
  const QString error = LoadFile(input, options, file, {}, check);
  if (!refused.isEmpty()) return Fail(kExportFileError, refused);
  if (!error.isEmpty()) {
    return Fail(kExportFileError, QStringLiteral("Cannot read \"%1\": %2").arg(input, error));
  }
  QString writeError;
  bool written = false;
  try {
    if (picture) {
      // ANSI art's SAUCE record may choose the font, as in the window,
      // unless --font chose it.
      shape.font = FontForText(shape.font, file.text, command.font.empty() && settings.sauceFont);
      written = WritePictureFile(file.text, output, input, shape, settings.textColor,
                                 settings.backgroundColor, writeError);
    } else {
      written = WriteTextFile(file.text, output, input, writeError);
    }
  } catch (const std::bad_alloc&) {
    writeError = QStringLiteral("Not enough memory");
  }
  return written ? kExportDone : Fail(kExportFileError, writeError);
}
