#include "encoding_choice.h"

#include <QStringDecoder>
#include <cstring>
#include <memory>

QString EncodingName(const EncodingChoice& choice) {
  return QString::fromStdString(EncodingNameOf(choice));
}

QStringList AvailableEncodingNames() {
  QStringList names;
  for (const EncodingChoice& choice : kEncodingChoices) {
    if (IsAvailable(choice)) names.append(EncodingName(choice));
  }
  return names;
}

const EncodingChoice* FindEncoding(const QString& name) {
  return FindEncodingNamed(name.toStdString(), IsAvailable);
}

bool IsAvailable(const EncodingChoice& choice) {
  return choice.codec == nullptr || QStringDecoder(choice.codec).isValid();
}

namespace {

// Decodes `bytes`, none of which is 0x1A, and gives each character that did
// not decode as U+FFFD: the converters of some code pages give U+001A
// instead, which would read as the end-of-file mark.
QString DecodeWithout1A(QStringDecoder& decoder, QByteArrayView bytes) {
  QString text = decoder.decode(bytes);
  text.replace(QChar(0x1A), QChar(0xFFFD));
  return text;
}

// A converter for one text in `codec`, through Qt's decoder. Only a real 0x1A
// byte gives U+001A: the bytes between 0x1A bytes are decoded apart, and a
// 0x1A byte alone (a character cut short before it comes out first).
CodePageConverter MakeConverter(const char* codec) {
  auto decoder = std::make_shared<QStringDecoder>(codec);
  return [decoder](const uint8_t* data, size_t size, bool last) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    QString text;
    size_t start = 0;
    while (start < size) {
      const void* mark = std::memchr(bytes + start, 0x1A, size - start);
      const size_t end = mark == nullptr ? size : static_cast<const char*>(mark) - bytes;
      text += DecodeWithout1A(*decoder,
                              QByteArrayView(bytes + start, static_cast<qsizetype>(end - start)));
      if (mark == nullptr) break;
      QString endMark = decoder->decode(QByteArrayView("\x1A", 1));
      if (!endMark.isEmpty()) {
        endMark.chop(1);
        endMark.replace(QChar(0x1A), QChar(0xFFFD));
        text += endMark + QChar(0x1A);
      }
      start = end + 1;
    }
    if (last) {
      // A character cut short at the end would be held back for more
      // input: a line feed after it turns it into U+FFFD, then the line
      // feed goes.
      text += DecodeWithout1A(*decoder, QByteArrayView("\n", 1));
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
