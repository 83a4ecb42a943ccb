/*
 * Reads the settings file's raw text values into checked forms and builds the keys they live
 * under. Each reader asks SettingsFile::Value for a key and returns nullopt for anything that does
 * not parse, so the caller keeps its default. Paths go both ways: PathValueText writes a path as
 * itself when it is valid UTF-8 without NUL bytes, else as "bytes:" with %HH escapes.
 * AbsolutePathValue undoes that escape, then requires an absolute path and cleans it.
 * RecentEntries combines the size key, the numbered path keys and the encoding keys into a list
 * with no repeated path.
 */
#include "settings_values.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "cell_font.h"
#include "utf8_bytes.h"

std::string RecentPathKey(int index) {
  // The index counts from 0 but the key counts from 1, so index 0 gives "recentFiles\1\path".
  return "recentFiles\\" + std::to_string(index + 1) + "\\path";
}

std::string RecentEncodingKey(int index) {
  return "recentFiles\\" + std::to_string(index + 1) + "\\encoding";
}

std::string SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  // A relative path is not a place to look in: it is ignored, as if unset.
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the root folder.
    folder = std::string(home != nullptr && home[0] != '\0' ? home : "/") + "/.config";
  }
  return folder + "/vorn/vorn-viewer.conf";
}

namespace {

bool SameLetters(std::string_view text, std::string_view lower) {
  // The four-iterator std::equal also compares lengths, so "TRUE" and "True" match "true" but
  // "trueish" does not; only `text` is folded, so `lower` must already be lower case.
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

std::optional<uint32_t> ColourValue(const SettingsFile& file, const char* key) {
  const std::optional<std::string> text = file.Value(key);
  // Exactly seven characters: '#' then six hex digits. "#fff" and "fff000" give nullopt.
  if (!text || text->size() != 7 || (*text)[0] != '#') return std::nullopt;
  uint32_t rgb = 0;
  // Base-16 from_chars accepts digits in either case and no sign or "0x". The end check rejects
  // "#12345g", where parsing stops early.
  const auto [end, error] = std::from_chars(text->data() + 1, text->data() + 7, rgb, 16);
  if (error != std::errc() || end != text->data() + 7) return std::nullopt;
  // The alpha byte is always set opaque: "#102030" gives 0xFF102030.
  return 0xFF000000u | rgb;
}

std::optional<bool> SwitchValue(const SettingsFile& file, const char* key) {
  const std::optional<std::string> text = file.Value(key);
  if (!text) return std::nullopt;
  if (SameLetters(*text, "true")) return true;
  if (SameLetters(*text, "false")) return false;
  return std::nullopt;
}

std::optional<std::string> FontValue(const SettingsFile& file) {
  const std::optional<std::string> text = file.Value(kFontKey);
  CellFont known;
  // The name only has to be one CellFontFromName accepts; the parsed font is discarded and the
  // text is returned as written.
  if (text && CellFontFromName(*text, known)) return text;
  return std::nullopt;
}

namespace {

// A whole number as the settings file writes it.
std::optional<int> WholeNumber(std::string_view text) {
  // Trims white space on both ends and one leading '+', since from_chars takes '-' but not '+'. "
  // +7 " gives 7; "7x", "" and numbers beyond int give nullopt.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

// A name of letters, digits and . _ - : such as "cp437" or "windows-1252".
bool ValidEncodingName(const std::string& name) {
  // At most 40 characters, so a long or odd value from the file is dropped rather than used as an
  // encoding name.
  return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == ':';
  });
}

constexpr std::string_view kBytesMark = "bytes:";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string PathValueText(const std::string& path) {
  // First pass: the path stays as written only when it does not start with the marker (it would be
  // read back as escaped), every sequence is valid UTF-8 by Utf8Length, and no byte is NUL.
  bool text = !path.starts_with(kBytesMark);
  for (std::string_view rest = path; text && !rest.empty();) {
    const size_t length = Utf8Length(rest);
    text = length > 0 && rest.front() != '\0';
    // Advancing at least one byte keeps the loop moving when Utf8Length reports 0.
    rest.remove_prefix(std::max<size_t>(length, 1));
  }
  if (text) return path;
  static const char kHex[] = "0123456789ABCDEF";
  std::string value(kBytesMark);
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t length = Utf8Length(rest);
    const auto c = static_cast<unsigned char>(rest.front());
    // Each byte that starts no valid sequence, each '%' and each NUL becomes %HH in upper case: a
    // lone 0xE9 gives "%E9" and '%' gives "%25". A valid UTF-8 path that begins "bytes:a" is
    // written "bytes:bytes:a".
    if (length == 0 || c == '%' || c == 0) {
      value += '%';
      value += kHex[c >> 4];
      value += kHex[c & 0xF];
      rest.remove_prefix(1);
    } else {
      // A valid multi-byte sequence is copied unchanged, so the readable parts of a path stay
      // readable in the file.
      value.append(rest.substr(0, length));
      rest.remove_prefix(length);
    }
  }
  return value;
}

std::optional<std::string> AbsolutePathValue(const SettingsFile& file, const std::string& key) {
  std::optional<std::string> text = file.Value(key);
  if (text && text->starts_with(kBytesMark)) {
    std::string path;
    for (size_t i = kBytesMark.size(); i < text->size(); ++i) {
      const char c = (*text)[i];
      if (c != '%') {
        path += c;
        continue;
      }
      // A '%' needs two hex digits after it; `high` first checks that two characters remain. A
      // missing or non-hex digit, as in a closing "%4", makes the whole value unreadable.
      const int high = i + 2 < text->size() ? HexDigit((*text)[i + 1]) : -1;
      const int low = high >= 0 ? HexDigit((*text)[i + 2]) : -1;
      if (low < 0) return std::nullopt;
      path += static_cast<char>(high * 16 + low);
      i += 2;
    }
    text = std::move(path);
  }
  // The check comes after decoding, so an escaped NUL ("%00") or a relative path is still
  // rejected.
  if (!text || text->empty() || text->front() != '/' || text->find('\0') != std::string::npos) {
    return std::nullopt;
  }
  // Cleaning folds dots and slashes: "/a/./b/../c/" gives "/a/c".
  return CleanPath(*text);
}

std::vector<RecentEntry> RecentEntries(const SettingsFile& file) {
  std::vector<RecentEntry> entries;
  const std::optional<std::string> sizeText = file.Value(kRecentSizeKey);
  const std::optional<int> size = sizeText ? WholeNumber(*sizeText) : std::nullopt;
  // The claimed size is clamped to 0 through kRecentFileCount, so a negative, huge or unreadable
  // size reads between none and ten entries.
  const int count = size ? std::clamp(*size, 0, kRecentFileCount) : 0;
  for (int i = 0; i < count; ++i) {
    std::optional<std::string> path = AbsolutePathValue(file, RecentPathKey(i));
    // Unreadable paths are skipped. Repeats are compared after cleaning, so "/a/b" and "/a//b"
    // count as one; the first keeps its place and its encoding.
    if (!path || std::any_of(entries.begin(), entries.end(),
                             [&](const RecentEntry& entry) { return entry.path == *path; })) {
      continue;
    }
    RecentEntry entry{std::move(*path), file.Value(RecentEncodingKey(i))};
    // An encoding name that fails the check is dropped, but its path is still listed.
    if (entry.encoding && !ValidEncodingName(*entry.encoding)) entry.encoding.reset();
    entries.push_back(std::move(entry));
  }
  return entries;
}
