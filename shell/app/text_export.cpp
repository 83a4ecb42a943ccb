#include "text_export.h"

#include <QFile>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "cell_painter.h"
#include "link_detection.h"
#include "output_file.h"
#include "png_encoder.h"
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

namespace {

// The one-line reason a picture of `width` x `height` pixels is refused, or
// an empty string when it may be drawn.
QString PictureTooLarge(qint64 width, qint64 height) {
  if (width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height * 4 > kMaxPictureBytes) {
    return QStringLiteral(
               "The picture would be %1 x %2 pixels, more than can be written "
               "(at most %3 pixels a side and %4 MiB)")
        .arg(width)
        .arg(height)
        .arg(kMaxPictureSide)
        .arg(kMaxPictureBytes >> 20);
  }
  return {};
}

// The text's links a line at a time, the last line's kept: the painter asks
// for each row's line, and rows of a line come one after another.
class LineLinks {
 public:
  explicit LineLinks(const NfoText& text) : text_(text) {}
  const std::vector<LinkSpan>& operator()(size_t line) {
    if (line != line_) {
      links_ = FindLinksInLine(text_, line);
      line_ = line;
    }
    return links_;
  }

 private:
  const NfoText& text_;
  std::vector<LinkSpan> links_;
  size_t line_ = SIZE_MAX;
};

}  // namespace

QImage TextPicture(const NfoText& text, const PictureShape& shape, const QColor& textColour,
                   const QColor& background, QString& error) {
  CellPainter cells(shape.scale, shape.font);
  const size_t columns = LayoutColumns(text, shape);
  WrappedRows rows;
  rows.Build(text, columns);
  const qint64 width = static_cast<qint64>(columns) * cells.CellWidth();
  const qint64 height = static_cast<qint64>(DrawnRows(text, rows)) * cells.CellHeight();
  error = PictureTooLarge(width, height);
  if (!error.isEmpty()) return {};
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) {
    error =
        QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height);
    return {};
  }
  LineLinks links(text);
  cells.DrawRows(image, text, rows, 0, 0, textColour.rgb(), background.rgb(), std::ref(links));
  return image;
}

namespace {

// The pixels drawn at a time for the PNG: a band of whole rows of cells of
// about this many bytes, so that a picture is never held whole.
constexpr qint64 kBandBytes = qint64{1} << 20;

// Draws the picture of `text` band by band into `encoder`. False when the
// encoder refuses a band (a colour its palette lacks, or libpng's failure).
bool DrawIntoPng(const NfoText& text, const WrappedRows& rows, size_t drawnRows, CellPainter& cells,
                 int width, QRgb textColour, QRgb background, PngEncoder& encoder, QString& error) {
  const qint64 rowBytes = qint64{width} * cells.CellHeight() * 4;
  const size_t bandRows = static_cast<size_t>(std::max<qint64>(1, kBandBytes / rowBytes));
  LineLinks links(text);
  QImage band;
  for (size_t first = 0; first < drawnRows; first += bandRows) {
    const size_t count = std::min(bandRows, drawnRows - first);
    const int height = static_cast<int>(count) * cells.CellHeight();
    if (band.height() != height) band = QImage(width, height, QImage::Format_RGB32);
    if (band.isNull()) {
      error = QStringLiteral("Not enough memory");
      return false;
    }
    cells.DrawRows(band, text, rows, first, 0, textColour, background, std::ref(links));
    if (!encoder.WriteRows(reinterpret_cast<const PngPixel*>(band.constBits()),
                           static_cast<size_t>(band.bytesPerLine()) / sizeof(PngPixel),
                           static_cast<uint32_t>(height))) {
      error = QStringLiteral("Cannot encode the picture as PNG: %1")
                  .arg(QString::fromStdString(encoder.Error()));
      return false;
    }
  }
  return true;
}

}  // namespace

bool TextPng(const NfoText& text, const PictureShape& shape, const QColor& textColour,
             const QColor& background, std::vector<uint8_t>& png, QString& error) {
  CellPainter cells(shape.scale, shape.font);
  const size_t columns = LayoutColumns(text, shape);
  WrappedRows rows;
  rows.Build(text, columns);
  const size_t drawnRows = DrawnRows(text, rows);
  const qint64 width = static_cast<qint64>(columns) * cells.CellWidth();
  const qint64 height = static_cast<qint64>(drawnRows) * cells.CellHeight();
  error = PictureTooLarge(width, height);
  if (!error.isEmpty()) return false;
  if (width == 0 || height == 0) {
    error = QStringLiteral("The picture would be empty");
    return false;
  }
  const QRgb ink = textColour.rgb();
  const QRgb paper = background.rgb();
  // Indexed when the colours the cells can paint fit a palette (nearly
  // always); the painter's list may hold a colour more than is drawn, never
  // fewer, and a pixel the palette lacks would be refused by the encoder, so
  // the picture is then drawn again in RGB.
  std::vector<QRgb> palette = cells.Colours(text, ink, paper, kMaxPngPalette);
  if (palette.size() > kMaxPngPalette) palette.clear();
  for (bool indexed = !palette.empty();; indexed = false) {
    PngEncoder encoder(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                       indexed ? palette : std::vector<QRgb>{});
    QString failure;
    if (DrawIntoPng(text, rows, drawnRows, cells, static_cast<int>(width), ink, paper, encoder,
                    failure) &&
        encoder.Finish(png)) {
      return true;
    }
    if (!indexed || !encoder.PaletteMissed()) {
      error = !failure.isEmpty() ? failure
                                 : QStringLiteral("Cannot encode the picture as PNG: %1")
                                       .arg(QString::fromStdString(encoder.Error()));
      return false;
    }
  }
}

namespace {

// Writes `bytes` by the one rule for every file written (output_file.h);
// false with the one-line reason in `error`.
bool WriteBytes(const void* data, size_t size, const QString& path, const QString& input,
                QString& error) {
  std::vector<std::string> inputs;
  if (!input.isEmpty()) inputs.push_back(QFile::encodeName(input).toStdString());
  const std::string failure =
      WriteWholeFile(QFile::encodeName(path).toStdString(), data, size, inputs);
  if (failure.empty()) return true;
  error = QString::fromLocal8Bit(failure.c_str());
  error[0] = error[0].toUpper();
  return false;
}

}  // namespace

bool WriteTextFile(const NfoText& text, const QString& path, const QString& input, QString& error) {
  try {
    const QByteArray bytes = TextAsUtf8(text);
    return WriteBytes(bytes.constData(), static_cast<size_t>(bytes.size()), path, input, error);
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("Not enough memory");
    return false;
  }
}

bool WritePictureFile(const NfoText& text, const QString& path, const QString& input,
                      const PictureShape& shape, const QColor& textColour, const QColor& background,
                      QString& error) {
  try {
    // Encoded in memory first: the file is then written by the same rule as
    // every other, and an encoder's failure leaves nothing behind.
    std::vector<uint8_t> png;
    if (!TextPng(text, shape, textColour, background, png, error)) return false;
    return WriteBytes(png.data(), png.size(), path, input, error);
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("Not enough memory");
    return false;
  }
}
