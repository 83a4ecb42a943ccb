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

constexpr std::string_view kTextSuffixes[] = {"nfo", "diz", "asc", "txt"};
constexpr std::string_view kAnsiSuffixes[] = {"ans"};
constexpr std::string_view kBinaryTextSuffixes[] = {"bin"};
constexpr std::string_view kXBinSuffixes[] = {"xb"};

constexpr ArtFormat kFormats[] = {
    {"Text", kTextSuffixes, {"", kCharacter, kAscii}, DecodeTextOrAnsi, true},
    {"ANSI", kAnsiSuffixes, {"", kCharacter, kAnsi}, DecodeTextOrAnsi, true},
    {"BinaryText",
     kBinaryTextSuffixes,
     {"", kBinaryText, ArtSniff::kAnyFileType},
     DecodeBinaryText},
    {"XBin", kXBinSuffixes, {"XBIN\x1A", kXBin, 0}, DecodeXBin},
};

// The suffix of `fileName` in lower case, without the dot; empty for none.
std::string SuffixOf(std::string_view fileName) {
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
      if (sniff.sauceDataType != 0 && sniff.sauceDataType == sauce->dataType &&
          (sniff.sauceFileType == ArtSniff::kAnyFileType ||
           sniff.sauceFileType == sauce->fileType)) {
        return format;
      }
    }
  }
  const std::string suffix = SuffixOf(fileName);
  for (const ArtFormat& format : formats) {
    if (std::find(format.suffixes.begin(), format.suffixes.end(), suffix) !=
        format.suffixes.end()) {
      return format;
    }
  }
  return formats.front();
}

NfoText DecodeArt(std::span<const ArtFormat> formats, const uint8_t* data, size_t size,
                  const DecodeOptions& options) {
  NfoText text;
  text.sauce = FindSauce(data, size);
  const size_t length = text.sauce ? text.sauce->start : size;
  const ArtFormat& format = SniffArtFormat(formats, data, length, text.sauce, options.fileName);
  format.decode(data, length, options, text);
  return text;
}

std::vector<std::string> ArtSuffixes(std::span<const ArtFormat> formats) {
  std::vector<std::string> suffixes;
  for (const ArtFormat& format : formats) {
    for (std::string_view suffix : format.suffixes) {
      if (std::find(suffixes.begin(), suffixes.end(), suffix) == suffixes.end()) {
        suffixes.emplace_back(suffix);
      }
    }
  }
  return suffixes;
}

std::vector<std::string> ArtOnlySuffixes(std::span<const ArtFormat> formats) {
  std::vector<std::string> suffixes;
  for (const ArtFormat& format : formats) {
    if (format.name == formats.front().name) continue;
    for (std::string_view suffix : format.suffixes) suffixes.emplace_back(suffix);
  }
  return suffixes;
}
