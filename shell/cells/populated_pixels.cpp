/*
 * Maps a private anonymous region with every page populated up front, leaving pixels_ null when
 * the count is zero or the mapping fails.
 */
#include "populated_pixels.h"

#include <sys/mman.h>

PopulatedPixels::PopulatedPixels(size_t count) : bytes_(count * sizeof(Rgb)) {
  if (bytes_ == 0) return;
  void* mapped = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (mapped != MAP_FAILED) pixels_ = static_cast<Rgb*>(mapped);
}

PopulatedPixels::~PopulatedPixels() {
  if (pixels_ != nullptr) ::munmap(pixels_, bytes_);
}
