/*
 * Paints wrapped screen rows of an NfoText into a pixel buffer, one glyph mask per cell. DrawRows
 * clears the image, then for each visible row works out the selection and current-match cell
 * spans. As the columns advance it walks the link spans and highlight ranges forward in step,
 * resolves each cell's ink and paper, draws its mask and underlines links. Colours walks the
 * text's colour data to list what DrawRows may paint. Masks come from the embedded font, or from
 * the text's own font, cached in artFont_ and artMasks_ until a text with another font arrives.
 */
#include "cell_drawing.h"

#include <algorithm>

namespace {

// The 16 colours of the PC text screen, in ANSI order.
constexpr Rgb kTextModeColours[16] = {
    0xFF000000, 0xFFAA0000, 0xFF00AA00, 0xFFAA5500, 0xFF0000AA, 0xFFAA00AA, 0xFF00AAAA, 0xFFAAAAAA,
    0xFF555555, 0xFFFF5555, 0xFF55FF55, 0xFFFFFF55, 0xFF5555FF, 0xFFFF55FF, 0xFF55FFFF, 0xFFFFFFFF,
};

// The colours of the screen ANSI art is drawn on: light grey on black.
constexpr Rgb kScreenText = kTextModeColours[7];
constexpr Rgb kScreenBackground = kTextModeColours[0];

// `palette` is the text's own (NfoText::palette), or null for the standard
// one.
Rgb ColourOf(CellColour colour, Rgb textDefault, const ArtPalette* palette) {
  // Checked in order: the default colour, then a direct RGB value with its low 24 bits and full
  // alpha, then an index of its low 4 bits. For example, 9 with no palette picks
  // kTextModeColours[9].
  if (colour == kDefaultColour) return textDefault;
  if (IsRgbColour(colour)) return 0xFF000000u | (colour & 0xFFFFFFu);
  if (palette != nullptr) return 0xFF000000u | (*palette)[colour & 15];
  return kTextModeColours[colour & 15];
}

const ArtPalette* PaletteOf(const NfoText& text) { return text.palette ? &*text.palette : nullptr; }

// The part of `row` inside `range`, as cell indexes on the row: [from, to).
std::pair<size_t, size_t> CellsOfRange(const ScreenRow& row, const TextRange& range) {
  // An empty or reversed range, or a row on a line outside it, gives an empty span.
  if (range.from >= range.to || row.line < range.from.line || row.line > range.to.line) {
    return {0, 0};
  }
  const size_t start = row.line == range.from.line ? range.from.offset : 0;
  const size_t end = row.line == range.to.line ? range.to.offset : SIZE_MAX;
  return {std::clamp(start, row.offset, row.offset + row.length) - row.offset,
          std::clamp(end, row.offset, row.offset + row.length) - row.offset};
}

// ANSI art keeps its own screen colours, whatever the user's are.
void ScreenColours(const NfoText& text, Rgb& foreground, Rgb& background) {
  if (text.IsArt()) {
    foreground = kScreenText;
    background = kScreenBackground;
  }
}

}  // namespace

// A scale below 1 is raised to 1 before the masks are built.
CellDrawing::CellDrawing(int scale, CellFont font, std::unique_ptr<UnicodeGlyphs> unicode)
    : font_(font),
      masks_(EmbeddedGlyphMasks(font, std::max(1, scale))),
      unicode_(std::move(unicode)) {}

const uint8_t* CellDrawing::UnicodeGlyph(char32_t character, int cells) {
  if (unicode_ != nullptr) return unicode_->Glyph(character, cells);
  // Sized for two cells, the widest a caller asks for, and all zero, so the cell shows only its
  // paper. Once grown, later calls leave it as it is.
  blank_.resize(static_cast<size_t>(2) * masks_.Width() * masks_.Height(), 0);
  return blank_.data();
}

const GlyphMasks& CellDrawing::MasksFor(const NfoText& text) {
  if (!text.font) return masks_;
  // Masks are rebuilt only when the font differs from the last one, so redrawing the same text
  // reuses them. The reference returned stays valid until a text with another font is drawn.
  if (artFont_ != *text.font) {
    artFont_ = *text.font;
    artMasks_ = ArtFontMasks(*text.font, masks_.FontWidth(), masks_.FontHeight(), masks_.Scale());
  }
  return artMasks_;
}

