// Fuzz target: arbitrary bytes as the about window's JPEG banner, through
// DecodeJpeg. Besides the sanitizers' checks (of our code around libjpeg:
// the error escape, the scan limit, the pixel buffer), a picture that is
// given must hold together: a size within the limit and every pixel there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "jpeg_image.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const RgbImage image = DecodeJpeg(data, size);
  if (image.IsEmpty()) {
    Check(image.width == 0 && image.height == 0);
    return 0;
  }
  Check(image.width > 0 && image.height > 0);
  Check(int64_t{image.width} * image.height <= kMaxJpegPixels);
  Check(image.pixels.size() == size_t(image.width) * image.height * 3);
  return 0;
}
