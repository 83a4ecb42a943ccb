/*
 * Holds the viewer's table of formats and answers three questions from it: which row reads a file,
 * how that row decodes it, and which name suffixes the formats cover. DecodeArt finds the SAUCE
 * record, cuts it off the length, picks a row with SniffArtFormat and calls that row's decoder
 * with the file's first byte. Sniffing walks the whole table once for each test, in the order
 * magic bytes, SAUCE types, then suffix, so row order settles ties within a test and the first row
 * is the fallback.
 */
#include "art_formats.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "art_decoders.h"

namespace {

// SAUCE's data types and the file types of its Character type.
constexpr uint8_t kCharacter = 1;
constexpr uint8_t kBinaryText = 5;
constexpr uint8_t kXBin = 6;
constexpr int kAscii = 0;
constexpr int kAnsi = 1;
constexpr int kPcBoard = 4;
constexpr int kAvatar = 5;
constexpr int kTundraDraw = 8;

constexpr std::string_view kTextSuffixes[] = {"nfo", "diz"};
constexpr std::string_view kOtherTextSuffixes[] = {"asc", "txt"};
constexpr std::string_view kAnsiSuffixes[] = {"ans"};
constexpr std::string_view kBinaryTextSuffixes[] = {"bin"};
constexpr std::string_view kXBinSuffixes[] = {"xb"};
constexpr std::string_view kArtWorxSuffixes[] = {"adf"};
constexpr std::string_view kIceDrawSuffixes[] = {"idf"};
constexpr std::string_view kTundraDrawSuffixes[] = {"tnd"};
constexpr std::string_view kPcBoardSuffixes[] = {"pcb"};
constexpr std::string_view kAvatarSuffixes[] = {"avt"};

// Plain text must stay the first row, because SniffArtFormat falls back to it and ArtOnlySuffixes
// leaves it out by its name. ArtWorx has neither magic nor SAUCE type, so only its suffix finds
// it. The iCE Draw magic is written as two literals so that the hex escape stays one byte instead
// of taking in the digit after it.
constexpr ArtFormat kFormats[] = {
    {"Text",
     kTextSuffixes,
     kOtherTextSuffixes,
     "text/x-nfo",
     "NFO document",
     {"", kCharacter, kAscii},
     DecodeTextOrAnsi,
     true},
    {"ANSI",
     kAnsiSuffixes,
     {},
     "text/x-ansi",
     "ANSI art",
     {"", kCharacter, kAnsi},
     DecodeTextOrAnsi,
     true},
    {"BinaryText",
     kBinaryTextSuffixes,
     {},
     "image/x-binarytext",
     "BinaryText art",
     {"", kBinaryText, ArtSniff::kAnyFileType},
     DecodeBinaryText},
    {"XBin", kXBinSuffixes, {}, "image/x-xbin", "XBin art", {"XBIN\x1A", kXBin, 0}, DecodeXBin},
    {"ArtWorx", kArtWorxSuffixes, {}, "image/x-artworx", "ArtWorx art", {}, DecodeArtWorx},
    {"iCE Draw",
     kIceDrawSuffixes,
     {},
     "image/x-icedraw",
     "iCE Draw art",
     {"\x04"
      "1.4"},
     DecodeIceDraw},
    {"TundraDraw",
     kTundraDrawSuffixes,
     {},
     "image/x-tundradraw",
     "TundraDraw art",
     {"\x18TUNDRA24", kCharacter, kTundraDraw},
     DecodeTundraDraw},
    {"PCBoard",
     kPcBoardSuffixes,
     {},
     "text/x-pcboard",
     "PCBoard art",
     {"", kCharacter, kPcBoard},
     DecodePcBoard},
    {"Avatar",
     kAvatarSuffixes,
     {},
     "text/x-avatar",
     "Avatar art",
     {"", kCharacter, kAvatar},
     DecodeAvatar},
};

// The suffix of `fileName` in lower case, without the dot; empty for none.
std::string SuffixOf(std::string_view fileName) {
  // Searching for the last dot or slash keeps a dot in a directory name from counting:
  // "art/cool.ANS" gives "ans", "v1.2/readme" stops at the slash and gives none, and "name." gives
  // an empty suffix that no row lists.
  const size_t dot = fileName.find_last_of("./");
  if (dot == std::string_view::npos || fileName[dot] != '.') return {};
  std::string suffix(fileName.substr(dot + 1));
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix;
}

}  // namespace

