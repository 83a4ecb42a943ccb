/*
 * Orders names by walking both together. A run of digits in both names is compared by numeric
 * value, and any other byte is compared with ASCII letters folded to lower case. Names that tie
 * this way fall back to a plain byte comparison, so distinct names always keep one order.
 */
#include "name_order.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

unsigned char Folded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

bool NameBefore(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const size_t startA = i, startB = j;
      while (i < a.size() && IsDigit(a[i])) ++i;
      while (j < b.size() && IsDigit(b[j])) ++j;
      // Leading zeros aside, the longer run is the bigger number.
      std::string_view runA = a.substr(startA, i - startA);
      std::string_view runB = b.substr(startB, j - startB);
      while (runA.size() > 1 && runA[0] == '0') runA.remove_prefix(1);
      while (runB.size() > 1 && runB[0] == '0') runB.remove_prefix(1);
      // Once leading zeros are stripped, the shorter run is the smaller number: "007" against "10"
      // compares "7" with "10", and "7" comes first. Equal runs such as "01" and "1" continue to
      // the next bytes.
      if (runA.size() != runB.size()) return runA.size() < runB.size();
      if (const int order = runA.compare(runB); order != 0) return order < 0;
      continue;
    }
    const unsigned char x = Folded(a[i]), y = Folded(b[j]);
    if (x != y) return x < y;
    ++i;
    ++j;
  }
  // When one name runs out first, it comes first: "b" before "b2".
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  // A full tie, with case and leading zeros set aside, is settled by bytes: "B" comes before "b",
  // and "01" before "1".
  return a < b;
}
