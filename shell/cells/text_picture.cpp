#include "text_picture.h"

#include <algorithm>
#include <functional>
#include <new>

#include "link_detection.h"
#include "output_file.h"
#include "png_encoder.h"
#include "populated_pixels.h"
#include "wrapped_rows.h"

size_t DefaultPictureColumns(const NfoText& text) {
  const size_t lines = text.LineCount();
  const bool oneLine = lines == 1 || (lines == 2 && text.LineLength(1) == 0);
  if (!text.IsArt() && !oneLine) return 0;
  if (text.artColumns > 0) return text.artColumns;
  if (text.sauce && text.sauce->width > 0) return text.sauce->width;
  return kPictureColumns;
}

bool NeedsUnicodeGlyphs(const NfoText& text) {
  if (!text.IsWide()) return false;
  return std::any_of(text.wideCells.begin(), text.wideCells.end(), IsUnicodeCell);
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
size_t DrawnRowsOf(const NfoText& text, const WrappedRows& rows) {
  const bool emptyLast = text.LineCount() > 1 && text.LineLength(text.LineCount() - 1) == 0;
  return rows.RowCount() - (emptyLast ? 1 : 0);
}

// The one-line reason a picture of `width` x `height` pixels is refused, or
// an empty string when it may be drawn.
std::string PictureTooLarge(int64_t width, int64_t height) {
  if (width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height * 4 > kMaxPictureBytes) {
    return "The picture would be " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than can be written (at most " + std::to_string(kMaxPictureSide) +
           " pixels a side and " + std::to_string(kMaxPictureBytes >> 20) + " MiB)";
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

namespace {

// Lays `text` out in `rows` as `shape` says: the picture's size, and its
// drawn rows in `drawnRows`.
PicturePixels LayOut(const NfoText& text, const PictureShape& shape, WrappedRows& rows,
                     size_t& drawnRows) {
  const size_t columns = LayoutColumns(text, shape);
  rows.Build(text, columns);
  drawnRows = DrawnRowsOf(text, rows);
  const int scale = std::max(1, shape.scale);
  return {static_cast<int64_t>(columns) * CellFontWidth(shape.font) * scale,
          static_cast<int64_t>(drawnRows) * CellFontHeight(shape.font) * scale};
}

}  // namespace

PicturePixels PictureSize(const NfoText& text, const PictureShape& shape) {
  WrappedRows rows;
  size_t drawnRows = 0;
  return LayOut(text, shape, rows, drawnRows);
}

struct TextPicturePainter::Layout {
  explicit Layout(const NfoText& text) : links(text) {}
  WrappedRows rows;
  LineLinks links;
};

TextPicturePainter::TextPicturePainter(const NfoText& text, const PictureShape& shape,
                                       std::unique_ptr<UnicodeGlyphs> unicode)
    : text_(text),
      cells_(shape.scale, shape.font, std::move(unicode)),
      layout_(std::make_unique<Layout>(text)) {
  size_ = LayOut(text, shape, layout_->rows, drawnRows_);
  refusal_ = PictureTooLarge(size_.width, size_.height);
}

TextPicturePainter::~TextPicturePainter() = default;

void TextPicturePainter::Draw(const PixelRows& pixels, size_t firstRow, Rgb textColour,
                              Rgb background) {
  cells_.DrawRows(pixels, text_, layout_->rows, firstRow, 0, textColour, background,
                  std::ref(layout_->links));
}

namespace {

// The pixels drawn at a time for the PNG: a band of whole rows of cells of
// about this many bytes, so that a picture is never held whole.
constexpr int64_t kBandBytes = int64_t{1} << 20;

// Draws the picture band by band into `encoder`. False when the encoder
// refuses a band (a colour its palette lacks, or libpng's failure).
bool DrawIntoPng(TextPicturePainter& picture, Rgb textColour, Rgb background, PngEncoder& encoder,
                 std::string& error) {
  const int width = static_cast<int>(picture.Size().width);
  const int cellHeight = picture.CellHeight();
  const int64_t rowBytes = int64_t{width} * cellHeight * 4;
  const size_t bandRows = static_cast<size_t>(std::max<int64_t>(1, kBandBytes / rowBytes));
  const size_t drawnRows = picture.DrawnRows();
  const PopulatedPixels band(static_cast<size_t>(width) * cellHeight *
                             std::min(bandRows, drawnRows));
  if (band.Data() == nullptr) {
    error = "Not enough memory";
    return false;
  }
  for (size_t first = 0; first < drawnRows; first += bandRows) {
    const size_t count = std::min(bandRows, drawnRows - first);
    const int height = static_cast<int>(count) * cellHeight;
    picture.Draw({band.Data(), width, height, width}, first, textColour, background);
    if (!encoder.WriteRows(band.Data(), static_cast<size_t>(width),
                           static_cast<uint32_t>(height))) {
      error = "Cannot encode the picture as PNG: " + encoder.Error();
      return false;
    }
  }
  return true;
}

}  // namespace

bool TextPng(const NfoText& text, const PictureShape& shape, Rgb textColour, Rgb background,
             std::unique_ptr<UnicodeGlyphs> unicode, std::vector<uint8_t>& png,
             std::string& error) {
  TextPicturePainter picture(text, shape, std::move(unicode));
  const PicturePixels size = picture.Size();
  error = picture.Refusal();
  if (!error.empty()) return false;
  if (size.width == 0 || size.height == 0) {
    error = "The picture would be empty";
    return false;
  }
  // Indexed when the colours the cells can paint fit a palette (nearly
  // always); the painter's list may hold a colour more than is drawn, never
  // fewer, and a pixel the palette lacks would be refused by the encoder, so
  // the picture is then drawn again in RGB.
  std::vector<Rgb> palette = picture.Cells().Colours(text, textColour, background, kMaxPngPalette);
  if (palette.size() > kMaxPngPalette) palette.clear();
  for (bool indexed = !palette.empty();; indexed = false) {
    PngEncoder encoder(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height),
                       indexed ? palette : std::vector<Rgb>{});
    std::string failure;
    if (DrawIntoPng(picture, textColour, background, encoder, failure) && encoder.Finish(png)) {
      return true;
    }
    if (!indexed || !encoder.PaletteMissed()) {
      error = !failure.empty() ? failure : "Cannot encode the picture as PNG: " + encoder.Error();
      return false;
    }
  }
}

std::string WritePicture(const NfoText& text, const PictureShape& shape, Rgb textColour,
                         Rgb background, std::unique_ptr<UnicodeGlyphs> unicode,
                         const std::string& path, const std::string& input) {
  try {
    // Encoded in memory first: the file is then written by the same rule as
    // every other, and an encoder's failure leaves nothing behind.
    std::vector<uint8_t> png;
    std::string error;
    if (!TextPng(text, shape, textColour, background, std::move(unicode), png, error)) {
      return error;
    }
    return WriteFileOrSayWhy(path, png.data(), png.size(), input);
  } catch (const std::bad_alloc&) {
    return "Not enough memory";
  }
}
