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
#include <string_view>

#include "fallback_glyphs.h"
#include "glyph_masks.h"
#include "nfo_text.h"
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
  const NfoText& Text() const { return text_; }

  QColor BackgroundColor() const { return background_; }
  void SetBackgroundColor(const QColor& color);
  QColor TextColor() const { return foreground_; }
  void SetTextColor(const QColor& color);

  // The layout at the present width and screen scale.
  const WrappedRows& Rows() const { return rows_; }
  size_t TopRow() const;
  // Whole rows that fit in the view.
  size_t VisibleRows() const;
  // Device pixels per pixel of the font.
  int Scale() const;

  // The most cells (a line break counts as one) that Copy puts on the
  // clipboard: as text they take two bytes each, 256 MB in all.
  static constexpr size_t kCopyLimit = size_t{128} << 20;

  bool HasSelection() const { return anchor_ != cursor_; }
  // The cells selected, a line break counting as one.
  size_t SelectionSize() const;
  QString SelectedText() const;
  void SelectAll();
  // Puts the selected text on the clipboard, as Unicode with LF line ends;
  // a selection over kCopyLimit is not copied, and CopyRefused says so.
  void Copy();

 signals:
  void CopyRefused();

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
  // Redraws the glyphs when the screen scale changed and lays the rows out
  // again when the number of columns changed, keeping the top line in view.
  void Relayout(bool keepTop);
  void UpdateScrollBar();
  TextPosition PositionAt(QPoint point) const;
  // Draws `width` x masks_.Height() device pixels of `mask` at (x, y).
  void DrawMask(int x, int y, const uint8_t* mask, int width, QRgb ink, QRgb paper);

  QByteArray fontData_;
  GlyphMasks masks_;
  FallbackGlyphs fallback_;
  NfoText text_;
  WrappedRows rows_;
  QColor background_{Qt::black};
  QColor foreground_{Qt::white};
  TextPosition anchor_;
  TextPosition cursor_;
  bool selecting_ = false;
  QImage frame_;
};
