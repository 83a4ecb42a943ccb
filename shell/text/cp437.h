// Code page 437, the character set of scene information files: one byte is
// one character, and the control bytes have picture glyphs of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The Unicode character drawn for each byte. The NUL byte is an empty cell
// (a space), 0x01-0x1F and 0x7F are the picture characters (☺ ... ▼, ⌂), 0xFF
// is a no-break space.
extern const char16_t kCp437ToUnicode[256];

// The Unicode text of `count` code page 437 bytes.
std::u16string Cp437ToUnicode(const uint8_t* bytes, size_t count);
