#include "encoding_choice.h"

#include <QStringDecoder>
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

DecodeOptions DecodeOptionsFor(const EncodingChoice& choice) {
  DecodeOptions options;
  options.encoding = choice.encoding;
  if (choice.codec == nullptr) return options;
  options.codePageName = choice.caption;
  const char* codec = choice.codec;
  options.codePage = [codec]() -> CodePageConverter {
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
  };
  return options;
}
