#include "nfo_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cmath>

NfoView::NfoView(QWidget* parent)
    : QAbstractScrollArea(parent), fontData_(EmbeddedFontData()), masks_(fontData_, 1) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::WheelFocus);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::IBeamCursor);
  // Moves without a button pressed show what a link opens.
  viewport()->setMouseTracking(true);
  Relayout(false);
}

void NfoView::SetText(NfoText text) {
  text_ = std::move(text);
  anchor_ = cursor_ = TextPosition{};
  selecting_ = false;
  lineLinks_.clear();
  Relayout(false);
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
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
  return {static_cast<int>(std::ceil(viewport()->width() * ratio - 1e-6)),
          static_cast<int>(std::ceil(viewport()->height() * ratio - 1e-6))};
}

void NfoView::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  horizontalScrollBar()->setValue(0);
  Relayout(true);
  viewport()->update();
}

size_t NfoView::LeftColumn() const {
  return wordWrap_ ? 0 : static_cast<size_t>(horizontalScrollBar()->value());
}

size_t NfoView::TopRow() const { return static_cast<size_t>(verticalScrollBar()->value()); }

size_t NfoView::VisibleRows() const {
  return static_cast<size_t>(std::max(1, DeviceSize().height() / masks_.Height()));
}

void NfoView::Relayout(bool keepTop) {
  if (Scale() != masks_.Scale()) {
    masks_ = GlyphMasks(fontData_, Scale());
    fallback_ = FallbackGlyphs(Scale());
  }
  const size_t viewColumns =
      static_cast<size_t>(std::max(1, DeviceSize().width() / masks_.Width()));
  // Unwrapped, a row is as wide as the widest line, so that no line wraps.
  const size_t columns = wordWrap_ ? viewColumns : std::max<size_t>(1, text_.WidestLine());
  if (columns != rows_.Columns() || !keepTop) {
    TextPosition top;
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
  const size_t last = rows_.RowCount() > visible ? rows_.RowCount() - visible : 0;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, static_cast<int>(std::min<size_t>(last, INT_MAX)));
  bar->setPageStep(static_cast<int>(visible));
  bar->setSingleStep(1);
  const size_t viewColumns =
      static_cast<size_t>(std::max(1, DeviceSize().width() / masks_.Width()));
  const size_t widest = wordWrap_ ? 0 : rows_.Columns();
  QScrollBar* across = horizontalScrollBar();
  across->setRange(0, static_cast<int>(std::min<size_t>(
                          widest > viewColumns ? widest - viewColumns : 0, INT_MAX)));
  across->setPageStep(static_cast<int>(viewColumns));
  across->setSingleStep(1);
}

void NfoView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout(true);
}

void NfoView::scrollContentsBy(int, int) { viewport()->update(); }

void NfoView::DrawMask(int x, int y, const uint8_t* mask, int width, QRgb ink, QRgb paper) {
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
  return colour == kDefaultColour ? user : kTextModeColours[colour & 15];
}

}  // namespace

void NfoView::paintEvent(QPaintEvent*) {
  if (Scale() != masks_.Scale()) Relayout(true);
  const QSize size = DeviceSize();
  if (frame_.size() != size) frame_ = QImage(size, QImage::Format_RGB32);
  frame_.setDevicePixelRatio(devicePixelRatioF());
  frame_.fill(background_);

  const TextPosition from = std::min(anchor_, cursor_);
  const TextPosition to = std::max(anchor_, cursor_);
  const QRgb foreground = foreground_.rgb();
  const QRgb background = background_.rgb();
  const int cellWidth = masks_.Width();
  const int cellHeight = masks_.Height();
  const size_t first = TopRow();
  const size_t left = LeftColumn();
  const size_t shownColumns = static_cast<size_t>(size.width() / cellWidth + 1);
  // The lowest font pixel row of a cell, where links are underlined.
  const int underline = cellHeight - masks_.Scale();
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
    const size_t lineCell = text_.lineStarts[row.line] + row.offset;
    const std::vector<LinkSpan>& links = LinksOfLine(row.line);
    auto link = links.begin();
    const size_t end = std::min(row.length, left + shownColumns);
    for (size_t column = left; column < end; ++column) {
      while (link != links.end() && link->offset + link->length <= row.offset + column) ++link;
      const bool linked = link != links.end() && link->offset <= row.offset + column;
      const bool selected = column >= selectedFrom && column < selectedTo;
      const Cell cell = text_.CellAt(lineCell + column);
      if (cell == kWideTail) continue;  // drawn with the cell before it
      const CellColours colours = text_.ColoursAt(lineCell + column);
      QRgb ink = ColourOf(Foreground(colours), foreground);
      QRgb paper = ColourOf(Background(colours), background);
      if (selected) std::swap(ink, paper);
      const int x = (static_cast<int>(column) - static_cast<int>(left)) * cellWidth;
      int cells = 1;
      if (!IsUnicodeCell(cell)) {
        if (paper != background || !masks_.IsBlank(static_cast<uint8_t>(cell))) {
          DrawMask(x, y, masks_.Glyph(static_cast<uint8_t>(cell)), cellWidth, ink, paper);
        }
      } else {
        const size_t next = lineCell + column + 1;
        cells = next < text_.CellCount() && text_.CellAt(next) == kWideTail ? 2 : 1;
        DrawMask(x, y, fallback_.Glyph(CellCharacter(cell), cells), cells * cellWidth, ink, paper);
      }
      if (linked) {
        for (int line = y + underline; line < std::min(y + cellHeight, size.height()); ++line) {
          QRgb* pixel = reinterpret_cast<QRgb*>(frame_.scanLine(line));
          std::fill(pixel + x, pixel + std::min(x + cells * cellWidth, size.width()), ink);
        }
      }
    }
    // A selected line break shows as one selected cell after the line's end.
    const bool lastRowOfLine = row.offset + row.length == text_.LineLength(row.line);
    const int breakX = (static_cast<int>(row.length) - static_cast<int>(left)) * cellWidth;
    if (HasSelection() && lastRowOfLine && row.line >= from.line && row.line < to.line &&
        breakX >= 0 && breakX + cellWidth <= size.width()) {
      DrawMask(breakX, y, masks_.Glyph(' '), cellWidth, background, foreground);
    }
  }
  QPainter painter(viewport());
  painter.drawImage(QPoint(0, 0), frame_);
}

