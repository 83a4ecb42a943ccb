#include "link_detection.h"

#include <algorithm>
#include <cctype>

#include "cell_characters.h"

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char16_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }

// Characters an address may hold after its start.
bool IsAddressChar(char16_t c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  switch (c) {
    case '<':
    case '>':
    case '"':
    case '`':
    case '{':
    case '}':
    case '|':
    case '\\':
    case '^':
      return false;
    default:
      return true;
  }
}

bool IsLocalPartChar(char16_t c) {
  return IsAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

bool IsHostChar(char16_t c) { return IsAsciiAlnum(c) || c == '.' || c == '-'; }

char16_t Lower(char16_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool StartsWithNoCase(std::u16string_view text, size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[at + i]) != static_cast<char16_t>(prefix[i])) return false;
  }
  return true;
}

// A host of dot-separated labels of letters, digits and inner hyphens. With
// `minLabels` above 1, at least that many labels and a last one of two letters
// or more (a top-level domain).
bool IsHost(std::u16string_view host, size_t minLabels) {
  if (host.empty()) return false;
  size_t labels = 0;
  size_t start = 0;
  std::u16string_view last;
  while (true) {
    const size_t dot = host.find(u'.', start);
    const std::u16string_view label = host.substr(
        start, dot == std::u16string_view::npos ? std::u16string_view::npos : dot - start);
    if (label.empty() || label.front() == '-' || label.back() == '-') return false;
    if (!std::all_of(label.begin(), label.end(),
                     [](char16_t c) { return IsAsciiAlnum(c) || c == '-'; })) {
      return false;
    }
    ++labels;
    last = label;
    if (dot == std::u16string_view::npos) break;
    start = dot + 1;
  }
  if (minLabels <= 1) return true;
  return labels >= minLabels && last.size() >= 2 &&
         std::all_of(last.begin(), last.end(), IsAsciiLetter);
}

// Drops sentence punctuation from the end of an address, and a closing
// bracket that has no opening one inside it.
size_t TrimEnd(std::u16string_view text, size_t start, size_t end) {
  while (end > start) {
    const char16_t c = text[end - 1];
    if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'' ||
        c == '*') {
      --end;
      continue;
    }
    const char16_t open = c == ')' ? '(' : c == ']' ? '[' : 0;
    if (open == 0) break;
    const std::u16string_view inside = text.substr(start, end - start);
    if (std::count(inside.begin(), inside.end(), open) >=
        std::count(inside.begin(), inside.end(), c)) {
      break;
    }
    --end;
  }
  return end;
}

std::string Ascii(std::u16string_view text) { return std::string(text.begin(), text.end()); }

struct Prefix {
  std::string_view text;
  std::string_view scheme;  // put before the address when it has none
};
constexpr Prefix kPrefixes[] = {
    {"http://", ""}, {"https://", ""}, {"ftp://", ""}, {"www.", "http://"}};

// The address that starts at `at` with one of kPrefixes; length 0 if none.
LinkSpan WebLinkAt(std::u16string_view line, size_t at) {
  if (at > 0 && (IsAsciiAlnum(line[at - 1]) || line[at - 1] == '.' || line[at - 1] == '@')) {
    return {at, 0, {}};
  }
  for (const Prefix& prefix : kPrefixes) {
    if (!StartsWithNoCase(line, at, prefix.text)) continue;
    size_t end = at + prefix.text.size();
    while (end < line.size() && IsAddressChar(line[end])) ++end;
    end = TrimEnd(line, at, end);
    const bool www = prefix.scheme.size() > 0;
    // The host: after the scheme (all of "www.host" for a www address), up
    // to the path, without a user name or a port.
    const size_t hostStart = www ? at : at + prefix.text.size();
    const std::u16string_view rest = line.substr(hostStart, end - hostStart);
    std::u16string_view host = rest.substr(0, rest.find_first_of(u"/?#"));
    if (const size_t user = host.rfind(u'@'); user != std::u16string_view::npos) {
      host = host.substr(user + 1);
    }
    host = host.substr(0, host.find(u':'));
    if (!IsHost(host, www ? 3 : 1)) return {at, 0, {}};
    // The scheme as opening takes it, in lower case ("HTTP://" opens as
    // "http://"); a www address gets one.
    const size_t schemeEnd = www ? at : at + prefix.text.size();
    return {at, end - at,
            std::string(www ? prefix.scheme : prefix.text) +
                Ascii(line.substr(schemeEnd, end - schemeEnd))};
  }
  return {at, 0, {}};
}

