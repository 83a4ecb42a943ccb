// Where each line of a text starts among its cells, at 4 bytes a line: a file
// of millions of short lines would otherwise spend more memory on this index
// than on its cells. Each start keeps its low 32 bits; the rare text of more
// than 4 G cells also notes the first line of each further 4 G block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class LineStarts {
 public:
  LineStarts() = default;
  LineStarts(std::initializer_list<size_t> starts) {
    for (const size_t start : starts) push_back(start);
  }

  size_t size() const { return low_.size(); }
  bool empty() const { return low_.empty(); }
  size_t operator[](size_t index) const {
    if (blocks_.empty()) return low_[index];
    const auto block = std::upper_bound(blocks_.begin(), blocks_.end(), index) - blocks_.begin();
    return static_cast<size_t>(block) << 32 | low_[index];
  }
  size_t front() const { return (*this)[0]; }
  size_t back() const { return (*this)[size() - 1]; }

  // Starts come in order: never below the one before.
  void push_back(size_t start) {
    while (start >> 32 > blocks_.size()) blocks_.push_back(low_.size());
    low_.push_back(static_cast<uint32_t>(start));
  }
  void reserve(size_t count) { low_.reserve(count); }
  void clear() {
    low_.clear();
    blocks_.clear();
  }

  friend bool operator==(const LineStarts&, const LineStarts&) = default;

 private:
  std::vector<uint32_t> low_;
  // blocks_[k]: the first line whose start is (k + 1) * 4 G cells or more.
  std::vector<size_t> blocks_;
};
