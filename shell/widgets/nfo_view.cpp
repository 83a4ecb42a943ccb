/*
 * NfoView shows an NfoText as a grid of fixed cells. It scrolls, selects, searches, follows links
 * and blinks. rows_ splits the text's lines into screen rows at a column count, and both scroll
 * bars count in those rows and columns rather than pixels. Relayout rebuilds the cell painter and
 * the rows whenever the scale, font, wrapping or size changes, and then resets the scroll bar
 * ranges. paintEvent draws the visible rows into the offscreen image frame_ in device pixels,
 * marked with the selection, the search matches, the links and the blink phase. The selection runs
 * between anchor_ and cursor_, which are text positions and not rows, so it survives any relayout.
 */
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
#include <chrono>
#include <climits>
#include <cmath>

#include "blink_phase.h"
#include "cp437.h"
#include "text_picture.h"

NfoView::NfoView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::WheelFocus);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::IBeamCursor);
  // Moves without a button pressed show what a link opens.
  viewport()->setMouseTracking(true);
  // Kept as a callable that StepBlink asks for the time, so the blink phase comes from one
  // monotonic clock that the wall clock never moves.
  blinkClock_ = [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  // The timer polls four times per blink phase, with the nanoseconds turned into milliseconds, so
  // that a flip shows within a quarter phase. StepBlink repaints only on an actual flip.
  blinkTimer_.setInterval(static_cast<int>(kBlinkPhaseNanoseconds / 1000000 / 4));
  connect(&blinkTimer_, &QTimer::timeout, this, &NfoView::StepBlink);
  // Builds rows and scroll bar ranges for the empty text, so painting and hit tests have a
  // consistent layout before any text is set.
  Relayout(false);
}

void NfoView::SetBlinking(bool on) {
  blinking_ = on;
  UpdateBlinkTimer();
  viewport()->update();
}

void NfoView::UpdateBlinkTimer() {
  // The timer runs only while blinking is on and at least one cell blinks.
  const bool blinks = blinking_ && std::find(text_.blinkCells.begin(), text_.blinkCells.end(),
                                             true) != text_.blinkCells.end();
  if (blinks && !blinkTimer_.isActive()) {
    blinkTimer_.start();
  } else if (!blinks) {
    blinkTimer_.stop();
    // Resetting the phase here means blinking cells are drawn shown, never stuck hidden, once
    // blinking stops.
    blinkHidden_ = false;
  }
}

void NfoView::StepBlink() {
  const bool hidden = BlinkHidden(blinkClock_());
  // Most polls land inside the same phase, and these cost no repaint.
  if (hidden == blinkHidden_) return;
  blinkHidden_ = hidden;
  viewport()->update();
}

void NfoView::SetText(NfoText text) {
  text_ = std::move(text);
  anchor_ = cursor_ = TextPosition{};
  selecting_ = false;
  // The cached links belong to the old text's lines.
  lineLinks_.clear();
  Relayout(false);
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  currentMatch_ = {};
  UpdateBlinkTimer();
  viewport()->update();
  emit TextReplaced();
}

