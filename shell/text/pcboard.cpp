/*
 * Turns PCBoard's @-codes into ANSI escape sequences in one pass, then hands the result to
 * DecodeTranslated with the file's own bytes, so the text is decoded as ANSI art. A byte that
 * starts no recognised code is copied through as it is.
 */
#include <cctype>
#include <cstring>
#include <string>

#include "ansi_translation.h"
#include "art_decoders.h"

namespace {

int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool StartsWith(const uint8_t* at, const uint8_t* end, const char* word) {
  const size_t length = std::strlen(word);
  return static_cast<size_t>(end - at) >= length && std::memcmp(at, word, length) == 0;
}

}  // namespace

void DecodePcBoard(const uint8_t* data, size_t size, const DecodeOptions& options, NfoText& text) {
  std::string ansi;
  // This is only a starting size for codes that turn into longer escape sequences; the string
  // grows beyond it as needed.
  ansi.reserve(size + size / 4);
  const uint8_t* end = data + size;
  for (const uint8_t* at = data; at < end;) {
    // For example, "@X1F" gives attribute 0x1F, which is paper 1 and ink 15.
    if (*at == '@' && end - at >= 4 && (at[1] == 'X' || at[1] == 'x') && HexDigit(at[2]) >= 0 &&
        HexDigit(at[3]) >= 0) {
      // @Xbf: paper b, ink f.
      ansi += AttributeCode(static_cast<uint8_t>(HexDigit(at[2]) << 4 | HexDigit(at[3])));
      at += 4;
      continue;
    }
    if (StartsWith(at, end, "@CLS@")) {
      ansi += "\x1B[2J";
      at += 5;
      continue;
    }
    if (StartsWith(at, end, "@POS:")) {
      // @POS:n@: the cursor to column n of its row (counted from 1).
      const uint8_t* digit = at + 5;
      size_t column = 0;
      // At most four digits are read (cells 5 to 8 after the '@'). For example, "@POS:12@" gives
      // column 12.
      while (digit < end && digit - at < 9 && std::isdigit(*digit))
        column = column * 10 + (*digit++ - '0');
      // With no digit or no closing '@' it is no code: the '@' falls through and is copied as a
      // plain byte.
      if (digit < end && *digit == '@' && digit > at + 5) {
        // Moving 999 columns left stops at the row's first column. "ESC[11C" then reaches column
        // 12, and column 1 needs no move.
        ansi += "\x1B[999D";
        if (column > 1) ansi += "\x1B[" + std::to_string(column - 1) + "C";
        at = digit + 1;
        continue;
      }
    }
    ansi += static_cast<char>(*at++);
  }
  DecodeTranslated(ansi, data, size, options, text);
  // This is set after DecodeTranslated, so the name is "PCBoard" whatever that call left there.
  text.artFormat = "PCBoard";
}
