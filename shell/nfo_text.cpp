/*
 * Turns file bytes into an NfoText. DecodeNfo first cuts off a SAUCE record, then honours a byte
 * order mark, stops at the DOS end-of-file mark and picks an encoding. It then looks for "ESC ["
 * to tell whether the text is ANSI art. Plain code page 437 text takes a fast path that writes
 * bytes straight into cells and lineStarts. Every other case drives a character source into either
 * an AnsiScreen or a LineSink, which builds the cells through a CellStore. WidestLine and
 * Characters read the finished cells back out.
 */
#include "nfo_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ansi_screen.h"
#include "cell_store.h"
#include "cp437.h"
#include "text_stream.h"

namespace {

constexpr bool IsSpecial(uint8_t byte) { return byte == '\r' || byte == '\n' || byte == '\t'; }

// Code page 437 without ANSI codes, the common case, a run of plain bytes at
// a time.
void DecodeCp437Lines(const uint8_t* data, size_t size, NfoText& text) {
  text.lineStarts.assign(1, 0);
  // Most files hold no tabs: size the cells for the plain case and grow only
  // when a tab needs more room.
  text.cells.resize(size);
  size_t out = 0;
  size_t lineStart = 0;
  size_t i = 0;
  while (i < size) {
    // Copy the plain bytes up to the next line end or tab in one go.
    size_t end = i;
    while (end < size && !IsSpecial(data[end])) ++end;
    if (end > i) {
      std::memcpy(text.cells.data() + out, data + i, end - i);
      out += end - i;
      i = end;
      if (i == size) break;
    }
    const uint8_t byte = data[i++];
    if (byte == '\t') {
      // Spaces run to the next multiple of kTabWidth, counted from this line's start. With 3 cells
      // on the line, 8 - 3 % 8 = 5 spaces reach column 8; at column 8 a full 8 spaces are added.
      const size_t spaces = kTabWidth - (out - lineStart) % kTabWidth;
      // Room for this tab's spaces plus every byte still to come.
      const size_t needed = out + spaces + (size - i);
      // Each later plain byte takes at most one cell, and each later tab grows the buffer again
      // here, so the memcpy above never writes past the end.
      if (needed > text.cells.size()) text.cells.resize(needed);
      std::memset(text.cells.data() + out, ' ', spaces);
      out += spaces;
      continue;
    }
    // A line end: CR LF and CR CR LF count once.
    if (byte == '\r' && i < size && data[i] == '\n') {
      ++i;
    } else if (byte == '\r' && i + 1 < size && data[i] == '\r' && data[i + 1] == '\n') {
      i += 2;
    }
    text.lineStarts.push_back(out);
    lineStart = out;
  }
  // The buffer may be larger than what was written, since it was sized for the plain case and
  // grown for tabs; this trims it to the cells actually used.
  text.cells.resize(out);
  text.lineStarts.push_back(out);
}

// Lines of cells from any decoded stream.
class LineSink {
 public:
  LineSink(NfoText& text, size_t expected) : text_(text), store_(text, expected) {
    text_.lineStarts.assign(1, 0);
  }

  void Put(uint32_t value) {
    if (value == '\t') {
      // The column is counted from the start of the current line, the last entry in lineStarts.
      const size_t spaces = kTabWidth - (store_.Size() - text_.lineStarts.back()) % kTabWidth;
      for (size_t i = 0; i < spaces; ++i) store_.Append(' ');
      return;
    }
    store_.Append(CellOf(value));
    // A value that carries kWideMark takes a second cell, kWideTail, as its right half.
    if (value & kWideMark) store_.Append(kWideTail);
  }
  void LineEnd() { text_.lineStarts.push_back(store_.Size()); }
  // Same push as LineEnd: it closes the last line with the cell count, even when that line is
  // empty.
  void Finish() { text_.lineStarts.push_back(store_.Size()); }

