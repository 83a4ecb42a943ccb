// Pixels for one band of a picture, mapped with all their pages at once: one
// call instead of a page fault at the first write of every 4 KB, which on a
// virtual machine costs more than drawing the pixels does.
#pragma once

#include <cstddef>

#include "cell_drawing.h"

class PopulatedPixels {
 public:
  // Room for `count` pixels; Data() is null when there is not enough memory.
  explicit PopulatedPixels(size_t count);
  ~PopulatedPixels();
  PopulatedPixels(const PopulatedPixels&) = delete;
  PopulatedPixels& operator=(const PopulatedPixels&) = delete;

  Rgb* Data() const { return pixels_; }

 private:
  Rgb* pixels_ = nullptr;
  size_t bytes_ = 0;
};
