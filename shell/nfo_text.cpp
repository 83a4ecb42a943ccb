#include "nfo_text.h"

#include <cstring>

namespace {

constexpr bool IsSpecial(uint8_t byte) { return byte == '\r' || byte == '\n' || byte == '\t'; }

}  // namespace

NfoText DecodeNfo(const uint8_t* data, size_t size) {
  NfoText text;
  text.lineStarts.assign(1, 0);
  // Most files hold no tabs: size the cells for the plain case and grow only
  // when a tab needs more room.
  text.cells.resize(size);
  size_t out = 0;
  size_t lineStart = 0;
  size_t i = 0;
  while (i < size) {
    // Copy the plain bytes up to the next line end or tab in one go.
    size_t end = i;
    while (end < size && !IsSpecial(data[end])) ++end;
    if (end > i) {
      std::memcpy(text.cells.data() + out, data + i, end - i);
      out += end - i;
      i = end;
      if (i == size) break;
    }
    const uint8_t byte = data[i++];
    if (byte == '\t') {
      const size_t spaces = kTabWidth - (out - lineStart) % kTabWidth;
      // Room for this tab's spaces plus every byte still to come.
      const size_t needed = out + spaces + (size - i);
      if (needed > text.cells.size()) text.cells.resize(needed);
      std::memset(text.cells.data() + out, ' ', spaces);
      out += spaces;
      continue;
    }
    // A line end: CR LF counts once.
    if (byte == '\r' && i < size && data[i] == '\n') ++i;
    text.lineStarts.push_back(out);
    lineStart = out;
  }
  text.cells.resize(out);
  text.lineStarts.push_back(out);
  return text;
}

NfoText DecodeNfo(std::string_view bytes) {
  return DecodeNfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
