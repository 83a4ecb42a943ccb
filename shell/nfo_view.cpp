/*
 * Paints the view itself. Each paint renders the visible wrapped rows into frame_, a QImage in
 * device pixels, cell by cell from glyph masks and fallback glyphs, then draws that image onto the
 * viewport. The scroll bar's value is the top row. Relayout keeps masks_ at the screen's
 * whole-pixel scale and rebuilds rows_ when the column count changes. The selection is the span
 * between anchor_ and cursor_, two line and offset positions set by the mouse or SelectAll.
 * SelectionSize, SelectedText and Copy read that span, and painting inverts the colours inside it.
 */
#include "nfo_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

#include "cp437.h"

NfoView::NfoView(QWidget* parent)
    : QAbstractScrollArea(parent), fontData_(EmbeddedFontData()), masks_(fontData_, 1) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  // With the bar always shown, the viewport width, and so the column count, does not depend on
  // whether the text overflows. Rows wrap, so no horizontal bar is needed.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::WheelFocus);
  // paintEvent covers every pixel, so Qt need not erase first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::IBeamCursor);
  Relayout(false);
}

void NfoView::SetText(NfoText text) {
  text_ = std::move(text);
  // The old positions could point past the new text's lines, so they are reset.
  anchor_ = cursor_ = TextPosition{};
  selecting_ = false;
  // keepTop is false, so the rows are rebuilt even when the column count is unchanged.
  Relayout(false);
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

void NfoView::SetBackgroundColor(const QColor& color) {
  background_ = color;
  viewport()->update();
}

void NfoView::SetTextColor(const QColor& color) {
  foreground_ = color;
  viewport()->update();
}

int NfoView::Scale() const {
  // Whole font pixels only: on a 1.5 screen the art stays at one device pixel
  // per font pixel rather than being smeared over one and a half.
  return std::max(1, static_cast<int>(std::floor(devicePixelRatioF() + 1e-6)));
}

QSize NfoView::DeviceSize() const {
  const qreal ratio = devicePixelRatioF();
  // Rounding up covers partial device pixels: 801 logical pixels at 1.25 gives 1001.25, so 1002.
  return {static_cast<int>(std::ceil(viewport()->width() * ratio - 1e-6)),
          static_cast<int>(std::ceil(viewport()->height() * ratio - 1e-6))};
}

size_t NfoView::TopRow() const { return static_cast<size_t>(verticalScrollBar()->value()); }

size_t NfoView::VisibleRows() const {
  // At least one row is reported, even when the viewport is shorter than a cell.
  return static_cast<size_t>(std::max(1, DeviceSize().height() / masks_.Height()));
}

void NfoView::Relayout(bool keepTop) {
  // The masks come first, because the column count below is derived from masks_.Width().
  if (Scale() != masks_.Scale()) {
    masks_ = GlyphMasks(fontData_, Scale());
    fallback_ = FallbackGlyphs(Scale());
  }
  const size_t columns = static_cast<size_t>(std::max(1, DeviceSize().width() / masks_.Width()));
  if (columns != rows_.Columns() || !keepTop) {
    TextPosition top;
    // The top row's text position is taken before the rebuild, and RowOf maps it back to a row of
    // the new layout. When keepTop is false, top stays {0, 0} and the view returns to the start.
    if (keepTop && rows_.RowCount() > TopRow()) {
      const ScreenRow row = rows_.RowAt(text_, TopRow());
      top = {row.line, row.offset};
    }
    rows_.Build(text_, columns);
    UpdateScrollBar();
    verticalScrollBar()->setValue(
        static_cast<int>(std::min<size_t>(rows_.RowOf(text_, top), INT_MAX)));
  } else {
    UpdateScrollBar();
  }
}

void NfoView::UpdateScrollBar() {
  const size_t visible = VisibleRows();
  // The last scroll value leaves a full page in view: 100 rows with 30 visible gives a range of 0
  // to 70.
  const size_t last = rows_.RowCount() > visible ? rows_.RowCount() - visible : 0;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, static_cast<int>(std::min<size_t>(last, INT_MAX)));
  bar->setPageStep(static_cast<int>(visible));
  bar->setSingleStep(1);
}

void NfoView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout(true);
}

// Nothing is moved here. paintEvent reads TopRow from the bar, so a repaint is enough.
void NfoView::scrollContentsBy(int, int) { viewport()->update(); }

void NfoView::DrawMask(int x, int y, const uint8_t* mask, int width, QRgb ink, QRgb paper) {
  // Cells cut off at the frame's right or bottom edge are drawn only in part.
  const int shown = std::min(width, frame_.width() - x);
  const int height = std::min(masks_.Height(), frame_.height() - y);
  for (int row = 0; row < height; ++row) {
    QRgb* pixel = reinterpret_cast<QRgb*>(frame_.scanLine(y + row)) + x;
    const uint8_t* bits = mask + row * width;
    for (int column = 0; column < shown; ++column) pixel[column] = bits[column] ? ink : paper;
  }
}

