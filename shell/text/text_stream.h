// Decoded characters on their way from the file's bytes to cells, the same
// for every encoding: a value below 0x80 is that ASCII character, control
// characters included, so line ends, tabs, ESC and the end-of-file mark look
// alike whatever the encoding; 0x80-0xFF is a code page 437 cell; kLiteral
// marks a code page 437 cell below 0x20 that came from its picture character
// (U+2192 is the cell 0x1A, not the end-of-file mark); kUnicodeCell a
// character beyond code page 437, with kWideMark when it takes two cells.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode_options.h"
#include "nfo_text.h"

inline constexpr uint32_t kLiteral = 0x20000000u;
inline constexpr uint32_t kWideMark = 0x40000000u;
inline constexpr char32_t kReplacement = 0xFFFD;

// The stream values of U+0000-U+FFFF, looked up with ICU on the first call
// (from any thread) and kept: a program that decodes no Unicode text never
// builds them. The sources below take the table once, when they are made.
const uint32_t* BmpValues();
// The stream value of a character beyond U+FFFF.
uint32_t AstralValue(char32_t character);

// The stream value of a Unicode character; `bmp` is BmpValues().
inline uint32_t UnicodeValue(char32_t character, const uint32_t* bmp) {
  return character < 0x10000 ? bmp[character] : AstralValue(character);
}

// Code page 437 bytes: each byte is its own value.
struct Cp437Source {
  const uint8_t* at;
  const uint8_t* end;
  bool Next(uint32_t& value) {
    if (at == end) return false;
    value = *at++;
    return true;
  }
};

// UTF-8; each byte that does not start a well-formed sequence (overlong,
// surrogate, beyond U+10FFFF, cut short) becomes one U+FFFD.
struct Utf8Source {
  const uint8_t* at;
  const uint8_t* end;
  const uint32_t* bmp = BmpValues();
  bool Next(uint32_t& value) {
    if (at == end) return false;
    if (*at < 0x80) {
      value = *at++;
      return true;
    }
    value = UnicodeValue(NextCharacter(), bmp);
    return true;
  }
  // The next character, from a byte >= 0x80: U+FFFD when the bytes there
  // are not well-formed, with one byte used up.
  char32_t NextCharacter();
};

// UTF-16 code units from bytes in either order, or from 16-bit units; an
// unpaired surrogate and a last odd byte become U+FFFD.
struct Utf16Source {
  const uint8_t* at;
  const uint8_t* end;
  bool bigEndian = false;
  const uint32_t* bmp = BmpValues();
  bool Next(uint32_t& value);
};

// How many bytes a code page's converter is given at a time.
inline constexpr size_t kCodePageSlice = size_t{1} << 20;

// A converter for one text in the code page ICU knows as `name`
// ("windows-1252", "GBK", "Shift_JIS", ...), by ICU's own rules for bytes
// that do not decode; none when ICU has no such code page. A byte 0x1A comes
// out as the end-of-file mark U+001A only where the file holds one: a byte
// that does not decode is U+FFFD, never the U+001A some code pages' ICU
// converters give for it.
CodePageConverter IcuConverter(const char* name);

// A code page's characters through its converter, a slice of bytes at a
// time, so that only one slice's characters are held at once. It may be
// moved, not copied: `units_` reads `buffer_`.
class CodePageSource {
 public:
  CodePageSource(const uint8_t* data, const uint8_t* end, CodePageConverter convert)
      : at(data), end_(end), convert_(std::move(convert)) {}
  CodePageSource(CodePageSource&&) = default;
  CodePageSource(const CodePageSource&) = delete;

  bool Next(uint32_t& value) {
    while (!units_.Next(value)) {
      if (!Refill()) return false;
    }
    return true;
  }

  // The bytes before `at` are converted.
  const uint8_t* at;

 private:
  // Converts the next slice; false at the end of the bytes.
  bool Refill();

  const uint8_t* end_;
  CodePageConverter convert_;
  std::vector<char16_t> buffer_;
  // A high surrogate at the end of a slice's characters, held back for the
  // low one that the next slice starts with.
  std::vector<char16_t> held_;
  Utf16Source units_{nullptr, nullptr, std::endian::native == std::endian::big};
};

// The line ends of a stream of values, taken one value at a time: calls
// sink.LineEnd() for each CR LF, CR CR LF, lone CR and lone LF, and
// sink.Put(value) for everything else, up to the end-of-file mark.
class LineEnds {
 public:
  // False once the end-of-file mark has come: nothing after it counts.
  template <class Sink>
  bool Take(uint32_t value, Sink& sink) {
    if (value == '\r') {
      if (pendingCr_ == 2) {
        sink.LineEnd();  // the first of three CRs was a lone one
      } else {
        ++pendingCr_;
      }
      return true;
    }
    if (value == '\n') {
      pendingCr_ = 0;
      sink.LineEnd();
      return true;
    }
    End(sink);
    if (value == 0x1A) return false;
    sink.Put(value);
    return true;
  }
  // The stream has ended: CRs still waiting end their lines.
  template <class Sink>
  void End(Sink& sink) {
    for (; pendingCr_ > 0; --pendingCr_) sink.LineEnd();
  }

 private:
  int pendingCr_ = 0;  // CRs seen whose meaning depends on what follows
};

// Feeds a whole source to a sink through LineEnds.
template <class Source, class Sink>
void Drive(Source& source, Sink& sink) {
  LineEnds ends;
  uint32_t value;
  while (source.Next(value)) {
    if (!ends.Take(value, sink)) return;
  }
  ends.End(sink);
}
