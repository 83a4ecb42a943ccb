// One pass over a file's bytes that tells the decoder all it needs to know
// before decoding: where the text ends, whether it holds ANSI codes, how many
// line ends, tabs and characters it has. Reading a big file once instead of
// once per question is what keeps loading it quick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct ByteCensus {
  // The first 0x1A byte (the DOS end-of-file mark), or the end of the bytes.
  const uint8_t* end = nullptr;
  // The counts below are of the bytes before `end`.
  size_t carriageReturns = 0;
  size_t lineFeeds = 0;
  size_t tabs = 0;
  // Bytes that are not UTF-8 continuation bytes (10xxxxxx): the characters
  // of well-formed UTF-8.
  size_t leadBytes = 0;
  // The first byte of 0x80 or above, or `end` when there is none.
  const uint8_t* firstHigh = nullptr;
  // An ESC byte followed by '[' or ']' (both before `end`): the text is ANSI
  // art.
  bool escapeBracket = false;
};

// How many bytes from `offset` on are known to be zeros without reading them
// (a hole of a sparse file); 0 when unknown.
using KnownZeros = std::function<size_t(size_t offset)>;

// Takes the census of [data, data + size). `scanned`, when given, hears every
// few megabytes how many bytes from `data` are behind the scan. Runs of
// bytes that `zeros` knows to be zeros are counted without being read: zeros
// are plain characters that change no count but the characters'.
ByteCensus TakeByteCensus(const uint8_t* data, size_t size,
                          const std::function<void(size_t offset)>& scanned = {},
                          const KnownZeros& zeros = {});

// The first CR, LF or tab in [from, to), or `to`.
const uint8_t* FindLineBreakOrTab(const uint8_t* from, const uint8_t* to);
