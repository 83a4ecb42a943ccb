#include "source_name.h"

#include "disk_source.h"

const std::string& SourceName::Identity() const {
  static const std::string kNone;
  return source_ != nullptr ? source_->Identity() : kNone;
}

SourceName SourceNamed(const std::string& identity) {
  if (identity.empty()) return {};
  return DiskFile(identity);
}

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, 0 when it
// does not start with one.
size_t Utf8Length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(0);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string DisplayedName(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(name.size());
  const auto escape = [&](unsigned char c) {
    shown += "\\x";
    shown += kHex[c >> 4];
    shown += kHex[c & 0xF];
  };
  while (!name.empty()) {
    const auto c = static_cast<unsigned char>(name.front());
    const size_t length = Utf8Length(name);
    if (length == 0 || c < 0x20 || c == 0x7F) {
      escape(c);
      name.remove_prefix(1);
      continue;
    }
    // C1 controls (U+0080 to U+009F) too.
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(name[1]) < 0xA0) {
      escape(c);
      escape(static_cast<unsigned char>(name[1]));
    } else {
      shown.append(name.substr(0, length));
    }
    name.remove_prefix(length);
  }
  return shown;
}
