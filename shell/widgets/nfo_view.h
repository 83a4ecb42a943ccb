// The read-only text view of the main window: the lines of an information
// file drawn in cells of the embedded pixel font (characters beyond code page
// 437 from fallback fonts, in the same cells), in the user's colours or the
// file's ANSI colours, wrapped at the view's width, with a vertical scroll bar. The text can be
// selected with the mouse (or Ctrl+A) and copied (Ctrl+C or the context menu) but not edited.
//
// The view draws every cell itself from glyph masks instead of handing the text
// to a text layout engine: cells land on exact whole-pixel positions, box
// drawing characters of neighbouring cells join, and a file of tens of
// megabytes (or one with a single endless line) is shown at once.
#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cell_painter.h"
#include "link_detection.h"
#include "nfo_decoder.h"
#include "text_search.h"
#include "wrapped_rows.h"

class NfoView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit NfoView(QWidget* parent = nullptr);

  // Replaces all text, scrolls to the top and drops the selection.
  void SetText(NfoText text);
  // Replaces all text with `bytes`, their encoding found as DecodeNfo does.
  void SetText(std::string_view bytes) { SetText(DecodeNfo(bytes)); }
  void Clear() { SetText(NfoText{}); }
  // Replaces all text with a frame of art playing, as SetText does, but
  // keeps the view where it was unless line `follow` (where the art's cursor
  // is) lies outside it: then the view moves just far enough to show it.
  void ShowFrame(NfoText text, size_t follow);
  const NfoText& Text() const { return text_; }

  QColor BackgroundColor() const { return background_; }
  void SetBackgroundColor(const QColor& color);
  QColor TextColor() const { return foreground_; }
  void SetTextColor(const QColor& color);

  // On (the default), lines wrap at the view's width; off, each line takes
  // one row and a horizontal scroll bar shows the rest.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  // The first column shown while lines do not wrap.
  size_t LeftColumn() const;

  // The link under `point` (viewport coordinates): what clicking there
  // opens, empty where there is no link.
  QString LinkAt(QPoint point) const;

  // Search marks: every match of `finder` on screen is highlighted, and the
  // current match is drawn in the selection colours and scrolled into view.
  void SetSearchHighlight(TextFinder finder);
  void SetCurrentMatch(const TextRange& match);
  void ClearSearch();
  const TextRange& CurrentMatch() const { return currentMatch_; }
  // Where the next search starts: the current match, else the top row shown.
  TextPosition SearchStart() const;

  // On (the default), the cells of ANSI art that blink (NfoText::blinkCells)
  // blink about twice a second, as on VGA (see BlinkHidden); off, they are
  // drawn steadily, as pictures draw them.
  bool Blinking() const { return blinking_; }
  void SetBlinking(bool on);
  // Blinking cells are hidden now.
  bool BlinkPhaseHidden() const { return blinking_ && blinkHidden_; }
  // Where the blink's time comes from, in nanoseconds: a steady clock unless
  // a test gives its own.
  void SetBlinkClock(std::function<int64_t()> clock) { blinkClock_ = std::move(clock); }
  // The blink timer's step: the phase at the clock's time.
  void StepBlink();

  // The face the cells are drawn in; Vorn Pixel at first.
  CellFont Font() const { return font_; }
  void SetFont(CellFont font);
  // Whole-pixel magnification on top of the screen's own (1, the default,
  // draws one screen pixel per font pixel).
  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);
  // Full screen: no frame and no scroll bars; the text, at the full-screen
  // scale, is centred on the background colour in as many whole rows as fit.
  bool FullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on);
  static constexpr int kFullScreenColumns = 80;
  // The largest whole scale at which kFullScreenColumns columns fit the
  // view's width, at least 1.
  int LargestFullScreenScale() const;
  // The scale asked for in full screen, 0 (the default) for the largest;
  // a scale beyond the largest gives the largest.
  int FullScreenScale() const { return fullScreenScale_; }
  void SetFullScreenScale(int scale);
  // On, the view draws whole rows only, even in the specified window
  // (Vorn Pixel at zoom 1), whose lowest row is otherwise cut; for a window
  // the user sizes.
  void SetWholeRowsOnly(bool on);
  // The size the view takes to show `columns` x `rows` whole cells in the
  // present font at `zoom`, frame and scroll bar included.
  QSize SizeForCells(int columns, int rows, int zoom) const;

  // The layout at the present width and screen scale.
  const WrappedRows& Rows() const { return rows_; }
  size_t TopRow() const;
  // Whole rows that fit in the view, at least one.
  size_t VisibleRows() const;
  // Whole columns that fit in the view.
  size_t ViewColumns() const;
  // Columns the rows are laid out in while lines wrap: the view's, but a
  // text without line ends and ANSI art wrap at their SAUCE width or 80
  // columns, as their exported picture does, when that is narrower.
  size_t WrapColumns() const;
  // Device pixels per pixel of the font.
  int Scale() const;
  // Where the text is drawn in the viewport, in device pixels. Whole rows
  // only, except in the specified window (Vorn Pixel at zoom 1, unless
  // SetWholeRowsOnly), whose height is not a whole number of rows: there
  // the lowest row is cut.
  QRect TextArea() const;

  // The most cells (a line break counts as one) that Copy puts on the
  // clipboard: as text they take two bytes each, 256 MB in all.
  static constexpr size_t kCopyLimit = size_t{128} << 20;
  // The longest link handed to the desktop's handler: a program is given at
  // most 128 KiB in one argument, its end included.
  static constexpr qsizetype kLinkLimit = (qsizetype{128} << 10) - 1;

  bool HasSelection() const { return anchor_ != cursor_; }
  // The cells selected, a line break counting as one.
  size_t SelectionSize() const;
  QString SelectedText() const;
  void SelectAll();
  // Puts the selected text on the clipboard, as Unicode with LF line ends;
  // a selection over kCopyLimit is not copied, and CopyRefused says so.
  void Copy();

 signals:
  // Copy refused a selection over the copy limit.
  void CopyRefused();
  // SetText replaced the text: positions in the old one mean nothing now.
  void TextReplaced();
  // A link clicked could not be opened; `reason` says why, in one line.
  void LinkNotOpened(const QString& reason);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // Size of the viewport in device pixels.
  QSize DeviceSize() const;
  // A point of the viewport in device pixels from the text area's corner.
  QPointF TextPoint(QPoint point) const;
  // Redraws the glyphs when the screen scale changed and lays the rows out
  // again when the number of columns changed, keeping the top line in view.
  void Relayout(bool keepTop);
  void UpdateScrollBar();
  TextPosition PositionAt(QPoint point) const;
  std::vector<TextRange> VisibleMatches() const;
  // The links of a line, found once and kept while the text stays.
  const std::vector<LinkSpan>& LinksOfLine(size_t line) const;
  // Opens `target` with the desktop's handler, if it is a web or mail link;
  // says so through LinkNotOpened when it cannot.
  void OpenLink(const QString& target);

  CellPainter cells_;
  NfoText text_;
  WrappedRows rows_;
  QColor background_{Qt::black};
  QColor foreground_{Qt::white};
  TextPosition anchor_;
  TextPosition cursor_;
  bool selecting_ = false;
  bool wordWrap_ = true;
  CellFont font_ = CellFont::kPixel;
  int zoom_ = 1;
  bool fullScreen_ = false;
  int fullScreenScale_ = 0;
  bool wholeRowsOnly_ = false;
  // The link under the mouse when the left button went down.
  QString pressedLink_;
  mutable std::unordered_map<size_t, std::vector<LinkSpan>> lineLinks_;
  TextFinder finder_;
  TextRange currentMatch_;
  QImage frame_;
  // Blink: on, the phase, and the timer that turns it while the text has
  // blinking cells.
  void UpdateBlinkTimer();
  bool blinking_ = true;
  bool blinkHidden_ = false;
  QTimer blinkTimer_;
  std::function<int64_t()> blinkClock_;
};