// Unlike SetText, ShowFrame keeps the scroll position and scrolls only as far as needed to show
// the line `follow`, clamped to the last line.
void NfoView::ShowFrame(NfoText text, size_t follow) {
  const size_t top = TopRow();
  const int left = horizontalScrollBar()->value();
  text_ = std::move(text);
  anchor_ = cursor_ = TextPosition{};
  selecting_ = false;
  lineLinks_.clear();
  currentMatch_ = {};
  Relayout(false);
  const size_t visible = VisibleRows();
  const size_t row = rows_.RowOf(text_, {std::min(follow, text_.LineCount() - 1), 0});
  // With top 10 and 20 rows visible, a followed line on row 35 gives shown = 35 + 1 - 20 = 16, so
  // it becomes the bottom row. A line on row 5 gives shown = 5, so it becomes the top row.
  size_t shown = top;
  if (row < shown) shown = row;
  if (row >= shown + visible) shown = row + 1 - visible;
  // Relayout(false) has just scrolled to the start, so the old position is put back here. The same
  // holds for the horizontal bar on the next line.
  verticalScrollBar()->setValue(static_cast<int>(std::min<size_t>(shown, INT_MAX)));
  horizontalScrollBar()->setValue(left);
  UpdateBlinkTimer();
  viewport()->update();
  emit TextReplaced();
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
  if (fullScreen_) {
    const int largest = LargestFullScreenScale();
    // A stored scale of 0 means the largest scale that fits. A positive one is capped by that
    // largest scale when the screen is narrower.
    return fullScreenScale_ > 0 ? std::min(fullScreenScale_, largest) : largest;
  }
  // Whole font pixels only: on a 1.5 screen the art stays at one device pixel
  // per font pixel rather than being smeared over one and a half.
  return std::max(1, static_cast<int>(std::floor(devicePixelRatioF() + 1e-6))) * zoom_;
}

void NfoView::SetFont(CellFont font) {
  if (font == font_) return;
  font_ = font;
  Relayout(true);
  viewport()->update();
}

void NfoView::SetZoom(int zoom) {
  zoom = std::max(1, zoom);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  Relayout(true);
  viewport()->update();
}

int NfoView::LargestFullScreenScale() const {
  // This is the largest whole scale at which kFullScreenColumns cells fit across the screen. For
  // example, 80 columns of 8-pixel cells on 1920 device pixels give 1920 / 640 = 3.
  return std::max(1, DeviceSize().width() / (kFullScreenColumns * CellFontWidth(font_)));
}

void NfoView::SetFullScreenScale(int scale) {
  scale = std::max(0, scale);
  if (scale == fullScreenScale_) return;
  fullScreenScale_ = scale;
  // While windowed, the scale is only stored and takes effect on entering full screen.
  if (!fullScreen_) return;
  Relayout(true);
  viewport()->update();
}

void NfoView::SetWholeRowsOnly(bool on) {
  if (on == wholeRowsOnly_) return;
  wholeRowsOnly_ = on;
  viewport()->update();
}

