// Encoding a picture as PNG in memory through libpng, with no Qt: indexed at
// the fewest bits a pixel its palette needs (1, 2, 4 or 8) when the caller
// gives one, 8-bit RGB otherwise. Rows are handed in top to bottom, a few at a
// time, so that the whole picture never has to be held as pixels.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A pixel as 0xAARRGGBB; the alpha byte is ignored (Qt's RGB32 layout).
using PngPixel = uint32_t;

// The largest palette an indexed PNG holds.
inline constexpr size_t kMaxPngPalette = 256;

// The zlib level the exports use, chosen by measuring the 18 pictures of
// bench/png_bench.py (3.0 MB of packed rows; ansilove writes 725 KB for the
// same files): level 1 gave 525 KB in 18 ms of processor time, 3 467 KB in
// 27 ms, 4 440 KB in 28 ms, 5 421 KB in 39 ms, 6 403 KB in 66 ms, 9 389 KB
// in 515 ms. Past 4 each step costs far more time than it saves bytes, and
// the time is most of what a batch spends beyond starting. The run-length
// strategy gave 1017 KB at any level.
inline constexpr int kPngCompressionLevel = 4;

class PngEncoder {
 public:
  // A picture of `width` x `height` pixels (both at least 1). An empty
  // `palette` writes RGB; otherwise at most kMaxPngPalette distinct colours,
  // and every pixel written must be one of them.
  PngEncoder(uint32_t width, uint32_t height, const std::vector<PngPixel>& palette,
             int level = kPngCompressionLevel);
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // The bits a pixel takes in the picture: 1, 2, 4 or 8 for a palette, 24
  // for RGB.
  int BitsPerPixel() const;

  // Encodes the next `rows` rows from `pixels`, `stride` pixels from one row
  // to the next. False when a pixel is not in the palette (the picture cannot
  // be indexed with it; nothing more can be written) or libpng fails.
  bool WriteRows(const PngPixel* pixels, size_t stride, uint32_t rows);
  // After the last row: the PNG's bytes. False when rows are missing or an
  // earlier step failed.
  bool Finish(std::vector<uint8_t>& bytes);

  // Whether WriteRows failed on a pixel the palette lacks.
  bool PaletteMissed() const { return paletteMissed_; }
  // Why the last failing step failed, in a few words.
  const std::string& Error() const { return error_; }

 private:
  // The palette index of `pixel`, or -1 when it has none.
  int IndexOf(PngPixel pixel) const;
  bool Start();

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  uint32_t width_;
  uint32_t height_;
  uint32_t written_ = 0;
  int level_;
  std::vector<PngPixel> palette_;
  int depth_ = 8;
  // The last pixel looked up and its index, -1 before the first.
  PngPixel runPixel_ = 0;
  int runIndex_ = -1;
  std::vector<uint8_t> row_;
  std::vector<uint8_t> out_;
  bool failed_ = false;
  bool paletteMissed_ = false;
  std::string error_;
};
