// SAUCE records as art editors append them, for the tests, benches and
// fuzz seeds that need one: the 128-byte record, after its "COMNT" block
// when it has comment lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SauceFields {
  // Code page 437 texts, padded with spaces (title 35, author and group 20).
  std::string title;
  std::string author;
  std::string group;
  std::string date = "19960704";  // CCYYMMDD
  uint32_t fileSize = 0;          // the bytes before the end-of-file mark
  uint8_t dataType = 1;           // 1 character, 5 BinaryText, 6 XBin
  uint8_t fileType = 0;           // with character data: 0 ASCII, 1 ANSI, ...
  uint16_t tInfo1 = 0;            // character art: its width
  uint16_t tInfo2 = 0;            // character art: its rows
  // The comment lines, each padded or cut to 64 bytes. `announced` is how
  // many the record says it has, the count of `comments` unless set.
  std::vector<std::string> comments;
  int announced = -1;
  uint8_t flags = 0;     // TFlags: iCE colours, letter spacing, aspect
  std::string fontName;  // TInfoS, padded with NUL bytes to 22
};

// The comment block (when there are comments) and the record; the caller puts
// the end-of-file mark (0x1A) before it if it wants one.
std::string SauceBytes(const SauceFields& fields);