void NfoView::SetFullScreen(bool on) {
  if (on == fullScreen_) return;
  fullScreen_ = on;
  if (on) {
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  } else {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // This restores the windowed look set in the constructor. The horizontal bar is needed only
    // when lines are not wrapped.
    setHorizontalScrollBarPolicy(wordWrap_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  }
  Relayout(true);
  viewport()->update();
}

// Gives the logical widget size that shows columns by rows cells at `zoom`, using the same scale
// rule as Scale. The frame is counted on both sides, and so is the always-on vertical bar. For
// example, 80 eight-pixel cells at ratio 2 and zoom 1 make 1280 device pixels, which is 640
// logical pixels.
QSize NfoView::SizeForCells(int columns, int rows, int zoom) const {
  const qreal ratio = devicePixelRatioF();
  const int scale = std::max(1, static_cast<int>(std::floor(ratio + 1e-6))) * std::max(1, zoom);
  const auto logical = [ratio](int devicePixels) {
    return static_cast<int>(std::ceil(devicePixels / ratio - 1e-6));
  };
  const int frame = 2 * frameWidth();
  return {logical(columns * CellFontWidth(font_) * scale) + frame +
              verticalScrollBar()->sizeHint().width(),
          logical(rows * CellFontHeight(font_) * scale) + frame};
}

QRect NfoView::TextArea() const {
  const QSize size = DeviceSize();
  if (fullScreen_) {
    // In full screen the text is a centred block of whole cells, and the margins around it are
    // left to the background fill in paintEvent.
    const int width =
        static_cast<int>(wordWrap_ ? WrapColumns() : ViewColumns()) * cells_.CellWidth();
    const int height = static_cast<int>(VisibleRows()) * cells_.CellHeight();
    return {(size.width() - width) / 2, (size.height() - height) / 2, width, height};
  }
  // Only here can a partly shown last row be drawn. Otherwise the height is cut down to whole
  // rows.
  if (zoom_ == 1 && font_ == CellFont::kPixel && !wholeRowsOnly_) return {QPoint(0, 0), size};
  return {0, 0, size.width(), static_cast<int>(VisibleRows()) * cells_.CellHeight()};
}

// Turns a logical widget point into device pixels relative to the text area, so full-screen
// margins give negative or out-of-range values.
QPointF NfoView::TextPoint(QPoint point) const {
  const qreal ratio = devicePixelRatioF();
  const QPoint origin = TextArea().topLeft();
  return {point.x() * ratio - origin.x(), point.y() * ratio - origin.y()};
}

size_t NfoView::ViewColumns() const {
  // Counts only whole cells across, with at least one so that a very narrow view still lays out.
  const size_t fit = static_cast<size_t>(std::max(1, DeviceSize().width() / cells_.CellWidth()));
  if (!fullScreen_) return fit;
  // An 80-column file sits in the middle of the screen; wider text takes
  // what fits.
  return std::min(fit, std::max<size_t>(kFullScreenColumns, text_.WidestLine()));
}

size_t NfoView::WrapColumns() const {
  const size_t view = ViewColumns();
  // An empty text has nothing to wrap: the view's columns.
  const size_t own = text_.WidestLine() > 0 ? DefaultPictureColumns(text_) : 0;
  // Wrapping uses the column count DefaultPictureColumns gives for the text, but never more than
  // the view shows.
  return own > 0 ? std::min(view, own) : view;
}

QSize NfoView::DeviceSize() const {
  const qreal ratio = devicePixelRatioF();
  // The epsilon keeps an exact product from rounding up. For example, a width of 101 at ratio 1.5
  // gives 151.5, which becomes 152.
  return {static_cast<int>(std::ceil(viewport()->width() * ratio - 1e-6)),
          static_cast<int>(std::ceil(viewport()->height() * ratio - 1e-6))};
}

void NfoView::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  if (!fullScreen_) {
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  }
  horizontalScrollBar()->setValue(0);
  Relayout(true);
  viewport()->update();
}

size_t NfoView::LeftColumn() const {
  // Wrapped rows never exceed the view width, so no horizontal offset applies to them.
  return wordWrap_ ? 0 : static_cast<size_t>(horizontalScrollBar()->value());
}

size_t NfoView::TopRow() const { return static_cast<size_t>(verticalScrollBar()->value()); }

size_t NfoView::VisibleRows() const {
  // At least one row, even when the viewport is shorter than a cell.
  return static_cast<size_t>(std::max(1, DeviceSize().height() / cells_.Masks().Height()));
}

void NfoView::Relayout(bool keepTop) {
  // The painter is rebuilt only when the scale or the font changed, which are what it is made
  // from.
  if (Scale() != cells_.Scale() || font_ != cells_.Font()) cells_ = CellPainter(Scale(), font_);
  // Unwrapped, a row is as wide as the widest line, so that no line wraps.
  const size_t columns = wordWrap_ ? WrapColumns() : std::max<size_t>(1, text_.WidestLine());
  if (columns != rows_.Columns() || !keepTop) {
    TextPosition top;
    // With keepTop, the text position of the current top row is found before the rebuild, and its
    // new row is scrolled to afterwards. A change of wrap width thus keeps the same text at the
    // top. Without keepTop, `top` stays {0,0} and the view returns to the start.
    if (keepTop && rows_.RowCount() > TopRow()) {
      const ScreenRow row = rows_.RowAt(text_, TopRow());
      top = {row.line, row.offset};
    }
    rows_.Build(text_, columns);
    UpdateScrollBar();
    verticalScrollBar()->setValue(
        static_cast<int>(std::min<size_t>(rows_.RowOf(text_, top), INT_MAX)));
  } else {
    // When the column count is unchanged, as after a resize that keeps the cells across, the rows
    // stay valid and only the ranges change.
    UpdateScrollBar();
  }
}