TextPosition NfoView::PositionAt(QPoint point) const {
  const qreal ratio = devicePixelRatioF();
  const double deviceY = std::floor(point.y() * ratio / masks_.Height());
  const double row = static_cast<double>(TopRow()) + deviceY;
  const size_t lastRow = rows_.RowCount() - 1;
  if (row < 0) return {0, 0};
  if (row > static_cast<double>(lastRow)) {
    const ScreenRow last = rows_.RowAt(text_, lastRow);
    return {last.line, last.offset + last.length};
  }
  const ScreenRow screenRow = rows_.RowAt(text_, static_cast<size_t>(row));
  const double column = std::floor((point.x() * ratio + masks_.Width() / 2.0) / masks_.Width()) +
                        static_cast<double>(LeftColumn());
  const size_t cells =
      static_cast<size_t>(std::clamp(column, 0.0, static_cast<double>(screenRow.length)));
  return {screenRow.line, screenRow.offset + cells};
}

const std::vector<LinkSpan>& NfoView::LinksOfLine(size_t line) const {
  // Kept for the lines drawn lately; a long scroll through a big file starts
  // the store afresh rather than letting it grow.
  if (lineLinks_.size() > 4096) lineLinks_.clear();
  auto found = lineLinks_.find(line);
  if (found == lineLinks_.end()) {
    found =
        lineLinks_
            .emplace(line,
                     FindLinks(text_.Characters(text_.lineStarts[line], text_.LineLength(line))))
            .first;
  }
  return found->second;
}

QString NfoView::LinkAt(QPoint point) const {
  const qreal ratio = devicePixelRatioF();
  if (point.x() < 0 || point.y() < 0) return {};
  const size_t row = TopRow() + static_cast<size_t>(point.y() * ratio / masks_.Height());
  if (row >= rows_.RowCount()) return {};
  const ScreenRow screenRow = rows_.RowAt(text_, row);
  const size_t column = LeftColumn() + static_cast<size_t>(point.x() * ratio / masks_.Width());
  if (column >= screenRow.length) return {};
  const size_t offset = screenRow.offset + column;
  for (const LinkSpan& link : LinksOfLine(screenRow.line)) {
    if (offset >= link.offset && offset < link.offset + link.length) {
      return QString::fromStdString(link.target);
    }
  }
  return {};
}

void NfoView::OpenLink(const QString& target) const {
  // Only the schemes links are made of, handed over as one URL: the desktop's
  // handler gets it as a single argument, never through a shell.
  if (!IsOpenableLink(target.toStdString())) return;
  const QUrl url(target, QUrl::TolerantMode);
  if (url.isValid()) QDesktopServices::openUrl(url);
}

void NfoView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressedLink_ = LinkAt(event->position().toPoint());
  const TextPosition position = PositionAt(event->position().toPoint());
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = position;
  cursor_ = position;
  selecting_ = true;
  viewport()->update();
}

void NfoView::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) {
    // Over a link: a pointing hand, and the link's target in a tip.
    const QString link = LinkAt(event->position().toPoint());
    viewport()->setCursor(link.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    if (link.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(event->globalPosition().toPoint(), link, viewport());
    }
    return;
  }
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
  if (HasSelection() && clipboard->supportsSelection()) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
  // A click that selected nothing, pressed and released on the same link,
  // opens it; a drag from a link selects text as anywhere else.
  const QString link = LinkAt(event->position().toPoint());
  if (!HasSelection() && !link.isEmpty() && link == pressedLink_) OpenLink(link);
  pressedLink_.clear();
}

void NfoView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const QString link = LinkAt(viewport()->mapFromGlobal(event->globalPos()));
  if (!link.isEmpty()) {
    menu.addAction(tr("Copy Link Address"), this,
                   [link] { QGuiApplication::clipboard()->setText(link); });
    menu.addSeparator();
  }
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
  } else if (event->key() == Qt::Key_Left && !wordWrap_) {
    horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  } else if (event->key() == Qt::Key_Right && !wordWrap_) {
    horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  } else if (event->key() == Qt::Key_Home) {
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
  } else if (event->key() == Qt::Key_End) {
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
  } else {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
}

QString NfoView::SelectedText() const {
  if (!HasSelection()) return {};
  const TextPosition from = std::min(anchor_, cursor_);
  const TextPosition to = std::max(anchor_, cursor_);
  std::u16string text;
  for (size_t line = from.line; line <= to.line; ++line) {
    const size_t length = text_.LineLength(line);
    const size_t start = std::min(line == from.line ? from.offset : 0, length);
    const size_t end = std::min(line == to.line ? to.offset : length, length);
    if (end > start) text += text_.Characters(text_.lineStarts[line] + start, end - start);
    if (line != to.line) text += u'\n';
  }
  return QString::fromStdU16String(text);
}

void NfoView::SelectAll() {
  anchor_ = {0, 0};
  const size_t last = text_.LineCount() - 1;
  cursor_ = {last, text_.LineLength(last)};
  viewport()->update();
}

void NfoView::Copy() const {
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}
