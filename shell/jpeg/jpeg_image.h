// Decoding a JPEG picture held in memory into 8-bit RGB pixels, with no Qt,
// so that it can be driven with any bytes on its own (tests, fuzzing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RgbImage {
  int width = 0;
  int height = 0;
  // width * height pixels, row after row from the top, 3 bytes (R, G, B) each.
  std::vector<uint8_t> pixels;

  bool IsEmpty() const { return pixels.empty(); }
};

// The largest picture DecodeJpeg accepts, in pixels; a header that claims
// more is refused before any pixel memory is taken.
inline constexpr int64_t kMaxJpegPixels = int64_t{2048} * 2048;

// Decodes the JPEG in bytes[0, size). Gives an empty image when the bytes are
// not a JPEG libjpeg can decode cleanly: corrupt or truncated data (also data
// libjpeg would only warn about and patch up), a colour space it cannot turn
// into RGB, a picture larger than kMaxJpegPixels, or a progressive picture of
// more scans than any real one has. Never prints anything.
RgbImage DecodeJpeg(const uint8_t* bytes, size_t size);
