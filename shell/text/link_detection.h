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

// The links of line `line` of `text`, offsets and lengths in cells.
std::vector<LinkSpan> FindLinksInLine(const NfoText& text, size_t line);

// True for the schemes a link may ever open: http, https, ftp and mailto.
bool IsOpenableLink(std::string_view target);
