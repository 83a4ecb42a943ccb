#include "text_export.h"

#include <QImageWriter>
#include <QSaveFile>
#include <new>

#include "cell_painter.h"
#include "link_detection.h"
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

bool WritePictureFile(const NfoText& text, const QString& path, const PictureShape& shape,
                      const QColor& textColour, const QColor& background, QString& error) {
  const QImage image = TextPicture(text, shape, textColour, background, error);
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
