// A small picture of a text for file managers and the browser: the top of
// the exports' picture (text_picture.h), drawn at one pixel a font pixel and
// scaled down by a box filter so that its longer side fits a size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cell_drawing.h"
#include "nfo_text.h"
#include "text_picture.h"

// The sizes a thumbnail may be asked for, in pixels of its longer side.
inline constexpr int kMinThumbnailSize = 8;
inline constexpr int kMaxThumbnailSize = 2048;

// A text taller than this many times its width shows only its top, cut at a
// whole row of cells: 2:3, about the first three screens of an 80-column
// ANSI. A long NFO shows its logo and first lines rather than a thin strip
// no one can read.
inline constexpr int kThumbnailTallestNumerator = 3;
inline constexpr int kThumbnailTallestDenominator = 2;
// A text wider than this many pixels is wrapped at that width for its
// thumbnail, so that the pixels drawn stay few.
inline constexpr int64_t kThumbnailWidest = 2048;

// The thumbnail's size in pixels for a picture of `width` x `height` (both
// at least 1) and a longer side of at most `size`: never larger than the
// picture, each side at least 1 pixel.
struct ThumbnailPixels {
  int width = 0;
  int height = 0;
};
ThumbnailPixels ThumbnailSize(int64_t width, int64_t height, int size);

// The thumbnail of `text` drawn as `shape` lays it out (its scale is taken
// as 1), encoded as PNG (RGB) into `png`. Cells beyond code page 437 are
// drawn blank. False with `error` set when there is nothing to draw or no
// memory.
bool TextThumbnailPng(const NfoText& text, PictureShape shape, int size, Rgb textColour,
                      Rgb background, std::vector<uint8_t>& png, std::string& error);
