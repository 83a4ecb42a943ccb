// The byte order mark at the start of a text, the one place that reads it:
// the decoder and the picture bound both ask here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decode_options.h"

struct TextStart {
  // The encoding asked for, or the one the mark gives (UTF-8 or UTF-16) when
  // a mark is there and the encoding asked for allows it.
  TextEncoding encoding = TextEncoding::Auto;
  bool bigEndian = false;  // UTF-16 only
  size_t markLength = 0;   // the mark's bytes, left out of the text: 0, 2 or 3
};

// What the first bytes of `size` bytes say of their encoding, with `asked`
// the encoding the user chose: a UTF-8 mark counts with Auto and UTF-8, a
// UTF-16 mark (FF FE little-endian, FE FF big-endian) with Auto and UTF-16.
TextStart ReadTextStart(const uint8_t* data, size_t size, TextEncoding asked);