void NfoView::UpdateScrollBar() {
  const size_t visible = VisibleRows();
  // The range ends where the last row sits at the bottom. For example, 100 rows with 30 visible
  // give the range 0..70.
  const size_t last = rows_.RowCount() > visible ? rows_.RowCount() - visible : 0;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, static_cast<int>(std::min<size_t>(last, INT_MAX)));
  bar->setPageStep(static_cast<int>(visible));
  bar->setSingleStep(1);
  const size_t viewColumns = ViewColumns();
  // Unwrapped rows are as wide as the widest line. Wrapped text leaves the horizontal range empty.
  const size_t widest = wordWrap_ ? 0 : rows_.Columns();
  QScrollBar* across = horizontalScrollBar();
  across->setRange(0, static_cast<int>(std::min<size_t>(
                          widest > viewColumns ? widest - viewColumns : 0, INT_MAX)));
  across->setPageStep(static_cast<int>(viewColumns));
  across->setSingleStep(1);
}

void NfoView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Rows visible, columns in view and the wrap width all depend on the viewport size.
  Relayout(true);
}

// Nothing is scrolled in pixels: paintEvent reads both bars and redraws from scratch.
void NfoView::scrollContentsBy(int, int) { viewport()->update(); }

void NfoView::SetSearchHighlight(TextFinder finder) {
  finder_ = std::move(finder);
  viewport()->update();
}

void NfoView::ClearSearch() {
  finder_ = TextFinder();
  currentMatch_ = {};
  viewport()->update();
}

TextPosition NfoView::SearchStart() const {
  // The next search goes on from the current match. Without one it starts from the first text
  // position on the top row.
  if (currentMatch_.from < currentMatch_.to) return currentMatch_.from;
  const ScreenRow top = rows_.RowAt(text_, std::min(TopRow(), rows_.RowCount() - 1));
  return {top.line, top.offset};
}

void NfoView::SetCurrentMatch(const TextRange& match) {
  currentMatch_ = match;
  // An empty range only clears the current mark and moves nothing.
  if (!(match.from < match.to)) {
    viewport()->update();
    return;
  }
  // Brought into view: on the middle row when it is off screen.
  const size_t row = rows_.RowOf(text_, match.from);
  const size_t visible = VisibleRows();
  if (row < TopRow() || row >= TopRow() + visible) {
    // For example, a match on row 100 with 30 rows visible sets the top to 85.
    verticalScrollBar()->setValue(
        static_cast<int>(std::min<size_t>(row > visible / 2 ? row - visible / 2 : 0, INT_MAX)));
  }
  if (!wordWrap_) {
    const size_t columns = ViewColumns();
    if (match.from.offset < LeftColumn() || match.to.offset > LeftColumn() + columns) {
      // Unwrapped, each line is one row, so line offsets are columns. The match is placed a
      // quarter of a view in from the left edge: offset 200 with 80 columns gives left column 180.
      horizontalScrollBar()->setValue(static_cast<int>(std::min<size_t>(
          match.from.offset > columns / 4 ? match.from.offset - columns / 4 : 0, INT_MAX)));
    }
  }
  viewport()->update();
}

// The matches on the rows shown, in text order: only those are looked for,
// so a search in a huge file costs no more to draw than one in a small file.
std::vector<TextRange> NfoView::VisibleMatches() const {
  std::vector<TextRange> matches;
  if (finder_.Empty()) return matches;
  // One extra column and, below, one extra row cover the partly shown cell and row.
  const size_t columns = ViewColumns() + 1;
  const size_t last = std::min(rows_.RowCount(), TopRow() + VisibleRows() + 1);
  for (size_t index = TopRow(); index < last; ++index) {
    const ScreenRow row = rows_.RowAt(text_, index);
    const size_t from = row.offset + std::min(LeftColumn(), row.length);
    const size_t to = row.offset + std::min(LeftColumn() + columns, row.length);
    // A match that starts on an earlier row of the line and reaches this one
    // is found from there; one found already for the row above is not added
    // twice.
    const size_t reach = finder_.NeedleCells();
    for (const TextRange& match :
         finder_.MatchesInLine(text_, row.line, from > reach ? from - reach : 0, to)) {
      if (match.to.offset <= from) continue;
      if (!matches.empty() && !(matches.back().from < match.from)) continue;
      matches.push_back(match);
    }
  }
  return matches;
}

