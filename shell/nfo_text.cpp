#include "nfo_text.h"

NfoText DecodeNfo(const uint8_t* data, size_t size) {
  NfoText text;
  text.lineStarts.assign(1, 0);
  // Most files hold no tabs: size the cells for the plain case and grow only
  // when a tab needs more room.
  text.cells.resize(size);
  size_t out = 0;
  size_t lineStart = 0;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = data[i];
    if (byte == '\r' || byte == '\n') {
      if (byte == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
      text.lineStarts.push_back(out);
      lineStart = out;
      continue;
    }
    if (byte == '\t') {
      const size_t spaces = kTabWidth - (out - lineStart) % kTabWidth;
      // Room for this tab's spaces plus every byte still to come.
      const size_t needed = out + spaces + (size - i - 1);
      if (needed > text.cells.size()) text.cells.resize(needed);
      for (size_t k = 0; k < spaces; ++k) text.cells[out++] = ' ';
      continue;
    }
    text.cells[out++] = byte;
  }
  text.cells.resize(out);
  text.lineStarts.push_back(out);
  return text;
}

NfoText DecodeNfo(std::string_view bytes) {
  return DecodeNfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