void CellDrawing::DrawMask(const PixelRows& image, int x, int y, const uint8_t* mask, int width,
                           Rgb ink, Rgb paper) const {
  // Clipped at the right and bottom edges, while mask rows are still stepped by the full `width`.
  const int shown = std::min(width, image.width - x);
  const int height = std::min(masks_.Height(), image.height - y);
  for (int row = 0; row < height; ++row) {
    Rgb* pixel = image.Row(y + row) + x;
    const uint8_t* glyphRow = mask + row * width;
    for (int column = 0; column < shown; ++column) pixel[column] = glyphRow[column] ? ink : paper;
  }
}

void CellDrawing::DrawRows(const PixelRows& image, const NfoText& text, const WrappedRows& rows,
                           size_t firstRow, size_t left, Rgb foreground, Rgb background,
                           const std::function<const std::vector<LinkSpan>&(size_t)>& links,
                           const RowMarks& marks) {
  ScreenColours(text, foreground, background);
  const ArtPalette* palette = PaletteOf(text);
  const GlyphMasks& masks = MasksFor(text);
  // The whole image is filled first, so the area below the last row and right of short rows stays
  // background.
  for (int y = 0; y < image.height; ++y) std::fill_n(image.Row(y), image.width, background);
  const TextRange& selection = marks.selection;
  const bool hasSelection = selection.from < selection.to;
  const int cellWidth = masks_.Width();
  const int cellHeight = masks_.Height();
  const int width = image.width;
  // One extra column for a cell cut by the right edge. For example, a width of 100 with cells 6
  // wide gives 16 + 1 = 17 columns.
  const size_t shownColumns = static_cast<size_t>(width / cellWidth + 1);
  // The lowest font pixel row of a cell, where links are underlined.
  const int underline = cellHeight - masks_.Scale();
  // The first highlight that may reach the row being drawn.
  auto highlight = marks.highlights.begin();
  // Each step of one cell height draws row firstRow + y / cellHeight, stopping at the image's
  // bottom or the last row.
  for (int y = 0; y < image.height && firstRow + y / cellHeight < rows.RowCount();
       y += cellHeight) {
    const ScreenRow row = rows.RowAt(text, firstRow + y / cellHeight);
    const auto [selectedFrom, selectedTo] = CellsOfRange(row, selection);
    const auto [currentFrom, currentTo] = CellsOfRange(row, marks.current);
    // The highlights must be in text order. `highlight` only moves forward from row to row, past
    // ranges ending at or before this row's start, and `mark` then advances per column from there.
    while (highlight != marks.highlights.end() &&
           highlight->to <= TextPosition{row.line, row.offset}) {
      ++highlight;
    }
    // The index of the row's first cell in the text's cell and colour arrays.
    const size_t lineCell = text.lineStarts[row.line] + row.offset;
    const std::vector<LinkSpan>& lineLinks = links(row.line);
    auto link = lineLinks.begin();
    auto mark = highlight;
    const size_t end = std::min(row.length, left + shownColumns);
    for (size_t column = left; column < end; ++column) {
      const size_t offset = row.offset + column;
      while (link != lineLinks.end() && link->offset + link->length <= offset) ++link;
      const bool linked = link != lineLinks.end() && link->offset <= offset;
      while (mark != marks.highlights.end() && mark->to <= TextPosition{row.line, offset}) ++mark;
      const bool highlighted =
          mark != marks.highlights.end() && mark->from <= TextPosition{row.line, offset};
      const bool selected = (column >= selectedFrom && column < selectedTo) ||
                            (column >= currentFrom && column < currentTo);
      const Cell cell = text.CellAt(lineCell + column);
      // A tail is skipped because its wide character already drew two cells. If `left` lands on a
      // tail, that cell stays background.
      if (cell == kWideTail) continue;  // drawn with the cell before it
      const CellColours colours = text.ColoursAt(lineCell + column);
      Rgb ink = ColourOf(Foreground(colours), foreground, palette);
      Rgb paper = ColourOf(Background(colours), background, palette);
      // The order matters. Highlight replaces the paper, then blinking hides ink as paper, then
      // selection swaps them, so a selected, highlighted cell shows the highlight colour as ink.
      if (highlighted) paper = kHighlightColour;
      if (marks.blinkHidden && text.Blinks(lineCell + column)) ink = paper;
      if (selected) std::swap(ink, paper);
      const int x = (static_cast<int>(column) - static_cast<int>(left)) * cellWidth;
      int cells = 1;
      if (!IsUnicodeCell(cell)) {
        // A code page cell with background paper and a blank glyph is skipped, since the fill
        // already painted it.
        if (paper != background || !masks.IsBlank(static_cast<uint8_t>(cell))) {
          DrawMask(image, x, y, masks.Glyph(static_cast<uint8_t>(cell)), cellWidth, ink, paper);
        }
      } else {
        const size_t next = lineCell + column + 1;
        cells = next < text.CellCount() && text.CellAt(next) == kWideTail ? 2 : 1;
        DrawMask(image, x, y, UnicodeGlyph(CellCharacter(cell), cells), cells * cellWidth, ink,
                 paper);
      }
      if (linked) {
        // Underlines from the lowest `masks_.Scale()` pixel rows to the cell's bottom, clipped to
        // the image, across both cells of a wide character.
        for (int line = y + underline; line < std::min(y + cellHeight, image.height); ++line) {
          Rgb* pixel = image.Row(line);
          std::fill(pixel + x, pixel + std::min(x + cells * cellWidth, width), ink);
        }
      }
    }
    // A selected line break shows as one selected cell after the line's end.
    const bool lastRowOfLine = row.offset + row.length == text.LineLength(row.line);
    const int breakX = (static_cast<int>(row.length) - static_cast<int>(left)) * cellWidth;
    // Only lines from the selection's first line up to before its last have their break selected,
    // and only when the whole break cell fits in the image.
    if (hasSelection && lastRowOfLine && row.line >= selection.from.line &&
        row.line < selection.to.line && breakX >= 0 && breakX + cellWidth <= width) {
      // The screen colours swapped: background as ink, foreground as paper.
      DrawMask(image, breakX, y, masks_.Glyph(' '), cellWidth, background, foreground);
    }
  }
}

