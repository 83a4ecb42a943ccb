#include "encoding_choice.h"

#include <QStringDecoder>
#include <cstring>
#include <memory>

QString EncodingName(const EncodingChoice& choice) {
  return QString::fromLatin1(choice.caption).toLower();
}

const EncodingChoice* FindEncoding(const QString& name) {
  for (const EncodingChoice& choice : kEncodingChoices) {
    if (EncodingName(choice) == name && IsAvailable(choice)) return &choice;
  }
  return nullptr;
}

bool IsAvailable(const EncodingChoice& choice) {
  return choice.codec == nullptr || QStringDecoder(choice.codec).isValid();
}

namespace {

// A converter for one text in `codec`, through Qt's decoder.
CodePageConverter MakeConverter(const char* codec) {
  auto decoder = std::make_shared<QStringDecoder>(codec);
  return [decoder](const uint8_t* data, size_t size, bool last) {
    QString text = decoder->decode(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (last) {
      // A character cut short at the end would be held back for more
      // input: a line feed after it turns it into U+FFFD, then the line
      // feed goes.
      text += decoder->decode(QByteArrayView("\n", 1));
      text.chop(1);
    }
    return text.toStdU16String();
  };
}

}  // namespace

DecodeOptions DecodeOptionsFor(const EncodingChoice& choice) {
  DecodeOptions options;
  options.encoding = choice.encoding;
  if (choice.encoding == TextEncoding::Auto) {
    // The code pages Auto may find, by their captions in the table.
    options.namedCodePage = [](const char* name) -> CodePageConverter {
      for (const EncodingChoice& page : kEncodingChoices) {
        if (page.codec != nullptr && std::strcmp(page.caption, name) == 0 && IsAvailable(page)) {
          return MakeConverter(page.codec);
        }
      }
      return {};
    };
  }
  if (choice.codec == nullptr) return options;
  options.codePageName = choice.caption;
  const char* codec = choice.codec;
  options.codePage = [codec] { return MakeConverter(codec); };
  return options;
}
