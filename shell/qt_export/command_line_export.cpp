#include "command_line_export.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <new>

#include "encoding_choice.h"
#include "export_fonts.h"
#include "file_loader.h"
#include "picture_batch.h"
#include "picture_bound.h"
#include "program_files.h"
#include "shown_name.h"
#include "text_export.h"
#include "text_font.h"
#include "text_picture.h"
#include "viewer_settings.h"

namespace {

// The one line said for a failed export.
ExportResult Failure(const QString& error) {
  return {kExportFileError, error.toLocal8Bit().toStdString()};
}

// Exports one file as the command asks, into `output`. `settings` are the
// remembered ones; `fonts` start for a picture that needs the fallback fonts,
// on this thread, the one that then draws it.
ExportResult ExportFile(const CommandLine& command, const ViewerSettings& settings,
                        const QString& input, const QString& output, ExportFonts& fonts) {
  const bool picture = command.action != CommandLine::Action::ExportText;
  // --encoding, else the encoding forced for this file in the viewer, else
  // Auto.
  const EncodingChoice* forced =
      FindEncoding(settings.fileEncodings.value(QFileInfo(input).absoluteFilePath()));
  const EncodingChoice* encoding = command.encoding != nullptr ? command.encoding : forced;
  const DecodeOptions options =
      DecodeOptionsFor(encoding != nullptr ? *encoding : kEncodingChoices[0]);
  // The picture's shape: --scale, --columns, and the font asked for, else
  // the remembered one.
  PictureShape shape;
  shape.scale = command.scale;
  shape.columns = command.columns;
  CellFontFromName(command.font.empty() ? settings.font.toStdString() : command.font, shape.font);
  // A picture that would be too large is refused before the file is decoded
  // when one count of its bytes can tell.
  QString refused;
  BytesCheck check;
  if (picture) {
    check = [&](const uint8_t* data, size_t size, const std::function<void(size_t)>& scanned) {
      refused = QString::fromStdString(
          PictureTooLargeBeforeDecoding(data, size, options, shape, scanned));
      return refused;
    };
  }
  // Where the bytes cannot tell, the text is counted as it is decoded, and
  // the decoding stops once the picture would be too large.
  struct TooLarge {};
  DecodeOptions counting = options;
  if (picture) {
    counting.counted = [&](size_t lines, size_t cells) {
      refused = QString::fromStdString(PictureTooLargeForCount(lines, cells, shape));
      if (!refused.isEmpty()) throw TooLarge{};
    };
  }
  LoadedFile file;
  QString error;
  try {
    error = LoadFile(input, counting, file, {}, check);
  } catch (const TooLarge&) {
  }
  if (!refused.isEmpty()) return Failure(refused);
  if (!error.isEmpty()) {
    return Failure(
        QStringLiteral("Cannot read \"%1\": %2")
            .arg(QString::fromLocal8Bit(ShownName(QFile::encodeName(input).toStdString())), error));
  }
  QString writeError;
  bool written = false;
  try {
    if (picture) {
      // ANSI art's SAUCE record may choose the font, as in the window,
      // unless --font chose it.
      shape.font = FontForText(shape.font, file.text, command.font.empty() && settings.sauceFont);
      // A picture too large is refused before the fonts it would draw with
      // are started, which takes longer than laying it out.
      const std::string tooLarge = TextPicturePainter(file.text, shape, nullptr).Refusal();
      if (!tooLarge.empty()) return Failure(QString::fromStdString(tooLarge));
      if (NeedsUnicodeGlyphs(file.text)) fonts.Start();
      written = WritePictureFile(file.text, output, input, shape, settings.textColor,
                                 settings.backgroundColor, writeError);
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
  const ViewerSettings settings = ReadViewerSettings();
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
