#include "text_export.h"

#include <QFile>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "cell_painter.h"
#include "output_file.h"

QByteArray TextAsUtf8(const NfoText& text) {
  // A slice of a line at a time, so that a line of a billion cells is never
  // held whole as UTF-16 (twice, as characters and as a QString) on the way.
  // A slice ends between cells, never inside a character.
  constexpr size_t kSlice = size_t{1} << 20;
  QByteArray bytes;
  for (size_t line = 0; line < text.LineCount(); ++line) {
    if (line > 0) bytes += '\n';
    const size_t end = text.lineStarts[line + 1];
    for (size_t first = text.lineStarts[line]; first < end; first += kSlice) {
      bytes += QStringView(text.Characters(first, std::min(kSlice, end - first))).toUtf8();
    }
  }
  return bytes;
}

QImage TextPicture(const NfoText& text, const PictureShape& shape, const QColor& textColour,
                   const QColor& background, QString& error) {
  TextPicturePainter picture(text, shape, FallbackGlyphsFor(shape.scale, shape.font));
  const PicturePixels size = picture.Size();
  error = QString::fromStdString(picture.Refusal());
  if (!error.isEmpty()) return {};
  QImage image(static_cast<int>(size.width), static_cast<int>(size.height), QImage::Format_RGB32);
  if (image.isNull()) {
    error = QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                .arg(size.width)
                .arg(size.height);
    return {};
  }
  picture.Draw(PixelsOf(image), 0, textColour.rgb(), background.rgb());
  return image;
}

bool TextPng(const NfoText& text, const PictureShape& shape, const QColor& textColour,
             const QColor& background, std::vector<uint8_t>& png, QString& error) {
  std::string failure;
  const bool done = ::TextPng(text, shape, textColour.rgb(), background.rgb(),
                              FallbackGlyphsFor(shape.scale, shape.font), png, failure);
  error = QString::fromStdString(failure);
  return done;
}

namespace {

// Writes `bytes` by the one rule for every file written (output_file.h);
// false with the one-line reason in `error`.
bool WriteBytes(const void* data, size_t size, const QString& path, const QString& input,
                QString& error) {
  const std::string failure = WriteFileOrSayWhy(QFile::encodeName(path).toStdString(), data, size,
                                                QFile::encodeName(input).toStdString());
  error = QString::fromLocal8Bit(failure.c_str());
  return failure.empty();
}

}  // namespace

bool WriteTextFile(const NfoText& text, const QString& path, const QString& input, QString& error) {
  try {
    const QByteArray bytes = TextAsUtf8(text);
    return WriteBytes(bytes.constData(), static_cast<size_t>(bytes.size()), path, input, error);
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("Not enough memory");
    return false;
  }
}

bool WritePictureFile(const NfoText& text, const QString& path, const QString& input,
                      const PictureShape& shape, const QColor& textColour, const QColor& background,
                      QString& error) {
  const std::string failure = WritePicture(
      text, shape, textColour.rgb(), background.rgb(), FallbackGlyphsFor(shape.scale, shape.font),
      QFile::encodeName(path).toStdString(), QFile::encodeName(input).toStdString());
  error = QString::fromLocal8Bit(failure.c_str());
  return failure.empty();
}