// The e-mail address around the '@' at `at`, not reaching left of `floor`;
// length 0 if none.
LinkSpan MailLinkAt(std::u16string_view line, size_t at, size_t floor) {
  size_t start = at;
  while (start > floor && IsLocalPartChar(line[start - 1])) --start;
  while (start < at && !IsAsciiAlnum(line[start])) ++start;
  size_t end = at + 1;
  while (end < line.size() && IsHostChar(line[end])) ++end;
  while (end > at + 1 && (line[end - 1] == '.' || line[end - 1] == '-')) --end;
  if (start == at || line[at - 1] == '.') return {at, 0, {}};
  if (!IsHost(line.substr(at + 1, end - at - 1), 2)) return {at, 0, {}};
  const std::u16string_view address = line.substr(start, end - start);
  if (address.find(u"..") != std::u16string_view::npos) return {at, 0, {}};
  return {start, end - start, "mailto:" + Ascii(address)};
}

}  // namespace

std::vector<LinkSpan> FindLinks(std::u16string_view line) {
  std::vector<LinkSpan> links;
  size_t covered = 0;  // characters before this belong to a link found already
  for (size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    LinkSpan link{i, 0, {}};
    if (c == 'h' || c == 'H' || c == 'f' || c == 'F' || c == 'w' || c == 'W') {
      link = WebLinkAt(line, i);
    } else if (c == '@' && i > covered) {
      link = MailLinkAt(line, i, covered);
    }
    if (link.length == 0) continue;
    links.push_back(std::move(link));
    covered = links.back().offset + links.back().length;
    i = covered - 1;
  }
  return links;
}

bool IsOpenableLink(std::string_view target) {
  for (std::string_view scheme : {"http://", "https://", "ftp://", "mailto:"}) {
    if (target.size() <= scheme.size()) continue;
    bool same = true;
    for (size_t i = 0; i < scheme.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(target[i])) == scheme[i];
    }
    if (same) return true;
  }
  return false;
}

std::optional<std::string> LinkTargetOf(std::string_view address) {
  if (address.empty()) return std::nullopt;
  for (const char c : address) {
    if (c <= 0x20 || c >= 0x7F) return std::nullopt;
  }
  const std::u16string units(address.begin(), address.end());
  constexpr std::string_view kMailto = "mailto:";
  std::u16string_view link = units;
  const bool mail = StartsWithNoCase(units, 0, kMailto);
  if (mail) link.remove_prefix(kMailto.size());
  const std::vector<LinkSpan> found = FindLinks(link);
  if (found.size() != 1 || found[0].offset != 0 || found[0].length != link.size()) {
    return std::nullopt;
  }
  const std::string& target = found[0].target;
  if (mail != (target.rfind(kMailto, 0) == 0) || !IsOpenableLink(target)) return std::nullopt;
  return target;
}

std::vector<LinkSpan> FindLinksInLine(const NfoText& text, size_t line) {
  const size_t start = text.lineStarts[line];
  const size_t length = text.LineLength(line);
  const CellCharacters characters = CharactersOfCells(text, start, length);
  std::vector<LinkSpan> links = FindLinks(characters.units);
  if (!characters.cells.empty()) {
    for (LinkSpan& link : links) {
      const size_t end = characters.CellAtUnit(link.offset + link.length);
      link.offset = characters.CellAtUnit(link.offset);
      link.length = end - link.offset;
    }
  }
  if (text.cellLinks.empty()) return links;

  // The links the escape codes give come first; a link found in the
  // characters stays where it meets none of them.
  std::vector<LinkSpan> given;
  auto cellLink = std::lower_bound(
      text.cellLinks.begin(), text.cellLinks.end(), start,
      [](const CellLink& link, size_t cell) { return link.first + link.count <= cell; });
  for (; cellLink != text.cellLinks.end() && cellLink->first < start + length; ++cellLink) {
    given.push_back({cellLink->first - start, cellLink->count, text.linkTargets[cellLink->target]});
  }
  if (given.empty()) return links;
  std::vector<LinkSpan> merged;
  merged.reserve(given.size() + links.size());
  auto next = given.begin();
  for (LinkSpan& link : links) {
    while (next != given.end() && next->offset + next->length <= link.offset) {
      merged.push_back(std::move(*next++));
    }
    const bool meets = std::any_of(given.begin(), given.end(), [&link](const LinkSpan& other) {
      return other.offset < link.offset + link.length && link.offset < other.offset + other.length;
    });
    if (!meets) merged.push_back(std::move(link));
  }
  for (; next != given.end(); ++next) merged.push_back(std::move(*next));
  return merged;
}
