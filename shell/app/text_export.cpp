#include "text_export.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <new>
#include <string>
#include <vector>

#include "cell_painter.h"
#include "link_detection.h"
#include "output_file.h"
#include "wrapped_rows.h"

QByteArray TextAsUtf8(const NfoText& text) {
  // A slice of a line at a time, so that a line of a billion cells is never
  // held whole as UTF-16 (twice, as characters and as a QString) on the way.
  // A slice ends between cells, never inside a character.
  constexpr size_t kSlice = size_t{1} << 20;
  QByteArray bytes;
  for (size_t line = 0; line < text.LineCount(); ++line) {
    if (line > 0) bytes += '\n';
    const size_t end = text.lineStarts[line + 1];
    for (size_t first = text.lineStarts[line]; first < end; first += kSlice) {
      bytes += QStringView(text.Characters(first, std::min(kSlice, end - first))).toUtf8();
    }
  }
  return bytes;
}

size_t DefaultPictureColumns(const NfoText& text) {
  const size_t lines = text.LineCount();
  const bool oneLine = lines == 1 || (lines == 2 && text.LineLength(1) == 0);
  if (!text.ansi && !oneLine) return 0;
  if (text.sauce && text.sauce->width > 0) return text.sauce->width;
  return kPictureColumns;
}

namespace {

// The columns of the rows of a picture of `text` in `shape`.
size_t LayoutColumns(const NfoText& text, const PictureShape& shape) {
  const size_t asked = shape.columns ? *shape.columns : DefaultPictureColumns(text);
  // Unwrapped, one row a line: rows as wide as the widest line.
  return asked > 0 ? asked : std::max<size_t>(1, text.WidestLine());
}

// The rows of `rows` that are drawn: the empty line after a last line end
// takes none.
size_t DrawnRows(const NfoText& text, const WrappedRows& rows) {
  const bool emptyLast = text.LineCount() > 1 && text.LineLength(text.LineCount() - 1) == 0;
  return rows.RowCount() - (emptyLast ? 1 : 0);
}

}  // namespace

PicturePixels PictureSize(const NfoText& text, const PictureShape& shape) {
  const size_t columns = LayoutColumns(text, shape);
  WrappedRows rows;
  rows.Build(text, columns);
  const int scale = std::max(1, shape.scale);
  return {static_cast<qint64>(columns) * CellFontWidth(shape.font) * scale,
          static_cast<qint64>(DrawnRows(text, rows)) * CellFontHeight(shape.font) * scale};
}

QImage TextPicture(const NfoText& text, const PictureShape& shape, const QColor& textColour,
                   const QColor& background, QString& error) {
  CellPainter cells(shape.scale, shape.font);
  const size_t columns = LayoutColumns(text, shape);
  WrappedRows rows;
  rows.Build(text, columns);
  const qint64 width = static_cast<qint64>(columns) * cells.CellWidth();
  const qint64 height = static_cast<qint64>(DrawnRows(text, rows)) * cells.CellHeight();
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

// Writes `bytes` by the one rule for every file written (output_file.h);
// false with the one-line reason in `error`.
bool WriteBytes(const QByteArray& bytes, const QString& path, const QString& input,
                QString& error) {
  std::vector<std::string> inputs;
  if (!input.isEmpty()) inputs.push_back(QFile::encodeName(input).toStdString());
  const std::string failure =
      WriteWholeFile(QFile::encodeName(path).toStdString(), bytes.constData(),
                     static_cast<size_t>(bytes.size()), inputs);
  if (failure.empty()) return true;
  error = QString::fromLocal8Bit(failure.c_str());
  error[0] = error[0].toUpper();
  return false;
}

}  // namespace

bool WriteTextFile(const NfoText& text, const QString& path, const QString& input, QString& error) {
  try {
    return WriteBytes(TextAsUtf8(text), path, input, error);
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("Not enough memory");
    return false;
  }
}

bool WritePictureFile(const NfoText& text, const QString& path, const QString& input,
                      const PictureShape& shape, const QColor& textColour,
                      const QColor& background, QString& error) {
  try {
    const QImage image = TextPicture(text, shape, textColour, background, error);
    if (image.isNull()) return false;
    // Encoded in memory first: the file is then written by the same rule as
    // every other, and an encoder's failure leaves nothing behind.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
      error = QStringLiteral("Cannot write \"%1\": %2").arg(path, writer.errorString());
      return false;
    }
    return WriteBytes(png, path, input, error);
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("Not enough memory");
    return false;
  }
}