void NfoView::paintEvent(QPaintEvent*) {
  // A move to a screen with another pixel ratio changes the scale with no resize event, so the
  // layout is caught up here.
  if (Scale() != cells_.Scale()) Relayout(true);
  const QRect area = TextArea();
  const QSize size = area.size().expandedTo(QSize(1, 1));
  // The image is reused from paint to paint and made anew only on a size change. It is at least
  // 1×1, because the text area can be empty.
  if (frame_.size() != size) frame_ = QImage(size, QImage::Format_RGB32);
  // With the device ratio set, drawImage at logical coordinates lays one image pixel on each
  // device pixel.
  frame_.setDevicePixelRatio(devicePixelRatioF());
  RowMarks marks;
  // The anchor may lie after the cursor when dragging upwards, so the range is ordered here.
  marks.selection = {std::min(anchor_, cursor_), std::max(anchor_, cursor_)};
  marks.current = currentMatch_;
  marks.highlights = VisibleMatches();
  marks.blinkHidden = BlinkPhaseHidden();
  cells_.DrawRows(
      frame_, text_, rows_, TopRow(), LeftColumn(), foreground_.rgb(), background_.rgb(),
      [this](size_t line) -> const std::vector<LinkSpan>& { return LinksOfLine(line); }, marks);
  QPainter painter(viewport());
  // The viewport is opaque, so any strip outside the text area must be filled here or it would
  // show stale pixels.
  if (area.size() != DeviceSize()) painter.fillRect(viewport()->rect(), background_);
  painter.drawImage(QPointF(area.topLeft()) / devicePixelRatioF(), frame_);
}

TextPosition NfoView::PositionAt(QPoint point) const {
  const QPointF device = TextPoint(point);
  // Rows above the text area give {0,0}, and rows past the last one give the end of the last row.
  // This keeps dragging outside the view meaningful.
  const double deviceY = std::floor(device.y() / cells_.Masks().Height());
  const double row = static_cast<double>(TopRow()) + deviceY;
  const size_t lastRow = rows_.RowCount() - 1;
  if (row < 0) return {0, 0};
  if (row > static_cast<double>(lastRow)) {
    const ScreenRow last = rows_.RowAt(text_, lastRow);
    return {last.line, last.offset + last.length};
  }
  const ScreenRow screenRow = rows_.RowAt(text_, static_cast<size_t>(row));
  // Adding half a cell rounds to the nearest cell boundary, so a click in a cell's right half
  // lands after that cell. With 8-pixel cells, x = 13 gives floor(21 / 8) = 2.
  const double column =
      std::floor((device.x() + cells_.Masks().Width() / 2.0) / cells_.Masks().Width()) +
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
    found = lineLinks_.emplace(line, FindLinksInLine(text_, line)).first;
  }
  return found->second;
}

QString NfoView::LinkAt(QPoint point) const {
  const QPointF device = TextPoint(point);
  // Negative coordinates are rejected before the size_t casts below, which would otherwise wrap
  // them to huge values.
  if (device.x() < 0 || device.y() < 0) return {};
  const size_t row = TopRow() + static_cast<size_t>(device.y() / cells_.Masks().Height());
  if (row >= rows_.RowCount()) return {};
  const ScreenRow screenRow = rows_.RowAt(text_, row);
  // Unlike PositionAt, this truncates, because a link is hit by the cell under the pointer and not
  // by the nearest boundary.
  const size_t column = LeftColumn() + static_cast<size_t>(device.x() / cells_.Masks().Width());
  if (column >= screenRow.length) return {};
  const size_t offset = screenRow.offset + column;
  for (const LinkSpan& link : LinksOfLine(screenRow.line)) {
    if (offset >= link.offset && offset < link.offset + link.length) {
      return QString::fromStdString(link.target);
    }
  }
  return {};
}

