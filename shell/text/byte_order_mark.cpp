/*
 * Reads a byte order mark, checking for the UTF-8 mark before the UTF-16 marks. A mark that the
 * asked encoding rules out is ignored, and the asked encoding is returned with a mark length of 0.
 */
#include "byte_order_mark.h"

#include <cstring>

TextStart ReadTextStart(const uint8_t* data, size_t size, TextEncoding asked) {
  TextStart start{asked, false, 0};
  const bool auto_ = asked == TextEncoding::Auto;
  if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 &&
      (auto_ || asked == TextEncoding::Utf8)) {
    return {TextEncoding::Utf8, false, 3};
  }
  const bool utf16Mark =
      size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
  if (utf16Mark && (auto_ || asked == TextEncoding::Utf16)) {
    // FE FF means big-endian.
    return {TextEncoding::Utf16, data[0] == 0xFE, 2};
  }
  return start;
}