std::span<const ArtFormat> ArtFormats() { return kFormats; }

const ArtFormat& SniffArtFormat(std::span<const ArtFormat> formats, const uint8_t* data,
                                size_t size, const std::optional<SauceRecord>& sauce,
                                std::string_view fileName) {
  // Magic bytes are tested on every row before any SAUCE record is looked at, so a file starting
  // with a row's magic is read by that row whatever its record says. The magic must also fit
  // within `size`, which ends before the record.
  for (const ArtFormat& format : formats) {
    const std::string_view magic = format.sniff.magic;
    if (!magic.empty() && size >= magic.size() &&
        std::memcmp(data, magic.data(), magic.size()) == 0) {
      return format;
    }
  }
  if (sauce) {
    for (const ArtFormat& format : formats) {
      const ArtSniff& sniff = format.sniff;
      // Rows with data type 0 never match here; BinaryText matches any file type because it keeps
      // its width in that field.
      if (sniff.sauceDataType != 0 && sniff.sauceDataType == sauce->dataType &&
          (sniff.sauceFileType == ArtSniff::kAnyFileType ||
           sniff.sauceFileType == sauce->fileType)) {
        return format;
      }
    }
  }
  const std::string suffix = SuffixOf(fileName);
  const auto has = [&suffix](std::span<const std::string_view> suffixes) {
    return std::find(suffixes.begin(), suffixes.end(), suffix) != suffixes.end();
  };
  for (const ArtFormat& format : formats) {
    if (has(format.suffixes) || has(format.borrowedSuffixes)) return format;
  }
  return formats.front();
}

NfoText DecodeArt(std::span<const ArtFormat> formats, const uint8_t* data, size_t size,
                  const DecodeOptions& options) {
  NfoText text;
  text.sauce = FindSauce(data, size);
  // The decoder gets the length up to the SAUCE record but the file's own start, so the record is
  // never drawn and progress offsets still count from the file's first byte.
  const size_t length = text.sauce ? text.sauce->start : size;
  const ArtFormat& format = SniffArtFormat(formats, data, length, text.sauce, options.fileName);
  format.decode(data, length, options, text);
  return text;
}

std::vector<std::string> ArtSuffixes(std::span<const ArtFormat> formats) {
  std::vector<std::string> suffixes;
  const auto add = [&suffixes](std::span<const std::string_view> more) {
    for (std::string_view suffix : more) {
      // A suffix listed by two rows is kept once, at its first place.
      if (std::find(suffixes.begin(), suffixes.end(), suffix) == suffixes.end()) {
        suffixes.emplace_back(suffix);
      }
    }
  };
  for (const ArtFormat& format : formats) {
    add(format.suffixes);
    add(format.borrowedSuffixes);
  }
  return suffixes;
}

std::string ArtNamePatterns(std::span<const ArtFormat> formats) {
  std::string lower;
  std::string upper;
  for (const std::string& suffix : ArtOnlySuffixes(formats)) {
    std::string capitals = suffix;
    std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Lower-case patterns come first, joined by spaces, and then the capitals, each with a leading
    // space: {"ans", "bin"} gives "*.ans *.bin *.ANS *.BIN", and no suffixes give an empty string.
    lower += (lower.empty() ? "*." : " *.") + suffix;
    upper += " *." + capitals;
  }
  return lower + upper;
}

std::vector<std::string> ArtOnlySuffixes(std::span<const ArtFormat> formats) {
  std::vector<std::string> suffixes;
  for (const ArtFormat& format : formats) {
    // Only claimed suffixes are listed, so borrowed ones from any row are left out; the first row
    // is matched by its name.
    if (format.name == formats.front().name) continue;
    for (std::string_view suffix : format.suffixes) suffixes.emplace_back(suffix);
  }
  return suffixes;
}
