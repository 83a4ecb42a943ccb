#include "entry_names.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The length of the valid UTF-8 sequence at `at` (its code point in
// `codePoint`), or 0 when the byte there starts none.
size_t Utf8Length(std::string_view bytes, size_t at, uint32_t& codePoint) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(bytes[at + k]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  uint32_t min = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(k) & 0x3F);
  }
  if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return 0;
  }
  return length;
}

bool IsControl(uint32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// Characters that reorder the text shown after them.
bool IsDirectionOverride(uint32_t codePoint) {
  return (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069) || codePoint == 0x200E || codePoint == 0x200F;
}

std::string Hex(const char* format, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
  return text;
}

// `part` with every byte that is not a plain printable character of valid
// UTF-8 written through `escapeByte`, and direction overrides through
// `escapeCodePoint`.
template <typename EscapeByte, typename EscapeCodePoint>
std::string Escaped(std::string_view part, EscapeByte escapeByte, EscapeCodePoint escapeCodePoint) {
  std::string out;
  out.reserve(part.size());
  for (size_t at = 0; at < part.size();) {
    uint32_t codePoint = 0;
    const size_t length = Utf8Length(part, at, codePoint);
    if (length == 0) {
      out += escapeByte(static_cast<uint8_t>(part[at]));
      at += 1;
    } else if (IsControl(codePoint)) {
      // C1 controls are two bytes of UTF-8; shown by their code point.
      out += escapeByte(codePoint);
      at += length;
    } else if (IsDirectionOverride(codePoint)) {
      out += escapeCodePoint(codePoint);
      at += length;
    } else {
      out.append(part.substr(at, length));
      at += length;
    }
  }
  return out;
}

// The longest start of `part` of at most `limit` bytes that ends between
// characters (the part is ASCII with %NN escapes, or valid UTF-8, by then).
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

std::string DisplayName(std::string_view pathBytes) {
  return Escaped(
      pathBytes, [](uint32_t value) { return Hex("\\x%02X", value); },
      [](uint32_t codePoint) { return Hex("\\u{%04X}", codePoint); });
}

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
    const auto escape = [](uint32_t value) { return Hex("%%%02X", value); };
    const auto escapeCodePoint = [](uint32_t codePoint) { return Hex("%%u%04X", codePoint); };
    const std::string escaped = Escaped(part, escape, escapeCodePoint);
    parts.emplace_back(CutAtCharacter(escaped, kMaxPartBytes));
  }
  std::string path;
  for (const std::string& part : parts) {
    if (!path.empty()) path += '/';
    path += part;
  }
  return path;
}