 private:
  NfoText& text_;
  CellStore store_;
};

// `expected` is about how many cells the plain text will have.
template <class Source>
void DecodeStream(Source source, bool ansi, size_t columns, size_t expected, NfoText& text) {
  // ANSI text is laid out on a screen of `columns`; plain text is cut only at line ends.
  if (ansi) {
    AnsiScreen screen(text, columns, expected);
    Drive(source, screen);
    screen.Finish();
  } else {
    LineSink lines(text, expected);
    Drive(source, lines);
    lines.Finish();
  }
}

// memchr jumps from one ESC to the next. An ESC in the last byte cannot be followed by '[', so it
// does not count.
bool HasAnsiBytes(const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  for (const uint8_t* at = data; at < end;) {
    const void* found = std::memchr(at, 0x1B, static_cast<size_t>(end - at));
    if (found == nullptr) return false;
    at = static_cast<const uint8_t*>(found) + 1;
    if (at < end && *at == '[') return true;
  }
  return false;
}

// The check looks for ESC and '[' as two 16-bit units at even offsets. For little-endian, high is
// 1 and the bytes are 1B 00 5B 00; for big-endian they are 00 1B 00 5B.
bool HasAnsiUnits(const uint8_t* data, size_t size, bool bigEndian) {
  const size_t high = bigEndian ? 0 : 1;
  for (size_t i = 0; i + 4 <= size; i += 2) {
    if (data[i + 1 - high] == 0x1B && data[i + high] == 0 && data[i + 3 - high] == '[' &&
        data[i + 2 + high] == 0) {
      return true;
    }
  }
  return false;
}

// True when the bytes are well-formed UTF-8 and hold at least one character
// beyond ASCII.
bool LooksLikeUtf8(const uint8_t* data, size_t size) {
  // Skip the ASCII part eight bytes at a time.
  size_t i = 0;
  while (i + 8 <= size) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    // The loop stops at the first word with any high bit set; the byte-wise loop below takes over
    // from that word's start.
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  Utf8Source source{data + i, data + size};
  bool multiByte = false;
  while (source.at != source.end) {
    if (*source.at < 0x80) {
      ++source.at;
      continue;
    }
    const uint8_t* before = source.at;
    source.NextCharacter();
    // A non-ASCII byte that is consumed on its own is treated as malformed, and the check ends
    // with false.
    if (source.at - before == 1) return false;
    multiByte = true;
  }
  // Pure ASCII gives false, so Auto then reads it as code page 437.
  return multiByte;
}

// The characters of UTF-8 text: the bytes that are not continuation bytes.
size_t CharacterCount(const uint8_t* data, size_t size) {
  size_t count = 0;
  // Continuation bytes are 10xxxxxx and are not counted: C3 A9 ("é") counts once.
  for (size_t i = 0; i < size; ++i) count += (data[i] & 0xC0) != 0x80;
  return count;
}

const uint8_t* EndOfFileMark(const uint8_t* data, size_t size) {
  const void* mark = std::memchr(data, 0x1A, size);
  return mark != nullptr ? static_cast<const uint8_t*>(mark) : data + size;
}

}  // namespace

