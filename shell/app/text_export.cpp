#include "text_export.h"

#include <QImageWriter>
#include <QSaveFile>
#include <new>

#include "cell_painter.h"
#include "link_detection.h"
#include "wrapped_rows.h"

QByteArray TextAsUtf8(const NfoText& text) {
  QByteArray bytes;
  for (size_t line = 0; line < text.LineCount(); ++line) {
    if (line > 0) bytes += '\n';
    bytes +=
        QString::fromStdU16String(text.Characters(text.lineStarts[line], text.LineLength(line)))
            .toUtf8();
  }
  return bytes;
}

QImage TextPicture(const NfoText& text, int scale, const QColor& textColour,
                   const QColor& background, QString& error) {
  CellPainter cells(scale);
  // One row a line: rows as wide as the widest line.
  WrappedRows rows;
  rows.Build(text, std::max<size_t>(1, text.WidestLine()));
  const qint64 width =
      static_cast<qint64>(std::max<size_t>(1, text.WidestLine())) * cells.CellWidth();
  const qint64 height = static_cast<qint64>(rows.RowCount()) * cells.CellHeight();
  if (width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height * 4 > kMaxPictureBytes) {
    error = QStringLiteral(
                "The picture would be %1 x %2 pixels, more than can be written "
                "(at most %3 pixels a side and %4 MiB)")
                .arg(width)
                .arg(height)
                .arg(kMaxPictureSide)
                .arg(kMaxPictureBytes >> 20);
    return {};
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) {
    error =
        QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height);
    return {};
  }
  std::vector<LinkSpan> links;
  size_t linksLine = SIZE_MAX;
  cells.DrawRows(image, text, rows, 0, 0, textColour.rgb(), background.rgb(),
                 [&](size_t line) -> const std::vector<LinkSpan>& {
                   if (line != linksLine) {
                     links = FindLinksInLine(text, line);
                     linksLine = line;
                   }
                   return links;
                 });
  return image;
}

namespace {

// Opens `path` for writing whole; false with the reason in `error`.
bool Open(QSaveFile& file, QString& error) {
  if (file.open(QIODevice::WriteOnly)) return true;
  error = QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString());
  return false;
}

bool Commit(QSaveFile& file, QString& error) {
  if (file.commit()) return true;
  error = QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString());
  return false;
}

}  // namespace

bool WriteTextFile(const NfoText& text, const QString& path, QString& error) {
  QSaveFile file(path);
  if (!Open(file, error)) return false;
  try {
    const QByteArray bytes = TextAsUtf8(text);
    if (file.write(bytes) != bytes.size()) {
      error = QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString());
      file.cancelWriting();
      return false;
    }
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("Not enough memory");
    file.cancelWriting();
    return false;
  }
  return Commit(file, error);
}

bool WritePictureFile(const NfoText& text, const QString& path, int scale, const QColor& textColour,
                      const QColor& background, QString& error) {
  const QImage image = TextPicture(text, scale, textColour, background, error);
  if (image.isNull()) return false;
  QSaveFile file(path);
  if (!Open(file, error)) return false;
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) {
    error = QStringLiteral("Cannot write \"%1\": %2").arg(path, writer.errorString());
    file.cancelWriting();
    return false;
  }
  return Commit(file, error);
}
