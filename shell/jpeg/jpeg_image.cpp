#include "jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <new>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to Decode. Warnings (corrupt data that libjpeg patches
// up) are counted, and the picture is refused if there were any.
struct ErrorManager {
  jpeg_error_mgr base;  // first, so that the manager's address is this one's
  std::jmp_buf escape;
  int warnings = 0;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

void EmitMessage(j_common_ptr info, int level) {
  // Level -1 is a warning; higher levels are trace messages.
  if (level < 0) ++reinterpret_cast<ErrorManager*>(info->err)->warnings;
}

void OutputMessage(j_common_ptr) {}

// A progressive JPEG may hold any number of scans, each a pass over the whole
// picture; a real picture has a handful. More than this is refused, so that a
// crafted file cannot keep the decoder busy for minutes.
constexpr int kMaxScans = 100;

void CheckScanCount(j_common_ptr common) {
  const auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMaxScans) ErrorExit(common);
}

// The part of the decode that libjpeg may leave by a long jump. It holds no
// object with a destructor: the image's pixel memory is owned by the caller
// and sized here before any scanline is read.
bool Decode(jpeg_decompress_struct& info, ErrorManager& errors, jpeg_progress_mgr& progress,
            const uint8_t* bytes, size_t size, RgbImage& image) {
  if (setjmp(errors.escape) != 0) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
  info.progress = &progress;
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (static_cast<int64_t>(info.image_width) * info.image_height > kMaxJpegPixels) return false;
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) return false;
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row =
        image.pixels.data() + static_cast<size_t>(info.output_scanline) * image.width * 3;
    // Reading from memory never suspends; a reader that did would give 0.
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&info);
  return errors.warnings == 0;
}

}  // namespace

RgbImage DecodeJpeg(const uint8_t* bytes, size_t size) {
  RgbImage image;
  if (bytes == nullptr || size == 0) return image;
  jpeg_decompress_struct info{};
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ErrorExit;
  errors.base.emit_message = EmitMessage;
  errors.base.output_message = OutputMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = CheckScanCount;
  bool ok = false;
  try {
    ok = Decode(info, errors, progress, bytes, size, image);
  } catch (const std::bad_alloc&) {
    // No memory for the pixels: refused like a damaged picture.
  }
  // Safe whether or not the decode got as far as creating the decompressor:
  // jpeg_destroy does nothing for a zeroed one.
  jpeg_destroy_decompress(&info);
  if (!ok) image = RgbImage{};
  return image;
}
