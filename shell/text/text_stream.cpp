/*
 * Supplies decoded characters to the text decoder. A table gives every BMP character its cell
 * value: a code page 437 byte, a control byte marked kLiteral, or a Unicode cell marked wide where
 * East Asian Width says so. Sources decode UTF-8, UTF-16 and other code pages one character at a
 * time. CodePageSource decodes slices through a converter, and an ICU-based converter keeps each
 * 0x1A byte apart so that the end-of-file mark survives decoding.
 */
#include "text_stream.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "cp437.h"

namespace {

// The Unicode characters of code page 437's bytes 0x01-0x1F and 0x7F-0xFF,
// sorted, with their bytes.
using ReverseTable = std::array<std::pair<char16_t, uint8_t>, 31 + 129>;

// The table is built once, at the first call. It has 31 + 129 = 160 entries sorted by character,
// then by byte.
const ReverseTable& Reverse() {
  static const ReverseTable table = [] {
    ReverseTable reverse{};
    size_t n = 0;
    for (int byte = 1; byte < 0x20; ++byte) reverse[n++] = {kCp437ToUnicode[byte], byte};
    for (int byte = 0x7F; byte < 0x100; ++byte) reverse[n++] = {kCp437ToUnicode[byte], byte};
    std::sort(reverse.begin(), reverse.end());
    return reverse;
  }();
  return table;
}

// Only wide (W) and fullwidth (F) characters take two cells; ambiguous and halfwidth ones take
// one.
bool IsWide(char32_t character) {
  const int width = u_getIntPropertyValue(static_cast<UChar32>(character), UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

}  // namespace

uint32_t AstralValue(char32_t character) {
  return kUnicodeCell | character | (IsWide(character) ? kWideMark : 0);
}

namespace {

std::vector<uint32_t> LookUpBmpValues() {
  std::vector<uint32_t> values(0x10000);
  for (char32_t character = 0; character < 0x10000; ++character) {
    // ASCII characters start as their own byte and the rest start as Unicode cells. The loop below
    // then turns every character that code page 437 has into its byte, so such text stays one byte
    // a cell.
    values[character] = character < 0x80 ? character : AstralValue(character);
  }
  for (const auto& [character, byte] : Reverse()) {
    // Glyph bytes below 0x20 carry kLiteral, which sets them apart from the ASCII control
    // characters of the same value set above.
    values[character] = byte < 0x20 ? kLiteral | byte : byte;
  }
  return values;
}

}  // namespace

const uint32_t* BmpValues() {
  // Its 65536 entries are built once, at first use.
  static const std::vector<uint32_t> values = LookUpBmpValues();
  return values.data();
}

char32_t Utf8Source::NextCharacter() {
  const uint8_t lead = *at;
  size_t length = 0;
  char32_t character = 0;
  char32_t least = 0;
  // Leads 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF;
  // these, and ASCII leads, leave length 0 and so fail.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, character = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07, least = 0x10000;
  }
  // A sequence cut short by the end of the input fails here.
  bool ok = length > 0 && static_cast<size_t>(end - at) >= length;
  for (size_t i = 1; ok && i < length; ++i) {
    ok = (at[i] & 0xC0) == 0x80;
    character = character << 6 | (at[i] & 0x3F);
  }
  // `least` rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogate code points are
  // rejected too.
  ok = ok && character >= least && character <= 0x10FFFF &&
       !(character >= 0xD800 && character <= 0xDFFF);
  if (!ok) {
    // Only the lead byte is skipped, so the bytes after it are read again on their own: 0xE2
    // followed by 'A' gives U+FFFD, then 'A'.
    ++at;
    return kReplacement;
  }
  at += length;
  return character;
}

bool Utf16Source::Next(uint32_t& value) {
  const auto unit = [this](const uint8_t* p) -> char32_t {
    return bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
  };
  const size_t left = static_cast<size_t>(end - at);
  if (left == 0) return false;
  // An odd byte left at the end becomes one U+FFFD.
  if (left == 1) {
    ++at;
    value = UnicodeValue(kReplacement, bmp);
    return true;
  }
  const char32_t first = unit(at);
  at += 2;
  if (first < 0xD800 || first > 0xDFFF) {
    value = UnicodeValue(first, bmp);
    return true;
  }
  // A lead surrogate needs a trail surrogate right after it. Otherwise only the lead's two bytes
  // are used and become U+FFFD, and the next unit is read on its own. A lone trail surrogate also
  // gives U+FFFD.
  if (first <= 0xDBFF && end - at >= 2) {
    const char32_t second = unit(at);
    if (second >= 0xDC00 && second <= 0xDFFF) {
      at += 2;
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      value = UnicodeValue(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), bmp);
      return true;
    }
  }
  value = UnicodeValue(kReplacement, bmp);
  return true;
}