NfoText DecodeNfo(const uint8_t* data, size_t size, const DecodeOptions& options) {
  NfoText text;
  // The SAUCE record and everything after it are kept out of the text.
  text.sauce = FindSauce(data, size);
  const uint8_t* end = data + (text.sauce ? text.sauce->start : size);
  // The SAUCE width is used only for data type 1 with a non-zero width; otherwise it is
  // kAnsiColumns.
  const size_t columns = text.sauce && text.sauce->dataType == 1 && text.sauce->width > 0
                             ? text.sauce->width
                             : kAnsiColumns;

  TextEncoding encoding = options.encoding;
  bool bigEndian = false;
  bool byteOrderMark = false;
  const size_t length = static_cast<size_t>(end - data);
  // A BOM is taken only when Auto or UTF-8 was asked for. With a forced code page, its bytes stay
  // in the text as cells.
  if (length >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 &&
      (encoding == TextEncoding::Auto || encoding == TextEncoding::Utf8)) {
    encoding = TextEncoding::Utf8;
    byteOrderMark = true;
    data += 3;
  } else if (length >= 2 && (data[0] == 0xFF || data[0] == 0xFE) && data[0] + data[1] == 0x1FD &&
             (encoding == TextEncoding::Auto || encoding == TextEncoding::Utf16)) {
    encoding = TextEncoding::Utf16;
    bigEndian = data[0] == 0xFE;
    byteOrderMark = true;
    data += 2;
  }
  // In UTF-16 a 0x1A byte can be half of an ordinary unit, so the byte search is skipped there.
  if (encoding != TextEncoding::Utf16) end = EndOfFileMark(data, static_cast<size_t>(end - data));
  const size_t textSize = static_cast<size_t>(end - data);
  if (encoding == TextEncoding::Auto) {
    encoding = LooksLikeUtf8(data, textSize) ? TextEncoding::Utf8 : TextEncoding::Cp437;
  }
  // CodePage without a converter falls back to code page 437.
  if (encoding == TextEncoding::CodePage && !options.codePage) encoding = TextEncoding::Cp437;

  switch (encoding) {
    // Auto was already resolved above, so this label only covers the enum.
    case TextEncoding::Auto:
    case TextEncoding::Cp437:
      // encodingName keeps its default, "CP437". Only text without "ESC [" takes the fast line
      // path.
      text.ansi = HasAnsiBytes(data, textSize);
      if (text.ansi) {
        DecodeStream(Cp437Source{data, end}, true, columns, textSize, text);
      } else {
        DecodeCp437Lines(data, textSize, text);
      }
      break;
    case TextEncoding::Utf8:
      text.encodingName = byteOrderMark ? "UTF-8 with BOM" : "UTF-8";
      text.ansi = HasAnsiBytes(data, textSize);
      DecodeStream(Utf8Source{data, end}, text.ansi, columns, CharacterCount(data, textSize), text);
      break;
    case TextEncoding::Utf16:
      text.encodingName = bigEndian ? "UTF-16 BE" : "UTF-16 LE";
      text.ansi = HasAnsiUnits(data, textSize, bigEndian);
      // textSize / 2 + 1 is an estimate of the unit count, used to size the cells.
      DecodeStream(Utf16Source{data, end, bigEndian}, text.ansi, columns, textSize / 2 + 1, text);
      break;
    case TextEncoding::CodePage: {
      text.encodingName = options.codePageName;
      text.ansi = HasAnsiBytes(data, textSize);
      const std::u16string units = options.codePage(data, textSize);
      const auto* bytes = reinterpret_cast<const uint8_t*>(units.data());
      DecodeStream(
          Utf16Source{bytes, bytes + units.size() * 2, std::endian::native == std::endian::big},
          text.ansi, columns, units.size(), text);
      break;
    }
  }
  return text;
}

NfoText DecodeNfo(std::string_view bytes, const DecodeOptions& options) {
  return DecodeNfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), options);
}

// Scans every line, so the cost grows with the line count.
size_t NfoText::WidestLine() const {
  size_t widest = 0;
  for (size_t line = 0; line < LineCount(); ++line) widest = std::max(widest, LineLength(line));
  return widest;
}

std::u16string NfoText::Characters(size_t first, size_t count) const {
  if (!IsWide()) return Cp437ToUnicode(cells.data() + first, count);
  std::u16string characters;
  characters.reserve(count);
  for (size_t i = first; i < first + count; ++i) {
    const Cell cell = wideCells[i];
    if (cell == kWideTail) continue;
    // A cell that is not Unicode is a code page 437 byte below 0x100, mapped through the table.
    if (!IsUnicodeCell(cell)) {
      characters += kCp437ToUnicode[cell];
      continue;
    }
    const char32_t character = CellCharacter(cell);
    if (character < 0x10000) {
      characters += static_cast<char16_t>(character);
    } else {
      // A character beyond the BMP becomes a surrogate pair. For U+1F600, 0xF600 >> 10 = 0x3D
      // gives D83D and 0xF600 & 0x3FF = 0x200 gives DE00.
      characters += static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
      characters += static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
    }
  }
  return characters;
}
