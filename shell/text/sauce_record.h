// The SAUCE record that art editors append to a file: 128 bytes starting
// "SAUCE00" at the very end, optionally preceded by a "COMNT" block of
// 64-byte comment lines. The texts are code page 437, padded with spaces or
// NUL bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SauceRecord {
  // Code page 437 bytes with the padding taken off.
  std::string title;
  std::string author;
  std::string group;
  std::string date;  // CCYYMMDD as written
  std::vector<std::string> comments;
  uint8_t dataType = 0;
  uint8_t fileType = 0;
  uint16_t width = 0;  // TInfo1: the column count of character art, 0 when not given
  // TFlags: for character art, bit 0 is iCE colours (blink gives the bright
  // backgrounds), bits 1-2 the letter spacing (see LetterSpacing), bits 3-4
  // the aspect ratio.
  uint8_t flags = 0;
  // TInfoS: the font the art was drawn for, such as "IBM VGA".
  std::string fontName;
  // Where the record (or its comment block) starts in the file.
  size_t start = 0;
};

inline constexpr size_t kSauceSize = 128;

// The letter spacing TFlags asks for: 8 or 9 pixels a cell, 0 for no choice.
int LetterSpacing(const SauceRecord& sauce);

// The record at the end of `size` bytes, or none when the file does not end
// with a whole one. A comment block that is announced but missing or damaged
// is left out; the record itself still counts.
std::optional<SauceRecord> FindSauce(const uint8_t* data, size_t size);
