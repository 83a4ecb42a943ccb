/*
 * Ties the find line to the view's search. Each edit, Return, F3 or Shift+F3 builds a TextSearch
 * from the view's search start. That search runs in slices of kSliceCells, driven by a
 * zero-interval timer, until it finds a match or fails. Wherever `search_` is reset, the timer is
 * stopped with it.
 */
#include "find_bar.h"

#include <QKeyEvent>

FindBar::FindBar(NfoView& view, QWidget* parent) : QWidget(parent), view_(view) {
  setObjectName("FindBar1");
  setAutoFillBackground(true);
  layout_.setContentsMargins(2, 0, 2, 0);
  layout_.addWidget(&label_);
  layout_.addWidget(&Edit, 1);
  layout_.addWidget(&Note);
  Edit.setObjectName("FindEdit");
  Note.setObjectName("FindNote");
  // Typing searches from where the last match was, so the match grows with
  // the text typed.
  connect(&Edit, &QLineEdit::textEdited, this, [this] { Find(true, false); });
  connect(&Edit, &QLineEdit::returnPressed, this, &FindBar::FindNext);
  // A zero interval fires whenever the event loop has nothing else to do, so slices run between
  // other events.
  slices_.setInterval(0);
  connect(&slices_, &QTimer::timeout, this, &FindBar::Step);
  // A new text ends a search in the old one.
  connect(&view_, &NfoView::TextReplaced, this, [this] {
    search_.reset();
    slices_.stop();
    Note.clear();
  });
  hide();
}

void FindBar::Open() {
  show();
  raise();
  Edit.setFocus();
  Edit.selectAll();
  // Close cleared the marks, so reopening over the old text marks its matches again.
  if (!Edit.text().isEmpty()) view_.SetSearchHighlight(TextFinder(Edit.text().toStdU16String()));
}

void FindBar::Close() {
  search_.reset();
  slices_.stop();
  Note.clear();
  view_.ClearSearch();
  hide();
  view_.setFocus();
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FindBar::Find(bool forward, bool skip) {
  const std::u16string needle = Edit.text().toStdU16String();
  view_.SetSearchHighlight(TextFinder(needle));
  Note.clear();
  // An empty line ends any search and takes every mark off the view.
  if (needle.empty()) {
    search_.reset();
    slices_.stop();
    view_.ClearSearch();
    return;
  }
  TextPosition start = view_.SearchStart();
  // With a current match, a forward search starts one cell past its beginning so it does not find
  // the same match again. For example, a match at offset 10 starts the search at 11.
  if (skip && forward && view_.CurrentMatch().from < view_.CurrentMatch().to) ++start.offset;
  search_.emplace(view_.Text(), needle, start, forward);
  // The first slice runs at once; the timer starts only if the search is still going.
  Step();
  if (search_) slices_.start();
}

void FindBar::Step() {
  if (!search_) return;
  switch (search_->Step(view_.Text(), kSliceCells)) {
    case TextSearch::State::Searching:
      // Not done yet: the timer calls again.
      return;
    case TextSearch::State::Found:
      view_.SetCurrentMatch(search_->Match());
      break;
    case TextSearch::State::NotFound:
      Note.setText(kNotFoundText);
      view_.SetCurrentMatch({});
      break;
  }
  search_.reset();
  slices_.stop();
}
