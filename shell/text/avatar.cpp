#include <string>

#include "ansi_translation.h"
#include "art_decoders.h"

namespace {

constexpr uint8_t kClear = 0x0C;    // ^L: clear the screen, cyan on black
constexpr uint8_t kRepeat = 0x19;   // ^Y c n: c n times
constexpr uint8_t kCommand = 0x16;  // ^V and a command
constexpr uint8_t kDefaultAttribute = 0x03;

}  // namespace

void DecodeAvatar(const uint8_t* data, size_t size, const DecodeOptions& options, NfoText& text) {
  std::string ansi;
  ansi.reserve(size + size / 4);
  uint8_t attribute = kDefaultAttribute;
  const uint8_t* end = data + size;
  const uint8_t* at = data;
  while (at < end) {
    const uint8_t byte = *at++;
    if (byte == kClear) {
      attribute = kDefaultAttribute;
      ansi += "\x1B[2J" + AttributeCode(attribute);
    } else if (byte == kRepeat) {
      if (end - at < 2) break;
      ansi.append(at[1], static_cast<char>(at[0]));
      at += 2;
    } else if (byte == kCommand) {
      if (at == end) break;
      const uint8_t command = *at++;
      switch (command) {
        case 1:  // ^A a: the attribute, without blink
          if (at == end) break;
          attribute = *at++ & 0x7F;
          ansi += AttributeCode(attribute);
          break;
        case 2:  // blink on
          attribute |= 0x80;
          ansi += AttributeCode(attribute);
          break;
        case 3:
          ansi += "\x1B[A";
          break;
        case 4:
          ansi += "\x1B[B";
          break;
        case 5:
          ansi += "\x1B[D";
          break;
        case 6:
          ansi += "\x1B[C";
          break;
        case 7:  // clear to the end of the row
          ansi += "\x1B[K";
          break;
        case 8:  // ^H r c: the cursor to row r, column c (from 1)
          if (end - at < 2) {
            at = end;
            break;
          }
          ansi += "\x1B[" + std::to_string(at[0]) + ";" + std::to_string(at[1]) + "H";
          at += 2;
          break;
        default:
          break;
      }
    } else {
      ansi += static_cast<char>(byte);
    }
  }
  if (at != end || (size > 0 && (data[size - 1] == kRepeat || data[size - 1] == kCommand))) {
    text.missing = "Avatar: the file ends inside a command; the rest is missing";
  }
  DecodeTranslated(ansi, data, size, options, text);
  text.artFormat = "Avatar";
}