void NfoView::OpenLink(const QString& target) {
  // Only the schemes links are made of, handed over as one URL: the desktop's
  // handler gets it as a single argument, never through a shell.
  if (!IsOpenableLink(target.toStdString())) return;
  const QUrl url(target, QUrl::TolerantMode);
  if (!url.isValid()) {
    emit LinkNotOpened(QStringLiteral("Link not opened: it is no valid address"));
    return;
  }
  // The limit applies to the encoded form, as handed to the program. The size is rounded up to
  // whole KB: 200000 bytes give (200000 + 1023) / 1024 = 196.
  const qsizetype length = url.toEncoded().size();
  if (length > kLinkLimit) {
    emit LinkNotOpened(QStringLiteral("Link not opened: it is %1 KB long, over the 128 KB a "
                                      "program can be handed")
                           .arg((length + 1023) / 1024));
    return;
  }
  if (!QDesktopServices::openUrl(url)) {
    emit LinkNotOpened(QStringLiteral("Link not opened: no program of the desktop opened it"));
  }
}

void NfoView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The link under the press is kept so that the release can open it only if it lands on the same
  // link.
  pressedLink_ = LinkAt(event->position().toPoint());
  const TextPosition position = PositionAt(event->position().toPoint());
  // Shift keeps the old anchor, so the click extends the selection instead of starting a new one.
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
  // The selection goes to the system's selection clipboard only where one exists, and only within
  // the copy limit.
  if (HasSelection() && SelectionSize() <= kCopyLimit && clipboard->supportsSelection()) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
  // A click that selected nothing, pressed and released on the same link,
  // opens it; a drag from a link selects text as anywhere else.
  const QString link = LinkAt(event->position().toPoint());
  // HasSelection() is false for a plain click, which tells a click apart from a drag.
  if (!HasSelection() && !link.isEmpty() && link == pressedLink_) OpenLink(link);
  pressedLink_.clear();
}

void NfoView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // The link is looked up at the menu's own position, so a menu opened from the keyboard finds
  // whatever link lies there.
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
    // Keys not handled here go to the scroll area unaccepted.
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
}

size_t NfoView::SelectionSize() const {
  const TextPosition from = std::min(anchor_, cursor_);
  const TextPosition to = std::max(anchor_, cursor_);
  // A position becomes a flat cell index, with its offset clamped to the line's length.
  const auto cell = [this](TextPosition at) {
    return text_.lineStarts[at.line] + std::min(at.offset, text_.LineLength(at.line));
  };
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
  // The size in cells equals the UTF-16 units of the narrow case, so one reservation usually
  // suffices.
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
      // Wide text is fetched in slices of at most 65536 cells, so the temporary string never grows
      // with the selection.
      for (size_t at = start; at < end; at += kSlice) {
        const std::u16string slice =
            text_.Characters(text_.lineStarts[line] + at, std::min(kSlice, end - at));
        text.append(QStringView(slice));
      }
    }
    // Newlines go between lines only, never after the last one.
    if (line != to.line) text += u'\n';
  }
  return text;
}

void NfoView::SelectAll() {
  anchor_ = {0, 0};
  // The cursor is placed at the end of the last line, so the final line is included whole.
  const size_t last = text_.LineCount() - 1;
  cursor_ = {last, text_.LineLength(last)};
  viewport()->update();
}

void NfoView::Copy() {
  if (!HasSelection()) return;
  // An oversized selection is refused through a signal rather than copied, so that whoever
  // connects to CopyRefused can tell the user.
  if (SelectionSize() > kCopyLimit) {
    emit CopyRefused();
    return;
  }
  QGuiApplication::clipboard()->setText(SelectedText());
}
