/*
 * Copies a name one UTF-8 sequence at a time, keeping valid text whole and writing control bytes
 * and bytes outside valid sequences as \xHH escapes.
 */
#include "shown_name.h"

#include "utf8_bytes.h"

namespace {

void AppendEscaped(std::string& shown, unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  shown += "\\x";
  // High nibble first, then low: byte 0x1B becomes \x1b.
  shown += kDigits[byte >> 4];
  shown += kDigits[byte & 0xF];
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  while (!name.empty()) {
    const auto byte = static_cast<unsigned char>(name.front());
    const size_t length = Utf8Length(name);
    // A zero length, a C0 control or DEL is escaped as one byte, and the scan resumes at the very
    // next byte.
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      AppendEscaped(shown, byte);
      name.remove_prefix(1);
      continue;
    }
    if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[1]) <= 0x9F) {
      // A C1 control (CSI is U+009B) in UTF-8: both bytes escaped.
      AppendEscaped(shown, byte);
      AppendEscaped(shown, static_cast<unsigned char>(name[1]));
    } else {
      shown.append(name.substr(0, length));
    }
    name.remove_prefix(length);
  }
  return shown;
}