namespace {

// The 16 colours of the PC text screen, in ANSI order.
constexpr QRgb kTextModeColours[16] = {
    0xFF000000, 0xFFAA0000, 0xFF00AA00, 0xFFAA5500, 0xFF0000AA, 0xFFAA00AA, 0xFF00AAAA, 0xFFAAAAAA,
    0xFF555555, 0xFFFF5555, 0xFF55FF55, 0xFFFFFF55, 0xFF5555FF, 0xFFFF55FF, 0xFF55FFFF, 0xFFFFFFFF,
};

QRgb ColourOf(uint8_t colour, QRgb user) {
  // & 15 keeps any other value inside the 16-entry table.
  return colour == kDefaultColour ? user : kTextModeColours[colour & 15];
}

}  // namespace

void NfoView::paintEvent(QPaintEvent*) {
  // A change of screen scale without a resize is picked up here, before any drawing.
  if (Scale() != masks_.Scale()) Relayout(true);
  const QSize size = DeviceSize();
  // The frame is kept between paints and allocated again only when the size changes.
  if (frame_.size() != size) frame_ = QImage(size, QImage::Format_RGB32);
  frame_.setDevicePixelRatio(devicePixelRatioF());
  // The background fill lets blank cells be skipped and shows the user's background to the right
  // of short rows.
  frame_.fill(background_);

  const TextPosition from = std::min(anchor_, cursor_);
  const TextPosition to = std::max(anchor_, cursor_);
  const QRgb foreground = foreground_.rgb();
  const QRgb background = background_.rgb();
  const int cellWidth = masks_.Width();
  const int cellHeight = masks_.Height();
  const size_t first = TopRow();
  for (int y = 0; y < size.height() && first + y / cellHeight < rows_.RowCount(); y += cellHeight) {
    const ScreenRow row = rows_.RowAt(text_, first + y / cellHeight);
    // The part of this row inside the selection, as cell indexes on the row.
    size_t selectedFrom = 0;
    size_t selectedTo = 0;
    if (HasSelection() && row.line >= from.line && row.line <= to.line) {
      const size_t start = row.line == from.line ? from.offset : 0;
      const size_t end = row.line == to.line ? to.offset : SIZE_MAX;
      selectedFrom = std::clamp(start, row.offset, row.offset + row.length) - row.offset;
      selectedTo = std::clamp(end, row.offset, row.offset + row.length) - row.offset;
    }
    // This is the row's first cell in the text's flat cell array.
    const size_t lineCell = text_.lineStarts[row.line] + row.offset;
    for (size_t column = 0; column < row.length; ++column) {
      const bool selected = column >= selectedFrom && column < selectedTo;
      const Cell cell = text_.CellAt(lineCell + column);
      if (cell == kWideTail) continue;  // drawn with the cell before it
      const CellColours colours = text_.ColoursAt(lineCell + column);
      QRgb ink = ColourOf(Foreground(colours), foreground);
      QRgb paper = ColourOf(Background(colours), background);
      if (selected) std::swap(ink, paper);
      const int x = static_cast<int>(column) * cellWidth;
      if (!IsUnicodeCell(cell)) {
        // A blank glyph on the user's background is already drawn by the fill.
        if (paper == background && masks_.IsBlank(static_cast<uint8_t>(cell))) continue;
        DrawMask(x, y, masks_.Glyph(static_cast<uint8_t>(cell)), cellWidth, ink, paper);
        continue;
      }
      const size_t next = lineCell + column + 1;
      // A Unicode cell followed by a tail gets one fallback glyph two cells wide.
      const int cells = next < text_.CellCount() && text_.CellAt(next) == kWideTail ? 2 : 1;
      DrawMask(x, y, fallback_.Glyph(CellCharacter(cell), cells), cells * cellWidth, ink, paper);
    }
    // A selected line break shows as one selected cell after the line's end.
    const bool lastRowOfLine = row.offset + row.length == text_.LineLength(row.line);
    const int breakX = static_cast<int>(row.length) * cellWidth;
    // Only lines before the selection's last line show their break, and only when the extra cell
    // fits in the frame.
    if (HasSelection() && lastRowOfLine && row.line >= from.line && row.line < to.line &&
        breakX + cellWidth <= size.width()) {
      DrawMask(breakX, y, masks_.Glyph(' '), cellWidth, background, foreground);
    }
  }
  QPainter painter(viewport());
  painter.drawImage(QPoint(0, 0), frame_);
}

