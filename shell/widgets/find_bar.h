// The find bar: a line for the text to find and a note that says when there
// is no match, shown over the status line. The search runs in slices from the
// event loop, so a huge file never holds the window up for long.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "nfo_view.h"
#include "text_search.h"

inline constexpr char kNotFoundText[] = "Not found";

class FindBar : public QWidget {
  Q_OBJECT

 public:
  // Cells searched in one slice: a few milliseconds of work.
  static constexpr size_t kSliceCells = size_t{1} << 20;

  FindBar(NfoView& view, QWidget* parent);

  // Shows the bar with the text to find selected, ready to type over.
  void Open();
  // Hides the bar and its marks; the keyboard goes back to the view.
  void Close();
  // The match after (or before) the current one, wrapping around the text.
  void FindNext() { Find(true, true); }
  void FindPrevious() { Find(false, true); }

  QLineEdit Edit{this};
  QLabel Note{this};  // "Not found" after a search without a match

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Starts a search from the current match (`skip` passes over it) or, with
  // none, from the top row shown.
  void Find(bool forward, bool skip);
  void Step();

  QLabel label_{tr("Find:"), this};
  QHBoxLayout layout_{this};
  NfoView& view_;
  std::optional<TextSearch> search_;
  QTimer slices_;
};
