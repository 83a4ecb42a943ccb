#include "picture_bound.h"

#include <algorithm>

#include "art_formats.h"
#include "byte_census.h"
#include "byte_order_mark.h"
#include "glyph_masks.h"
#include "sauce_record.h"
#include "text_picture.h"

namespace {

std::string TooLarge(const std::string& what) {
  return "The picture would " + what + ", more than can be written (at most " +
         std::to_string(kMaxPictureSide) + " pixels a side and " +
         std::to_string(kMaxPictureBytes >> 20) + " MiB)";
}

// The least picture a layout can give: `width` cells by `rows` rows of
// `cells` cells in all, each cell `cellWidth` x `cellHeight` pixels. Why it
// is too large, or an empty string.
std::string Refusal(uint64_t width, uint64_t rows, uint64_t cells, uint64_t cellWidth,
                    uint64_t cellHeight) {
  const uint64_t maxSide = static_cast<uint64_t>(kMaxPictureSide);
  if (width > maxSide / cellWidth) {
    return TooLarge("be at least " + std::to_string(width * cellWidth) + " pixels wide");
  }
  if (rows > maxSide / cellHeight) {
    return TooLarge("be at least " + std::to_string(rows * cellHeight) + " pixels tall");
  }
  // The cells are at most the bytes, and the sides are bounded: no product
  // overflows.
  const uint64_t leastCells = std::max(cells, width * rows);
  const uint64_t bytes = leastCells * cellWidth * cellHeight * 4;
  if (bytes > static_cast<uint64_t>(kMaxPictureBytes)) {
    return TooLarge("take at least " + std::to_string(bytes >> 20) + " MiB");
  }
  return {};
}

}  // namespace

std::string PictureTooLargeForCount(uint64_t lines, uint64_t cells, const PictureShape& shape) {
  const uint64_t scale = static_cast<uint64_t>(std::max(1, shape.scale));
  const uint64_t cellWidth = static_cast<uint64_t>(CellFontWidth(shape.font)) * scale;
  const uint64_t cellHeight = static_cast<uint64_t>(CellFontHeight(shape.font)) * scale;
  // Whatever the layout, every line takes a row (but an empty last one) and
  // every cell its place; rows wrapped at N columns are N wide and hold at
  // most N cells each.
  const uint64_t rows = std::max<uint64_t>(1, lines > 0 ? lines - 1 : 0);
  if (shape.columns && *shape.columns > 0) {
    const uint64_t columns = *shape.columns;
    return Refusal(columns, std::max(rows, (cells + columns - 1) / columns), cells, cellWidth,
                   cellHeight);
  }
  return Refusal(1, rows, cells, cellWidth, cellHeight);
}

std::string PictureTooLargeBeforeDecoding(const uint8_t* data, size_t size,
                                          const DecodeOptions& options, const PictureShape& shape,
                                          const std::function<void(size_t)>& scanned) {
  const TextEncoding encoding = options.encoding;
  if (encoding != TextEncoding::Auto && encoding != TextEncoding::Cp437 &&
      encoding != TextEncoding::Utf8) {
    return {};
  }
  // The bytes the decoder reads: before a SAUCE record, after a byte order
  // mark that it leaves out.
  const std::optional<SauceRecord> sauce = FindSauce(data, size);
  const size_t length = sauce ? sauce->start : size;
  // Only text is laid out from its line ends; an art format's cells follow
  // from its own sizes.
  if (!SniffArtFormat(ArtFormats(), data, length, sauce, options.fileName).text) return {};
  size_t first = 0;
  if (encoding != TextEncoding::Cp437) {
    const TextStart start = ReadTextStart(data, length, encoding);
    if (start.encoding == TextEncoding::Utf16) return {};
    first = start.markLength;
  }
  KnownZeros zeros;
  if (options.knownZeros) zeros = [&](size_t offset) { return options.knownZeros(first + offset); };
  const ByteCensus census = TakeByteCensus(
      data + first, length - first,
      [&](size_t offset) {
        if (scanned) scanned(first + offset);
      },
      zeros);
  if (census.escapeBracket) return {};

  // Each LF ends one line, taking at most two CRs before it; every other CR
  // ends a line of its own.
  const uint64_t lineFeeds = census.lineFeeds;
  const uint64_t returns = census.carriageReturns;
  const uint64_t fewestLines =
      1 + std::max(lineFeeds, returns > lineFeeds ? returns - lineFeeds : 0);
  const uint64_t mostLines = 1 + lineFeeds + returns;
  // Every character but CR and LF takes at least a cell. In code page 437
  // each byte is a character; in UTF-8 (and so with Auto) each byte but a
  // continuation byte starts one, well-formed or not.
  const uint64_t characters = encoding == TextEncoding::Cp437
                                  ? static_cast<uint64_t>(census.end - (data + first))
                                  : census.leadBytes;
  const uint64_t cells = characters > lineFeeds + returns ? characters - lineFeeds - returns : 0;
  const uint64_t scale = static_cast<uint64_t>(std::max(1, shape.scale));
  const uint64_t cellWidth = static_cast<uint64_t>(CellFontWidth(shape.font)) * scale;
  const uint64_t cellHeight = static_cast<uint64_t>(CellFontHeight(shape.font)) * scale;
  // A row a line, but the empty line after a last line end takes none.
  const uint64_t lineRows = std::max<uint64_t>(1, fewestLines - 1);
  // Unwrapped: the widest line holds at least an even share of the cells;
  // the picture is that wide (at least one cell) by a row a line.
  const auto unwrapped = [&] {
    const uint64_t widest = std::max<uint64_t>(1, (cells + mostLines - 1) / mostLines);
    return Refusal(widest, lineRows, cells, cellWidth, cellHeight);
  };
  // Wrapped at `columns`: that wide, by at least a row a line and as many
  // rows as the cells fill.
  const auto wrapped = [&](uint64_t columns) {
    return Refusal(columns, std::max(lineRows, (cells + columns - 1) / columns), cells, cellWidth,
                   cellHeight);
  };
  if (shape.columns) return *shape.columns > 0 ? wrapped(*shape.columns) : unwrapped();
  // Text without line ends wraps at its SAUCE width or at 80 columns (see
  // DefaultPictureColumns). With at most one line end the count cannot tell
  // whether it ends the text: refused only when both layouts are too large.
  const uint64_t columns = sauce && sauce->width > 0 ? sauce->width : kPictureColumns;
  if (fewestLines == 1 && mostLines == 1) return wrapped(columns);
  if (fewestLines > 2) return unwrapped();
  const std::string asWrapped = wrapped(columns);
  return asWrapped.empty() || unwrapped().empty() ? std::string() : asWrapped;
}