bool CodePageSource::Refill() {
  if (at == end_) return false;
  // The input is taken in slices of at most kCodePageSlice bytes. The last slice is flagged so
  // that the converter flushes a character cut short.
  const uint8_t* sliceEnd = at + std::min(kCodePageSlice, static_cast<size_t>(end_ - at));
  const std::u16string units = convert_(at, static_cast<size_t>(sliceEnd - at), sliceEnd == end_);
  at = sliceEnd;
  buffer_.assign(held_.begin(), held_.end());
  buffer_.insert(buffer_.end(), units.begin(), units.end());
  held_.clear();
  // A lead surrogate at a slice's end may have its trail in the next slice, so it is held back.
  // After the last slice nothing follows, so it stays.
  if (at != end_ && !buffer_.empty() && buffer_.back() >= 0xD800 && buffer_.back() <= 0xDBFF) {
    held_.push_back(buffer_.back());
    buffer_.pop_back();
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer_.data());
  // units_ points into buffer_'s storage, so these units last until the next Refill changes
  // buffer_.
  units_.at = bytes;
  units_.end = bytes + buffer_.size() * sizeof(char16_t);
  return true;
}

namespace {

using IcuHandle = std::shared_ptr<UConverter>;

// Decodes `bytes`, none of which is 0x1A, keeping a character cut short at
// the end for the next call; each character that did not decode is U+FFFD.
void DecodeWithout1A(UConverter* converter, const char* bytes, size_t size, std::u16string& out) {
  const char* source = bytes;
  const char* sourceEnd = bytes + size;
  for (;;) {
    const size_t before = out.size();
    // There is room for two units a byte plus 32. On overflow the loop grows `out` and goes on
    // from where `source` stopped.
    out.resize(before + 2 * static_cast<size_t>(sourceEnd - source) + 32);
    UChar* target = reinterpret_cast<UChar*>(out.data() + before);
    UChar* const targetStart = target;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, reinterpret_cast<UChar*>(out.data() + out.size()), &source,
                   sourceEnd, nullptr, false, &status);
    out.resize(before + static_cast<size_t>(target - targetStart));
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
  }
  // The input holds no 0x1A, so U+001A in the output did not come from an end-of-file mark; it
  // becomes U+FFFD.
  std::replace(out.begin(), out.end(), u'\x1A', char16_t{kReplacement});
}

}  // namespace

CodePageConverter IcuConverter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* opened = ucnv_open(name, &status);
  if (U_FAILURE(status)) {
    if (opened != nullptr) ucnv_close(opened);
    // If the converter fails to open, an empty converter comes back.
    return {};
  }
  // The converter is closed with ucnv_close once the last copy of the returned function goes.
  // Every copy shares its state, including a character held between calls.
  const IcuHandle converter(opened, ucnv_close);
  // The bytes between 0x1A bytes are decoded apart, then a 0x1A byte alone:
  // what comes out before its U+001A is a character cut short by it.
  return [converter](const uint8_t* data, size_t size, bool last) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    std::u16string text;
    size_t start = 0;
    while (start < size) {
      // For example, "ab\x1Acd" decodes "ab", then the 0x1A alone, then "cd".
      const void* mark = std::memchr(bytes + start, 0x1A, size - start);
      const size_t end = mark == nullptr ? size : static_cast<const char*>(mark) - bytes;
      std::u16string part;
      DecodeWithout1A(converter.get(), bytes + start, end - start, part);
      text += part;
      if (mark == nullptr) break;
      std::u16string endMark;
      DecodeWithout1A(converter.get(), "\x1A", 1, endMark);
      if (!endMark.empty()) {
        // The last unit is the 0x1A byte's own character, which DecodeWithout1A turned into
        // U+FFFD. A literal U+001A takes its place, so the decoder still sees the end-of-file
        // mark.
        endMark.pop_back();
        text += endMark;
        text += u'\x1A';
      }
      // Decoding goes on after the 0x1A byte.
      start = end + 1;
    }
    if (last) {
      // A character cut short at the end would be held back for more
      // input: a line feed after it turns it into U+FFFD, then the line
      // feed goes.
      std::u16string rest;
      DecodeWithout1A(converter.get(), "\n", 1, rest);
      // The line feed's own unit is dropped, and what it flushed is kept.
      if (!rest.empty()) rest.pop_back();
      text += rest;
    }
    return text;
  };
}
