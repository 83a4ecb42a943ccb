/*
 * Draws the top of a text's picture at scale 1, band by band, and sums each pixel's red, green and
 * blue into the thumbnail pixel it falls in. It then averages each sum and encodes the thumbnail
 * as RGB PNG. BoxesOf's maps and counts drive both the summing and the averaging.
 */
#include "text_thumbnail.h"

#include <algorithm>
#include <new>
#include <optional>

#include "png_encoder.h"
#include "populated_pixels.h"

ThumbnailPixels ThumbnailSize(int64_t width, int64_t height, int size) {
  const int64_t longer = std::max(width, height);
  if (longer <= size) return {static_cast<int>(width), static_cast<int>(height)};
  // Rounded to the nearest pixel, never below one.
  const auto side = [&](int64_t length) {
    // For 640 x 1600 at size 256, the longer side is 1600: the width gives (163840 + 800) / 1600 =
    // 102 and the height gives (409600 + 800) / 1600 = 256.
    return static_cast<int>(std::max<int64_t>(1, (length * size + longer / 2) / longer));
  };
  return {side(width), side(height)};
}

namespace {

// The pixels drawn at a time: a band of whole rows of cells of about this
// many bytes.
constexpr int64_t kBandBytes = int64_t{1} << 20;

// For each of `from` source pixels, the thumbnail pixel it falls in (of
// `to`), and how many source pixels each thumbnail pixel takes.
void BoxesOf(int from, int to, std::vector<int>& box, std::vector<uint32_t>& count) {
  box.resize(static_cast<size_t>(from));
  count.assign(static_cast<size_t>(to), 0);
  for (int i = 0; i < from; ++i) {
    // Each source pixel goes to floor(i * to / from): from 10 to 4 gives boxes 0,0,0,1,1,2,2,2,3,3
    // with counts 3,2,3,2. With `to` no larger than `from`, no count is zero, which the division
    // in the mean relies on.
    box[static_cast<size_t>(i)] = static_cast<int>(int64_t{i} * to / from);
    ++count[static_cast<size_t>(box[static_cast<size_t>(i)])];
  }
}

}  // namespace

bool TextThumbnailPng(const NfoText& text, PictureShape shape, int size, Rgb textColour,
                      Rgb background, std::vector<uint8_t>& png, std::string& error) {
  try {
    // Scale is forced to 1 first, so the width test and the wrap columns below are in font pixels.
    shape.scale = 1;
    // Too wide: wrapped at the widest width instead, in whole cells.
    if (PictureSize(text, shape).width > kThumbnailWidest) {
      shape.columns = static_cast<size_t>(kThumbnailWidest / CellFontWidth(shape.font));
    }
    TextPicturePainter picture(text, shape, nullptr);
    const int64_t width = picture.Size().width;
    const int cellHeight = picture.CellHeight();
    // The top of a tall text, in whole rows of cells.
    const int64_t tallest =
        width * kThumbnailTallestNumerator / kThumbnailTallestDenominator / cellHeight;
    const size_t rows =
        std::min(picture.DrawnRows(), static_cast<size_t>(std::max<int64_t>(1, tallest)));
    const int64_t height = static_cast<int64_t>(rows) * cellHeight;
    if (width == 0 || picture.DrawnRows() == 0) {
      error = "The picture would be empty";
      return false;
    }
    const ThumbnailPixels out = ThumbnailSize(width, height, size);
    std::vector<int> column;
    std::vector<int> row;
    std::vector<uint32_t> columnCount;
    std::vector<uint32_t> rowCount;
    BoxesOf(static_cast<int>(width), out.width, column, columnCount);
    BoxesOf(static_cast<int>(height), out.height, row, rowCount);
    // Red, green and blue summed for each thumbnail pixel.
    std::vector<uint32_t> sums(static_cast<size_t>(out.width) * out.height * 3, 0);

    const size_t bandRows =
        static_cast<size_t>(std::max<int64_t>(1, kBandBytes / (width * cellHeight * 4)));
    const PopulatedPixels band(static_cast<size_t>(width) * cellHeight * std::min(bandRows, rows));
    if (band.Data() == nullptr) throw std::bad_alloc();
    for (size_t first = 0; first < rows; first += bandRows) {
      const int count = static_cast<int>(std::min(bandRows, rows - first));
      const PixelRows pixels{band.Data(), static_cast<int>(width), count * cellHeight,
                             static_cast<ptrdiff_t>(width)};
      picture.Draw(pixels, first, textColour, background);
      for (int y = 0; y < pixels.height; ++y) {
        // `first` counts rows of cells, so first * cellHeight + y is the picture's pixel row.
        const size_t outRow = static_cast<size_t>(row[first * cellHeight + y]);
        uint32_t* sumRow = sums.data() + outRow * out.width * 3;
        const Rgb* source = pixels.Row(y);
        for (int x = 0; x < pixels.width; ++x) {
          uint32_t* sum = sumRow + static_cast<size_t>(column[static_cast<size_t>(x)]) * 3;
          const Rgb pixel = source[x];
          sum[0] += (pixel >> 16) & 0xFF;
          sum[1] += (pixel >> 8) & 0xFF;
          sum[2] += pixel & 0xFF;
        }
      }
    }

    PngEncoder encoder(static_cast<uint32_t>(out.width), static_cast<uint32_t>(out.height), {});
    std::vector<PngPixel> line(static_cast<size_t>(out.width));
    for (size_t y = 0; y < static_cast<size_t>(out.height); ++y) {
      const uint32_t* sumRow = sums.data() + y * out.width * 3;
      for (size_t x = 0; x < line.size(); ++x) {
        // The source area of a thumbnail pixel is its column box's width times its row box's
        // height; adding half before dividing rounds the mean to the nearest value.
        const uint32_t taken = columnCount[x] * rowCount[y];
        const auto mean = [&](int channel) {
          return (sumRow[x * 3 + channel] + taken / 2) / taken;
        };
        // Alpha is set opaque and the channels are packed back in the order they were unpacked.
        line[x] = 0xFF000000u | mean(0) << 16 | mean(1) << 8 | mean(2);
      }
      if (!encoder.WriteRows(line.data(), line.size(), 1)) break;
    }
    if (!encoder.Finish(png)) {
      error = "Cannot encode the picture as PNG: " + encoder.Error();
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    error = "Not enough memory";
    return false;
  }
}
