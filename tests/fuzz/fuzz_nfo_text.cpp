// Fuzz target: arbitrary bytes as an information file, through the text
// view's decoding and layout in every encoding: the end-of-file mark and
// SAUCE record, UTF-8 and UTF-16 decoding, code page conversion, ANSI codes,
// the split into lines and cells, the wrapped screen rows at a width taken
// from the input, and the characters of every line. Besides the sanitizers'
// checks, the result must hold together: lines cover the cells in order,
// colours and wide halves are where they belong, ANSI screens stay inside
// their bounds and their links inside lines, plain code page 437 keeps every
// byte but the line ends, and the rows cover every cell of every line exactly
// once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ansi_screen.h"
#include "art_formats.h"
#include "link_detection.h"
#include "nfo_decoder.h"
#include "wrapped_rows.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckCells(const NfoText& text) {
  Check(text.lineStarts.size() >= 2);
  Check(text.lineStarts.front() == 0 && text.lineStarts.back() == text.CellCount());
  for (size_t line = 0; line < text.LineCount(); ++line) {
    Check(text.lineStarts[line] <= text.lineStarts[line + 1]);
    const std::u16string characters = text.Characters(text.lineStarts[line], text.LineLength(line));
    Check(characters.size() <= 2 * text.LineLength(line));
  }
  Check(text.colours.empty() || text.colours.size() == text.CellCount());
  Check(text.fullColours.empty() || text.fullColours.size() == text.CellCount());
  Check(text.colours.empty() || text.fullColours.empty());
  // Links of the escape codes: in order, apart, each inside one line, to a
  // target that exists and may be opened.
  size_t covered = 0;
  size_t line = 0;
  for (const CellLink& link : text.cellLinks) {
    Check(link.count > 0 && link.first >= covered && link.target < text.linkTargets.size());
    covered = link.first + link.count;
    while (line + 1 < text.LineCount() && text.lineStarts[line + 1] <= link.first) ++line;
    Check(covered <= text.lineStarts[line + 1]);
  }
  for (const std::string& target : text.linkTargets) Check(IsOpenableLink(target));
  Check(text.IsWide() ? text.cells.empty() : text.wideCells.empty());
  for (size_t i = 0; i < text.wideCells.size(); ++i) {
    const Cell cell = text.wideCells[i];
    if (cell == kWideTail) {
      Check(i > 0 && IsUnicodeCell(text.wideCells[i - 1]));
    } else {
      Check(IsUnicodeCell(cell) ? CellCharacter(cell) <= 0x10FFFF : cell < 0x100);
    }
  }
  if (text.ansi) {
    const size_t columns = AnsiLayoutOf(text.sauce).columns;
    Check(text.LineCount() <= kMaxAnsiRows);
    Check(text.WidestLine() <= columns);
  }
}

// Plain code page 437: every byte before the end-of-file mark or SAUCE
// record that is not a line end or a tab is one cell.
void CheckPlainCp437(const uint8_t* data, size_t size, const NfoText& text) {
  size_t end = text.sauce ? text.sauce->start : size;
  const void* mark = std::memchr(data, 0x1A, end);
  if (mark != nullptr) end = static_cast<size_t>(static_cast<const uint8_t*>(mark) - data);
  size_t lineEnds = 0;
  size_t lineEndBytes = 0;
  size_t tabs = 0;
  for (size_t i = 0; i < end; ++i) {
    if (data[i] == '\r' && i + 1 < end && data[i + 1] == '\n') {
      ++lineEnds;
      lineEndBytes += 2;
      ++i;
    } else if (data[i] == '\r' && i + 2 < end && data[i + 1] == '\r' && data[i + 2] == '\n') {
      ++lineEnds;
      lineEndBytes += 3;
      i += 2;
    } else if (data[i] == '\r' || data[i] == '\n') {
      ++lineEnds;
      ++lineEndBytes;
    } else if (data[i] == '\t') {
      ++tabs;
    }
  }
  Check(text.LineCount() == lineEnds + 1);
  const size_t plain = end - lineEndBytes - tabs;
  Check(text.cells.size() >= plain + tabs && text.cells.size() <= plain + tabs * kTabWidth);
  for (const uint8_t cell : text.cells) Check(cell != '\r' && cell != '\n' && cell != '\t');
}

void CheckRows(const NfoText& text, size_t columns) {
  WrappedRows rows;
  rows.Build(text, columns);
  size_t line = 0;
  size_t offset = 0;
  const size_t shown = rows.RowCount() < 100000 ? rows.RowCount() : 100000;
  for (size_t r = 0; r < shown; ++r) {
    const ScreenRow row = rows.RowAt(text, r);
    // Rows follow each other: the rest of the line, or the next line.
    if (offset == text.LineLength(line) && r > 0) {
      ++line;
      offset = 0;
    }
    Check(row.line == line && row.offset == offset);
    Check(row.length <= rows.Columns() && row.offset + row.length <= text.LineLength(row.line));
    Check(row.length > 0 || text.LineLength(row.line) == 0);
    Check(rows.RowOf(text, {row.line, row.offset}) == r);
    offset += row.length;
  }
  if (shown == rows.RowCount())
    Check(line + 1 == text.LineCount() && offset == text.LineLength(line));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every art format's decoder, as the suffix of the file's name picks it
  // when neither magic bytes nor a SAUCE record do.
  for (const ArtFormat& format : ArtFormats()) {
    if (format.text) continue;
    DecodeOptions options;
    options.fileName = "art." + std::string(format.suffixes.front());
    const NfoText text = DecodeNfo(data, size, options);
    CheckCells(text);
    Check(text.refusal.empty() || text.CellCount() == 0);
    for (size_t line = 0; line < text.LineCount(); ++line) {
      Check(text.artColumns == 0 || text.LineLength(line) <= text.artColumns);
    }
    Check(!text.font || text.font->bitmap.size() == size_t{256} * text.font->height);
    CheckRows(text, 80);
  }
  for (const TextEncoding encoding : {TextEncoding::Auto, TextEncoding::Cp437, TextEncoding::Utf8,
                                      TextEncoding::Utf16, TextEncoding::CodePage}) {
    DecodeOptions options;
    options.encoding = encoding;
    // A stand-in code page: each byte one character, beyond ASCII into the
    // CJK block, so that wide cells come through this road too.
    options.codePage = [] {
      return [](const uint8_t* bytes, size_t count, bool) {
        std::u16string units(count, u' ');
        for (size_t i = 0; i < count; ++i) {
          units[i] = bytes[i] < 0x80 ? bytes[i] : static_cast<char16_t>(0x4E00 + bytes[i]);
        }
        return units;
      };
    };
    const NfoText text = DecodeNfo(data, size, options);
    CheckCells(text);
    if (encoding == TextEncoding::Cp437 && !text.IsArt()) CheckPlainCp437(data, size, text);
    if (encoding == TextEncoding::Auto) {
      // The view is 86 columns wide at its normal size; the first byte picks
      // a narrower one now and then.
      CheckRows(text, size > 0 && data[0] < 32 ? data[0] : 86);
    }
  }
  return 0;
}
