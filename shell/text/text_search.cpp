#include "text_search.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "cell_characters.h"

namespace {

// Simple case folding keeps one unit one unit, so offsets stay put.
void Fold(std::u16string& units) {
  for (char16_t& unit : units) {
    if (unit < 0x80) {
      if (unit >= 'A' && unit <= 'Z') unit += 'a' - 'A';
    } else if (unit < 0xD800 || unit > 0xDFFF) {
      const UChar32 folded = u_foldCase(unit, U_FOLD_CASE_DEFAULT);
      if (folded < 0x10000) unit = static_cast<char16_t>(folded);
    }
  }
}

}  // namespace

TextFinder::TextFinder(std::u16string_view needle) : needle_(needle) { Fold(needle_); }

std::vector<TextRange> TextFinder::MatchesInLine(const NfoText& text, size_t line, size_t from,
                                                 size_t to) const {
  std::vector<TextRange> matches;
  const size_t length = text.LineLength(line);
  to = std::min(to, length);
  if (needle_.empty() || from >= to) return matches;
  // Cells past `to` are read too, for a match that starts before it and ends
  // after; a cell holds at most two units and a unit at most two cells.
  const size_t end = std::min(length, to + 2 * needle_.size());
  CellCharacters characters = CharactersOfCells(text, text.lineStarts[line] + from, end - from);
  Fold(characters.units);
  const std::u16string_view units = characters.units;
  for (size_t at = units.find(needle_); at != std::u16string_view::npos;
       at = units.find(needle_, at + 1)) {
    const size_t first = from + characters.CellAtUnit(at);
    if (first >= to) break;
    // A match cut from the middle of a character (one half of a pair) is no
    // match; nor one starting there.
    if (at > 0 && !characters.cells.empty() && characters.cells[at - 1] == characters.cells[at]) {
      continue;
    }
    matches.push_back({{line, first}, {line, from + characters.CellAtUnit(at + needle_.size())}});
  }
  return matches;
}

TextSearch::TextSearch(const NfoText& text, std::u16string_view needle, TextPosition start,
                       bool forward)
    : finder_(needle), start_(start), at_(start), forward_(forward) {
  if (finder_.Empty() || text.CellCount() == 0) state_ = State::NotFound;
  start_.line = std::min(start_.line, text.LineCount() - 1);
  start_.offset = std::min(start_.offset, text.LineLength(start_.line));
  at_ = start_;
}

TextSearch::State TextSearch::Step(const NfoText& text, size_t budget) {
  budget = std::max<size_t>(budget, 1);
  const size_t lastLine = text.LineCount() - 1;
  size_t spent = 0;
  while (state_ == State::Searching && spent < budget) {
    const size_t length = text.LineLength(at_.line);
    if (forward_) {
      // Up to the line's end, or back to the start once wrapped.
      size_t stop = std::min(length, at_.offset + (budget - spent));
      if (wrapped_ && at_.line == start_.line) stop = std::min(stop, start_.offset);
      const std::vector<TextRange> matches =
          finder_.MatchesInLine(text, at_.line, at_.offset, stop);
      spent += stop - at_.offset + 1;
      if (!matches.empty()) {
        match_ = matches.front();
        state_ = State::Found;
      } else if (wrapped_ && at_.line == start_.line && stop >= start_.offset) {
        state_ = State::NotFound;
      } else if (stop < length) {
        at_.offset = stop;
      } else {
        if (at_.line == lastLine) wrapped_ = true;
        at_ = {at_.line == lastLine ? 0 : at_.line + 1, 0};
        if (wrapped_ && at_ > start_) state_ = State::NotFound;
      }
    } else {
      // Back to the line's start, or to the start position once wrapped.
      size_t floor = at_.offset > budget - spent ? at_.offset - (budget - spent) : 0;
      if (wrapped_ && at_.line == start_.line) floor = std::max(floor, start_.offset);
      const std::vector<TextRange> matches =
          finder_.MatchesInLine(text, at_.line, floor, at_.offset);
      spent += at_.offset - floor + 1;
      if (!matches.empty()) {
        match_ = matches.back();
        state_ = State::Found;
      } else if (wrapped_ && at_.line == start_.line && floor <= start_.offset) {
        state_ = State::NotFound;
      } else if (floor > 0) {
        at_.offset = floor;
      } else {
        if (at_.line == 0) wrapped_ = true;
        const size_t line = at_.line == 0 ? lastLine : at_.line - 1;
        at_ = {line, text.LineLength(line)};
        if (wrapped_ && at_ < start_) state_ = State::NotFound;
      }
    }
  }
  return state_;
}
