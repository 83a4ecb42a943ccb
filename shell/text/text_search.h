// Case-insensitive search in an NfoText's decoded characters, done a slice at
// a time so that a caller on the event loop can search a file of any size
// without stopping: nothing is stored per match, matches are found again
// where they are needed (the rows on screen, the next or previous one).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nfo_text.h"
#include "wrapped_rows.h"

class TextFinder {
 public:
  explicit TextFinder(std::u16string_view needle = {});
  bool Empty() const { return needle_.empty(); }
  // The most cells a match can span: a unit takes at most two cells.
  size_t NeedleCells() const { return 2 * needle_.size(); }

  // The matches that start in cells [from, to) of `line`, in order; each
  // lies on that one line.
  std::vector<TextRange> MatchesInLine(const NfoText& text, size_t line, size_t from,
                                       size_t to) const;

 private:
  std::u16string needle_;  // case-folded
};

// One search from a position to the next (or previous) match, wrapping
// around the end (or the start) of the text once.
class TextSearch {
 public:
  enum class State { Searching, Found, NotFound };

  // Forward finds the first match starting at or after `start`; backward the
  // last one starting before it.
  TextSearch(const NfoText& text, std::u16string_view needle, TextPosition start, bool forward);

  // Goes through about `budget` more cells (at least one line piece).
  State Step(const NfoText& text, size_t budget);
  State Current() const { return state_; }
  const TextRange& Match() const { return match_; }

 private:
  TextFinder finder_;
  TextPosition start_;
  TextPosition at_;
  bool forward_;
  bool wrapped_ = false;
  State state_ = State::Searching;
  TextRange match_;
};