TextPosition NfoView::PositionAt(QPoint point) const {
  const qreal ratio = devicePixelRatioF();
  // The logical y is scaled to device pixels before it is divided by the cell height, matching how
  // paintEvent lays out the rows.
  const double deviceY = std::floor(point.y() * ratio / masks_.Height());
  const double row = static_cast<double>(TopRow()) + deviceY;
  const size_t lastRow = rows_.RowCount() - 1;
  // A drag above the viewport gives a negative y, so the row falls below 0.
  if (row < 0) return {0, 0};
  if (row > static_cast<double>(lastRow)) {
    const ScreenRow last = rows_.RowAt(text_, lastRow);
    return {last.line, last.offset + last.length};
  }
  const ScreenRow screenRow = rows_.RowAt(text_, static_cast<size_t>(row));
  // Adding half a cell rounds to the nearest cell boundary. With 8-pixel cells, x = 3 gives 0 and
  // x = 5 gives 1, so a click on a cell's right half lands after it.
  const double column = std::floor((point.x() * ratio + masks_.Width() / 2.0) / masks_.Width());
  const size_t cells =
      static_cast<size_t>(std::clamp(column, 0.0, static_cast<double>(screenRow.length)));
  return {screenRow.line, screenRow.offset + cells};
}

void NfoView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const TextPosition position = PositionAt(event->position().toPoint());
  // Shift keeps the old anchor, extending the selection to the click.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = position;
  cursor_ = position;
  selecting_ = true;
  viewport()->update();
}

void NfoView::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  // Dragging past the top or bottom edge scrolls the text along.
  if (point.y() < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.y() >= viewport()->height()) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  }
  cursor_ = PositionAt(point);
  viewport()->update();
}

void NfoView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selecting_) return;
  selecting_ = false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Where the clipboard has a separate selection buffer, the released selection is put there; a
  // selection over kCopyLimit is left out without a signal.
  if (HasSelection() && SelectionSize() <= kCopyLimit && clipboard->supportsSelection()) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

void NfoView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("&Copy"), this, &NfoView::Copy);
  copy->setEnabled(HasSelection());
  menu.addAction(tr("Select &All"), this, &NfoView::SelectAll);
  menu.exec(event->globalPos());
}

void NfoView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (event->key() == Qt::Key_PageUp) {
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  } else if (event->key() == Qt::Key_PageDown) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  } else if (event->key() == Qt::Key_Up) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  } else if (event->key() == Qt::Key_Down) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  } else if (event->key() == Qt::Key_Home) {
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
  } else if (event->key() == Qt::Key_End) {
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
  } else {
    // Keys not handled here go to the base class and are not accepted.
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
}

size_t NfoView::SelectionSize() const {
  const TextPosition from = std::min(anchor_, cursor_);
  const TextPosition to = std::max(anchor_, cursor_);
  const auto cell = [this](TextPosition at) {
    // Offsets past a line's end count as its end.
    return text_.lineStarts[at.line] + std::min(at.offset, text_.LineLength(at.line));
  };
  // Line breaks count one cell each. With lines of 10, 5 and more cells, (0,3) to (2,1) gives 16 -
  // 3 + 2 = 15.
  return cell(to) - cell(from) + (to.line - from.line);
}

QString NfoView::SelectedText() const {
  if (!HasSelection()) return {};
  const TextPosition from = std::min(anchor_, cursor_);
  const TextPosition to = std::max(anchor_, cursor_);
  // Built in place (wide cells a slice of a line at a time), so that a long
  // selection costs its text and no copy of it.
  constexpr size_t kSlice = 1 << 16;
  QString text;
  // SelectionSize is used as an estimate: surrogate pairs and skipped tails make the text longer
  // or shorter.
  text.reserve(static_cast<qsizetype>(SelectionSize()));
  for (size_t line = from.line; line <= to.line; ++line) {
    const size_t length = text_.LineLength(line);
    const size_t start = std::min(line == from.line ? from.offset : 0, length);
    const size_t end = std::min(line == to.line ? to.offset : length, length);
    if (!text_.IsWide()) {
      // One UTF-16 unit a code page 437 cell, written straight into the text.
      const uint8_t* cells = text_.LineCells(line);
      for (size_t at = start; at < end; ++at) text += QChar(kCp437ToUnicode[cells[at]]);
    } else {
      // Slices of 65536 cells bound the size of each temporary u16string.
      for (size_t at = start; at < end; at += kSlice) {
        const std::u16string slice =
            text_.Characters(text_.lineStarts[line] + at, std::min(kSlice, end - at));
        text.append(QStringView(slice));
      }
    }
    // LF goes between lines but not after the last one, so the text matches SelectionSize's count.
    if (line != to.line) text += u'\n';
  }
  return text;
}

void NfoView::SelectAll() {
  anchor_ = {0, 0};
  // NfoText keeps at least one line, so this index is valid even for empty text.
  const size_t last = text_.LineCount() - 1;
  cursor_ = {last, text_.LineLength(last)};
  viewport()->update();
}

void NfoView::Copy() {
  if (!HasSelection()) return;
  // A selection over the limit is reported through CopyRefused, and the clipboard is left as it
  // was.
  if (SelectionSize() > kCopyLimit) {
    emit CopyRefused();
    return;
  }
  QGuiApplication::clipboard()->setText(SelectedText());
}
