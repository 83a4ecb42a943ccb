/*
 * Links the encoding table to the decoder. IsAvailable probes ICU for a choice's codec, and
 * AvailableEncodingNames uses it to filter the table. DecodeOptionsFor fills DecodeOptions with
 * callables that open ICU converters only when the decoder calls them.
 */
#include "encoding_options.h"

#include <cstring>

#include "text_stream.h"

bool IsAvailable(const EncodingChoice& choice) {
  // A choice without a codec is decoded by the decoder itself, so it needs no ICU.
  return choice.codec == nullptr || static_cast<bool>(IcuConverter(choice.codec));
}

std::string AvailableEncodingNames() {
  std::string names;
  for (const EncodingChoice& choice : kEncodingChoices) {
    if (IsAvailable(choice)) names += (names.empty() ? "" : ", ") + EncodingName(choice);
  }
  return names;
}

DecodeOptions DecodeOptionsFor(const EncodingChoice& choice) {
  DecodeOptions options;
  options.encoding = choice.encoding;
  if (choice.encoding == TextEncoding::Auto) {
    // The code pages Auto may find, by their captions in the table.
    options.namedCodePage = [](const char* name) -> CodePageConverter {
      for (const EncodingChoice& page : kEncodingChoices) {
        if (page.codec != nullptr && std::strcmp(page.caption, name) == 0) {
          return IcuConverter(page.codec);
        }
      }
      return {};
    };
  }
  // For an unavailable code page, no code-page converter is set.
  if (choice.codec == nullptr || !IsAvailable(choice)) return options;
  options.codePageName = choice.caption;
  const char* codec = choice.codec;
  options.codePage = [codec] { return IcuConverter(codec); };
  return options;
}
