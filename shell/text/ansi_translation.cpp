#include "ansi_translation.h"

#include "art_formats.h"
#include "attribute_grid.h"

std::string AttributeCode(uint8_t attribute) {
  std::string code = "\x1B[0;";
  if (attribute & 0x08) code += "1;";
  if (attribute & 0x80) code += "5;";
  code += "3" + std::to_string(ScreenColour(attribute & 7)) + ";4" +
          std::to_string(ScreenColour((attribute >> 4) & 7)) + "m";
  return code;
}

void DecodeTranslated(const std::string& ansi, const uint8_t*, size_t size,
                      const DecodeOptions& options, NfoText& text) {
  DecodeOptions cp437;
  cp437.encoding = TextEncoding::Cp437;
  cp437.counted = options.counted;
  if (options.progress) {
    // Offsets into the translation scaled to the file's.
    const double scale = ansi.empty() ? 0.0 : static_cast<double>(size) / ansi.size();
    const auto* hook = &options.progress;
    cp437.progress = [hook, scale](size_t offset, bool decoding) {
      (*hook)(static_cast<size_t>(static_cast<double>(offset) * scale), decoding);
    };
  }
  // Escape codes start the translation, so that it is drawn as ANSI art
  // even when the file has no codes of its own.
  const std::string drawn = "\x1B[0m" + ansi;
  DecodeTextOrAnsi(reinterpret_cast<const uint8_t*>(drawn.data()), drawn.size(), cp437, text);
}
