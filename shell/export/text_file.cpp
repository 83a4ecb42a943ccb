#include "text_file.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

#include "output_file.h"

namespace {

// Cells taken at a time, and how much UTF-8 gathers before it is written.
// A slice ends between cells, never inside a character.
constexpr size_t kSliceCells = size_t{1} << 20;
constexpr size_t kWriteBytes = size_t{4} << 20;

void AppendCharacter(std::string& out, char32_t c) {
  char bytes[U8_MAX_LENGTH];
  size_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(bytes, length);
}

}  // namespace

void AppendUtf8(std::string& out, const NfoText& text, size_t first, size_t count) {
  const std::u16string units = text.Characters(first, count);
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit < 0xD800 || unit > 0xDFFF) {
      AppendCharacter(out, unit);
    } else if (unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
               units[i + 1] <= 0xDFFF) {
      AppendCharacter(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      out += '?';
    }
  }
}

namespace {

// Calls `put` with the text as UTF-8 a few megabytes at a time, then with
// the rest; stops once `put` gives false. `put` may take the bytes away.
template <class Put>
void ForEachSlice(const NfoText& text, Put put) {
  std::string bytes;
  for (size_t line = 0; line < text.LineCount(); ++line) {
    if (line > 0) bytes += '\n';
    const size_t end = text.lineStarts[line + 1];
    for (size_t first = text.lineStarts[line]; first < end; first += kSliceCells) {
      AppendUtf8(bytes, text, first, std::min(kSliceCells, end - first));
      if (bytes.size() >= kWriteBytes && !put(bytes)) return;
    }
  }
  put(bytes);
}

}  // namespace

std::string TextAsUtf8(const NfoText& text) {
  std::string whole;
  ForEachSlice(text, [&whole](std::string& bytes) {
    whole += bytes;
    bytes.clear();
    return true;
  });
  return whole;
}

std::string WriteTextAsUtf8(const NfoText& text, const std::string& path,
                            const std::string& input) {
  std::vector<std::string> inputs;
  if (!input.empty()) inputs.push_back(input);
  OutputFile file(path, inputs);
  ForEachSlice(text, [&file](std::string& bytes) {
    const bool written = file.Ok() && file.Write(bytes.data(), bytes.size());
    bytes.clear();
    return written;
  });
  file.Commit();
  return AsSentence(file.Error());
}
