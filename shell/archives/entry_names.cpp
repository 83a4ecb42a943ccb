#include "entry_names.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "shown_name.h"
#include "utf8_bytes.h"

namespace {

// `part` with each control character (C0, DEL, C1) and each byte that is not
// part of valid UTF-8 written as %NN.
std::string Escaped(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  const auto escape = [&](uint8_t byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%%%02X", byte);
    out += text;
  };
  while (!part.empty()) {
    const auto byte = static_cast<uint8_t>(part.front());
    const size_t length = Utf8Length(part);
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      escape(byte);
      part.remove_prefix(1);
      continue;
    }
    if (length == 2 && byte == 0xC2 && static_cast<uint8_t>(part[1]) <= 0x9F) {
      escape(byte);
      escape(static_cast<uint8_t>(part[1]));
    } else {
      out.append(part.substr(0, length));
    }
    part.remove_prefix(length);
  }
  return out;
}

// The longest start of `part` of at most `limit` bytes that ends between
// characters (the part is valid UTF-8 with %NN escapes by then).
std::string_view CutAtCharacter(std::string_view part, size_t limit) {
  if (part.size() <= limit) return part;
  size_t end = limit;
  while (end > 0 && (static_cast<uint8_t>(part[end]) & 0xC0) == 0x80) --end;
  // An escape is three bytes: never cut one in two.
  if (end >= 1 && part[end - 1] == '%') end -= 1;
  if (end >= 2 && part[end - 2] == '%') end -= 2;
  return part.substr(0, end);
}

}  // namespace

std::string DisplayName(std::string_view pathBytes) { return ShownName(pathBytes); }

std::string SafeRelativePath(std::string_view pathBytes) {
  constexpr size_t kMaxPartBytes = 200;
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = 0; at <= pathBytes.size(); ++at) {
    if (at < pathBytes.size() && pathBytes[at] != '/' && pathBytes[at] != '\\') continue;
    const std::string_view part = pathBytes.substr(start, at - start);
    start = at + 1;
    if (part.empty() || part == "." || part == "..") continue;
    // A drive at the front (C:) would make the path absolute on Windows.
    if (parts.empty() && part.size() == 2 && part[1] == ':') continue;
    parts.emplace_back(CutAtCharacter(Escaped(part), kMaxPartBytes));
  }
  std::string path;
  for (const std::string& part : parts) {
    if (!path.empty()) path += '/';
    path += part;
  }
  return path;
}
