// A file name as messages show it: every control character escaped, every
// other byte (UTF-8, bytes that are no UTF-8) as it was.
#include "shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// why is printed with a failure, to tell which row it was.
struct NameCase {
  const char* why;
  std::string name;
  std::string shown;
};

TEST(ShownName, EscapesControlsAndBytesThatAreNoText) {
  // The row pairs show the rule: c2 9b (the C1 control U+009B) is escaped byte by byte, while c2
  // a0 (U+00A0) is kept. The NUL row gives an explicit length so the literal is not cut at the
  // NUL.
  const NameCase cases[] = {
      {"plain", "art/vorn.nfo", "art/vorn.nfo"},
      {"escape, OSC 52, bell, clear", "a\x1b]52;c;QQ==\a\x1b[2Jb",
       "a\\x1b]52;c;QQ==\\x07\\x1b[2Jb"},
      {"newline, return, tab", "a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
      {"delete", "a\x7f", "a\\x7f"},
      {"C1 CSI as UTF-8",
       "a\xc2\x9b"
       "2J",
       "a\\xc2\\x9b2J"},
      {"other UTF-8 kept", "\xe4\xb8\xad \xc2\xa0 \xc3\xa9", "\xe4\xb8\xad \xc2\xa0 \xc3\xa9"},
      {"U+FFFD itself kept", "\xef\xbf\xbd.nfo", "\xef\xbf\xbd.nfo"},
      {"bytes that are no UTF-8", "\xff\xfe.nfo", "\\xff\\xfe.nfo"},
      {"a lone lead byte at the end", "a\xc2", "a\\xc2"},
      {"cut short", "a\xe4\xb8", "a\\xe4\\xb8"},
      {"overlong", "\xc0\xaf", "\\xc0\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"NUL inside", std::string("a\0b", 3), "a\\x00b"},
      {"backslash kept", "a\\x1b", "a\\x1b"},
  };
  // EXPECT rather than ASSERT, so every failing row is reported, not just the first.
  for (const NameCase& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.why;
}

}  // namespace
