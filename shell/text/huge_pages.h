// Big buffers backed by huge pages where the system allows it.
#pragma once

#include <cstddef>
#include <vector>

// Asks the kernel to back the whole 2 MB stretches of [data, data + size)
// with huge pages: writing a big buffer for the first time then takes one
// page fault every 2 MB instead of every 4 KB, which is most of the cost of
// filling it. Only advice: without it the memory works as before.
void AdviseHugePages(const void* data, size_t size);

// Reserves room for `count` elements in `cells`, advised as above.
template <class T>
void ReserveHugePages(std::vector<T>& cells, size_t count) {
  cells.reserve(count);
  AdviseHugePages(cells.data(), cells.capacity() * sizeof(T));
}
