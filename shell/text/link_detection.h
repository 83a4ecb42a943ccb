// Web addresses and e-mail addresses in a line of text: http://, https:// and
// ftp:// addresses, addresses that start with "www." and name@host.tld. No Qt
// here, so that any text can be fed to it directly.
//
// A link is made of ASCII only and needs a host of whole labels ("a.b", never
// "a..b"), so that box art (characters beyond ASCII) and runs of dots are
// never taken for one. Punctuation that ends a sentence after an address is
// not part of it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LinkSpan {
  size_t offset;       // first character of the link in the line
  size_t length;       // characters it covers
  std::string target;  // what opening it opens: "http://...", "mailto:...", ...
};

// The links of `line`, left to right, none overlapping.
std::vector<LinkSpan> FindLinks(std::u16string_view line);

struct NfoText;

// The links of line `line` of `text`, offsets and lengths in cells: the ones
// its escape codes give (NfoText::cellLinks) and, where they are not, the
// ones found in its characters.
std::vector<LinkSpan> FindLinksInLine(const NfoText& text, size_t line);

// What an address given apart from the text (an ANSI file's OSC 8 link)
// opens, under the rules for addresses in the text: the address must be one
// such link as a whole (a "mailto:" one an e-mail address as a whole).
// None for anything else.
std::optional<std::string> LinkTargetOf(std::string_view address);

// True for the schemes a link may ever open: http, https, ftp and mailto,
// in any case (HTTP:// too).
bool IsOpenableLink(std::string_view target);
