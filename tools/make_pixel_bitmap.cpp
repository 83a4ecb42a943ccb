// Writes resources/vorn_pixel_6x12.bin: the glyphs of Vorn Pixel (the
// embedded resources/vorn_pixel.ttf) as a bitmap, 12 bytes a glyph for the
// 256 code page 437 characters, one byte a row, the leftmost pixel in the
// high bit. The viewer draws its cells from this bitmap, so that neither it
// nor an export needs Qt's font machinery for the embedded face; the glyphs
// are those Qt draws from the outlines (glyph_masks_test checks them at every
// scale). Run by hand after the font changes:
//   cmake --build build --target vorn-pixel-bitmap
//   QT_QPA_PLATFORM=offscreen build/vorn-pixel-bitmap resources/vorn_pixel_6x12.bin
#include <QGuiApplication>
#include <cstdio>
#include <vector>

#include "outline_glyphs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorn-pixel-bitmap OUT.bin\n");
    return 2;
  }
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  const GlyphMasks masks = GlyphMasksFromOutlines(EmbeddedFontData(), 1);
  if (!masks.FontLoaded() || masks.Width() > 8) {
    std::fprintf(stderr, "vorn-pixel-bitmap: the embedded font cannot be drawn\n");
    return 1;
  }
  std::vector<unsigned char> bitmap;
  for (int code = 0; code < 256; ++code) {
    const uint8_t* glyph = masks.Glyph(static_cast<uint8_t>(code));
    for (int y = 0; y < masks.Height(); ++y) {
      unsigned char row = 0;
      for (int x = 0; x < masks.Width(); ++x) {
        if (glyph[y * masks.Width() + x]) row |= static_cast<unsigned char>(0x80 >> x);
      }
      bitmap.push_back(row);
    }
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  const bool written = out != nullptr &&
                       std::fwrite(bitmap.data(), 1, bitmap.size(), out) == bitmap.size() &&
                       std::fclose(out) == 0;
  if (!written) {
    std::fprintf(stderr, "vorn-pixel-bitmap: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
