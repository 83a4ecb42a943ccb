// Writes one piece of art in every form the viewer reads, for the encodings
// screenshot test: plain code page 437 with CR LF (the reference), CR CR LF,
// UTF-8 with and without a byte order mark, UTF-16 LE and BE with one, the
// plain file followed by an end-of-file mark, junk and a SAUCE record, and an
// ANSI form whose runs of blanks are cursor moves, with resets and a clear
// screen, in bold: bright white on the screen's black, as the reference is
// drawn in the default text colours. Each form must draw exactly like the
// reference.
// Usage: encoding_fixtures OUT_DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cp437.h"
#include "sauce_writer.h"

namespace {

// 40 lines of our own art, code page 437, at most 78 columns.
std::vector<std::string> Art() {
  std::vector<std::string> lines;
  const std::string bar(76, '\xCD');
  lines.push_back("\xC9" + bar + "\xBB");
  const char* body[] = {
      "  \xDB\xDB\xDB\xDB\xDB\xDB\xDC   \xDC\xDB\xDB\xDB\xDB\xDB\xDC  \xDB\xDB\xDB\xDB\xDB\xDB\xDC "
      " "
      "\xDB\xDB\xDC   \xDB\xDB   \xB0\xB1\xB2\xDB encodings test \xDB\xB2\xB1\xB0",
      "  \xDB\xDB   \xDB\xDB   \xDB\xDB   \xDB\xDB  \xDB\xDB   \xDB\xDB  \xDB\xDB\xDF\xDB\xDC "
      "\xDB\xDB   \x01 \x02 \x03 \x04 \x05 \x06 \x0E \x0F \x10 \x11",
      "  \xDB\xDB\xDB\xDB\xDB\xDB\xDF   \xDB\xDB   \xDB\xDB  \xDB\xDB\xDB\xDB\xDB\xDB\xDF  "
      "\xDB\xDB "
      "\xDF\xDB\xDB\xDB   \x80\x81\x82\x83\x84\x85 \x9B\x9C\x9D \xE0\xE1\xE2\xE3 \xF1\xF6\xF8\xFB",
      "  \xDB\xDB  \xDB\xDB    \xDF\xDB\xDB\xDB\xDB\xDB\xDF  \xDB\xDB  \xDB\xDB   \xDB\xDB   "
      "\xDB\xDB   \xDA\xC4\xC2\xC4\xBF \xD5\xCD\xD1\xCD\xB8 \xD6\xC4\xD2\xC4\xB7",
  };
  for (const char* line : body) lines.push_back("\xBA" + std::string(line));
  for (int i = 0; i < 32; ++i) {
    std::string line = "\xBA ";
    for (int j = 0; j <= i % 12; ++j) line += "\xB0\xB1\xB2";
    line += std::string(static_cast<size_t>(3 + i % 7), ' ');
    line += "line " + std::to_string(i + 6) + "\t tab \xAE\xAF";
    lines.push_back(line);
  }
  lines.push_back("\xC8" + bar + "\xBC");
  lines.push_back("  The last line, to be seen after End.");
  return lines;
}

std::string Join(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Line ends and tabs stay control characters; every other byte becomes the
// Unicode character of its glyph.
std::u16string ToUnicode(const std::string& bytes) {
  std::u16string text =
      Cp437ToUnicode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t')
      text[i] = static_cast<char16_t>(bytes[i]);
  }
  return text;
}

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (const char16_t unit : text) {
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | unit >> 6);
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | unit >> 12);
      out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}

std::string Sauce() {
  SauceFields fields;
  fields.title = "Encodings test";
  fields.author = "helper";
  fields.date = "20261213";
  fields.comments = {std::string(64, 'c')};
  return SauceBytes(fields);
}

// Runs of three or more blanks become cursor moves; tabs stay (they move the
// cursor too); each line starts with a reset to bold.
std::string Ansi(const std::vector<std::string>& lines) {
  std::string out = "\x1B[2J\x1B[?7h\x1B[40m";
  for (const std::string& line : lines) {
    out += "\x1B[0;1m";
    for (size_t i = 0; i < line.size();) {
      size_t run = 0;
      while (i + run < line.size() && line[i + run] == ' ') ++run;
      if (run >= 3 && i + run < line.size()) {
        out += "\x1B[" + std::to_string(run) + "C";
        i += run;
      } else if (run > 0) {
        out += std::string(run, ' ');
        i += run;
      } else {
        out += line[i++];
      }
    }
    out += "\r\n";
  }
  return out;
}

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: encoding_fixtures OUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<std::string> art = Art();
  const std::string plain = Join(art, "\r\n");
  const std::u16string unicode = ToUnicode(plain);
  const std::pair<const char*, std::string> forms[] = {
      {"plain.nfo", plain},
      {"crcrlf.nfo", Join(art, "\r\r\n")},
      {"utf8.nfo", Utf8(unicode)},
      {"utf8-bom.nfo", "\xEF\xBB\xBF" + Utf8(unicode)},
      {"utf16le.nfo", Utf16(unicode, false)},
      {"utf16be.nfo", Utf16(unicode, true)},
      {"eof-sauce.nfo", plain + "\x1A\x01\xFF\xFE junk \x1B[2J\r\n" + Sauce()},
      {"ansi.ans", Ansi(art)},
  };
  bool ok = true;
  for (const auto& [name, bytes] : forms) ok &= Write(dir + "/" + name, bytes);
  return ok ? 0 : 1;
}
