#include "png_encoder.h"

#include <csetjmp>
#include <new>

namespace {

// libpng reports through these; its errors jump back to the setjmp of the
// step that called it, so nothing of C++ unwinds through libpng's frames.
void OnError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  try {
    *error = message;
  } catch (const std::bad_alloc&) {
  }
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Appends libpng's output to the byte vector; out of memory is reported to
// libpng as an error rather than thrown through it.
void OnWrite(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    out->insert(out->end(), data, data + size);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) png_error(png, "Not enough memory");
}

void OnFlush(png_structp) {}

int DepthFor(size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

}  // namespace

PngEncoder::PngEncoder(uint32_t width, uint32_t height, const std::vector<PngPixel>& palette,
                       int level)
    : width_(width), height_(height), level_(level), palette_(palette) {
  if (palette_.size() > kMaxPngPalette) {
    failed_ = true;
    error_ = "too many colours for a palette";
    return;
  }
  depth_ = palette_.empty() ? 8 : DepthFor(palette_.size());
  png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, OnError, OnWarning);
  if (png_ != nullptr) info_ = png_create_info_struct(png_);
  if (png_ == nullptr || info_ == nullptr) {
    failed_ = true;
    error_ = "Not enough memory";
    return;
  }
  row_.resize(palette_.empty() ? size_t{width_} * 3 : (size_t{width_} * depth_ + 7) / 8);
  failed_ = !Start();
}

PngEncoder::~PngEncoder() {
  if (png_ != nullptr) png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
}

int PngEncoder::BitsPerPixel() const { return palette_.empty() ? 24 : depth_; }

bool PngEncoder::Start() {
  // Only plain data lives in this frame past setjmp: libpng may jump back.
  if (setjmp(png_jmpbuf(png_))) return false;
  png_set_write_fn(png_, &out_, OnWrite, OnFlush);
  png_set_compression_level(png_, level_);
  if (palette_.empty()) {
    png_set_IHDR(png_, info_, width_, height_, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  } else {
    // Indexed rows compress best unfiltered: the filters work on bytes,
    // which here hold several pixels or an index rather than a level.
    png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png_, info_, width_, height_, depth_, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[kMaxPngPalette];
    for (size_t i = 0; i < palette_.size(); ++i) {
      colours[i].red = static_cast<png_byte>(palette_[i] >> 16);
      colours[i].green = static_cast<png_byte>(palette_[i] >> 8);
      colours[i].blue = static_cast<png_byte>(palette_[i]);
    }
    png_set_PLTE(png_, info_, colours, static_cast<int>(palette_.size()));
  }
  png_write_info(png_, info_);
  return true;
}

int PngEncoder::IndexOf(PngPixel pixel) const {
  for (size_t i = 0; i < palette_.size(); ++i) {
    if (((palette_[i] ^ pixel) & 0xFFFFFFu) == 0) return static_cast<int>(i);
  }
  return -1;
}

bool PngEncoder::WriteRows(const PngPixel* pixels, size_t stride, uint32_t rows) {
  if (failed_) return false;
  if (rows > height_ - written_) {
    failed_ = true;
    error_ = "more rows than the picture has";
    return false;
  }
  for (uint32_t y = 0; y < rows; ++y) {
    const PngPixel* line = pixels + y * stride;
    uint8_t* out = row_.data();
    if (palette_.empty()) {
      for (uint32_t x = 0; x < width_; ++x) {
        *out++ = static_cast<uint8_t>(line[x] >> 16);
        *out++ = static_cast<uint8_t>(line[x] >> 8);
        *out++ = static_cast<uint8_t>(line[x]);
      }
    } else {
      // Pixels packed from the high bits of each byte down, as PNG orders
      // them; the unused low bits of a last byte stay 0. Art comes in runs
      // of one colour, so the palette is searched only when the colour
      // changes.
      unsigned byte = 0;
      int bits = 0;
      for (uint32_t x = 0; x < width_; ++x) {
        if (line[x] != runPixel_ || runIndex_ < 0) {
          runIndex_ = IndexOf(line[x]);
          runPixel_ = line[x];
          if (runIndex_ < 0) {
            failed_ = true;
            paletteMissed_ = true;
            error_ = "a colour the palette lacks";
            return false;
          }
        }
        byte = byte << depth_ | static_cast<unsigned>(runIndex_);
        bits += depth_;
        if (bits == 8) {
          *out++ = static_cast<uint8_t>(byte);
          byte = 0;
          bits = 0;
        }
      }
      if (bits > 0) *out++ = static_cast<uint8_t>(byte << (8 - bits));
    }
    // The jump target for libpng's errors in png_write_row. The loop's
    // variables are not read after a jump.
    if (setjmp(png_jmpbuf(png_))) {
      failed_ = true;
      return false;
    }
    png_write_row(png_, row_.data());
    ++written_;
  }
  return true;
}

bool PngEncoder::Finish(std::vector<uint8_t>& bytes) {
  if (failed_) return false;
  if (written_ != height_) {
    failed_ = true;
    error_ = "rows are missing";
    return false;
  }
  if (setjmp(png_jmpbuf(png_))) {
    failed_ = true;
    return false;
  }
  png_write_end(png_, nullptr);
  bytes.swap(out_);
  out_.clear();
  return true;
}