std::vector<Rgb> CellDrawing::Colours(const NfoText& text, Rgb foreground, Rgb background,
                                      size_t limit) const {
  ScreenColours(text, foreground, background);
  const ArtPalette* palette = PaletteOf(text);
  // The background comes first. `add` skips colours already listed by a linear search, so the
  // order is the order first met.
  std::vector<Rgb> colours{background};
  const auto add = [&](Rgb colour) {
    if (std::find(colours.begin(), colours.end(), colour) == colours.end()) {
      colours.push_back(colour);
    }
  };
  const auto addCell = [&](CellColours cell) {
    add(ColourOf(Foreground(cell), foreground, palette));
    add(ColourOf(Background(cell), background, palette));
  };
  if (text.fullColours.empty() && text.colours.empty()) {
    // With no colour data, every cell has default colours, so only the foreground is added.
    add(foreground);
  } else if (text.fullColours.empty()) {
    // Two bytes a cell: each pair once, however many cells have it.
    std::vector<bool> seen(size_t{1} << 16, false);
    for (PackedColours packed : text.colours) {
      if (seen[packed]) continue;
      seen[packed] = true;
      addCell(Unpack(packed));
      // The check comes after both colours are added, so the result can hold limit + 1 or limit +
      // 2 colours.
      if (colours.size() > limit) break;
    }
  } else {
    CellColours last = text.fullColours.front();
    addCell(last);
    for (const CellColours& cell : text.fullColours) {
      // Only consecutive repeats are skipped; a pair met again later is added again, and `add`
      // drops its duplicates.
      if (cell == last) continue;
      last = cell;
      addCell(cell);
      if (colours.size() > limit) break;
    }
  }
  return colours;
}
