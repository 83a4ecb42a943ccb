// Fills the lists of file types in a template from the table of art formats,
// so that the desktop file type, the desktop entry and the manual page name
// exactly the suffixes the viewer reads:
//   %ART_MIME_TYPES%   <mime-type> elements, one a format, with its globs
//   %ART_MIME_LIST%    the types for a desktop entry's MimeType key
//   %ART_SUFFIXES%     ".nfo, .diz, ... and .xb" for the manual page
// Usage: art_format_lists TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "art_formats.h"

namespace {

std::string MimeTypes() {
  std::string out;
  for (const ArtFormat& format : ArtFormats()) {
    out += "  <mime-type type=\"" + std::string(format.mimeType) + "\">\n";
    out += "    <comment>" + std::string(format.mimeComment) + "</comment>\n";
    if (format.text) out += "    <sub-class-of type=\"text/plain\"/>\n";
    for (std::string_view suffix : format.suffixes) {
      out += "    <glob pattern=\"*." + std::string(suffix) + "\"/>\n";
    }
    out += "  </mime-type>\n";
  }
  return out;
}

std::string MimeList() {
  std::string out;
  for (const ArtFormat& format : ArtFormats()) out += std::string(format.mimeType) + ";";
  return out;
}

// In roff: ".nfo, .diz and .xb", the first dot escaped so that no line
// starts a request with it.
std::string SuffixList() {
  const std::vector<std::string> suffixes = ArtSuffixes();
  std::string out;
  for (size_t i = 0; i < suffixes.size(); ++i) {
    if (i > 0) out += i + 1 == suffixes.size() ? " and " : ", ";
    out += (i == 0 ? "\\&." : ".") + suffixes[i];
  }
  return out;
}

void ReplaceAll(std::string& text, const std::string& marker, const std::string& value) {
  for (size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + value.size())) {
    text.replace(at, marker.size(), value);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: art_format_lists TEMPLATE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "art_format_lists: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text = buffer.str();
  ReplaceAll(text, "%ART_MIME_TYPES%\n", MimeTypes());
  ReplaceAll(text, "%ART_MIME_LIST%", MimeList());
  ReplaceAll(text, "%ART_SUFFIXES%", SuffixList());
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "art_format_lists: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
