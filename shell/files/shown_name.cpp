#include "shown_name.h"

namespace {

void AppendEscaped(std::string& shown, unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  shown += "\\x";
  shown += kDigits[byte >> 4];
  shown += kDigits[byte & 0xF];
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscaped(shown, byte);
    } else if (byte == 0xC2 && i + 1 < name.size() &&
               static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
      // A C1 control (CSI is U+009B) in UTF-8: both bytes escaped.
      AppendEscaped(shown, byte);
      AppendEscaped(shown, static_cast<unsigned char>(name[++i]));
    } else {
      shown += name[i];
    }
  }
  return shown;
}
