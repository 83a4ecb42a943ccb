/*
 * Qt-side wrappers over the picture and text writers: each turns QColor into its rgb value, builds
 * the fallback glyphs for the shape's scale and font, and passes errors in the string type its
 * caller takes. TextPicture draws into a QImage itself; the others hand off to TextPng,
 * WriteTextAsUtf8 and WritePicture.
 */
#include "text_export.h"

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "cell_painter.h"
#include "output_file.h"
#include "text_file.h"

QImage TextPicture(const NfoText& text, const PictureShape& shape, const QColor& textColour,
                   const QColor& background, QString& error) {
  TextPicturePainter picture(text, shape, FallbackGlyphsFor(shape.scale, shape.font));
  const PicturePixels size = picture.Size();
  // The painter's refusal is checked before any pixels are allocated.
  error = QString::fromStdString(picture.Refusal());
  if (!error.isEmpty()) return {};
  QImage image(static_cast<int>(size.width), static_cast<int>(size.height), QImage::Format_RGB32);
  // A null QImage means its pixels could not be allocated.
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
  // The argument list (rgb values, glyphs, a std::string) picks the TextPng of text_picture.h, not
  // this one.
  const bool done = ::TextPng(text, shape, textColour.rgb(), background.rgb(),
                              FallbackGlyphsFor(shape.scale, shape.font), png, failure);
  error = QString::fromStdString(failure);
  return done;
}

bool WriteTextFile(const NfoText& text, const std::string& path, const std::string& input,
                   std::string& error) {
  try {
    error = WriteTextAsUtf8(text, path, input);
  } catch (const std::bad_alloc&) {
    error = "Not enough memory";
  }
  return error.empty();
}

bool WritePictureFile(const NfoText& text, const std::string& path, const std::string& input,
                      const PictureShape& shape, const QColor& textColour, const QColor& background,
                      std::string& error) {
  error = WritePicture(text, shape, textColour.rgb(), background.rgb(),
                       FallbackGlyphsFor(shape.scale, shape.font), path, input);
  return error.empty();
}
