#include "source_name.h"

#include "disk_source.h"
#include "utf8_bytes.h"

const std::string& SourceName::Identity() const {
  static const std::string kNone;
  return source_ != nullptr ? source_->Identity() : kNone;
}

SourceName SourceNamed(const std::string& identity) {
  if (identity.empty()) return {};
  return DiskFile(identity);
}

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
