/*
 * Turns a decoded text back into a stream of arrivals so that it can be shown as it grows.
 * ArtBytesOf finds the raw bytes of ANSI art read as CP437, UTF-8 or UTF-16, with the byte order
 * mark and SAUCE record left out. ArtPlayback copies those bytes and feeds each new stretch to an
 * AnsiDecoder that draws on a screen of its own. When there are no such bytes, it counts whole
 * lines of the fully decoded text instead. Reach moves the arrived count, and Frame copies the
 * current screen or lines into a new NfoText.
 */
#include "art_playback.h"

#include <algorithm>
#include <vector>

std::optional<ArtBytes> ArtBytesOf(const NfoText& text, std::string_view file) {
  if (!text.ansi) return std::nullopt;
  // The SAUCE start is counted from the file's start, so the file is cut there before any byte
  // order mark is dropped.
  std::string_view bytes = file.substr(0, text.sauce ? text.sauce->start : file.size());
  const std::string& name = text.encodingName;
  const auto dropMark = [&](std::string_view mark) {
    if (bytes.substr(0, mark.size()) == mark) bytes.remove_prefix(mark.size());
  };
  if (name == "CP437") return ArtBytes{bytes, AnsiBytes::Cp437};
  if (name == "UTF-8" || name == "UTF-8 with BOM") {
    dropMark("\xEF\xBB\xBF");
    return ArtBytes{bytes, AnsiBytes::Utf8};
  }
  if (name == "UTF-16 LE") {
    dropMark("\xFF\xFE");
    return ArtBytes{bytes, AnsiBytes::Utf16Le};
  }
  if (name == "UTF-16 BE") {
    dropMark("\xFE\xFF");
    return ArtBytes{bytes, AnsiBytes::Utf16Be};
  }
  return std::nullopt;
}

ArtPlayback::ArtPlayback(NfoText shown, std::optional<ArtBytes> art) : shown_(std::move(shown)) {
  if (art) {
    ansi_ = true;
    art_.assign(art->bytes);
    kind_ = art->kind;
    total_ = art_.size();
    StartScreen();
  } else {
    // Each line counts its cells plus one byte for its end: lines of 3 and 5 cells take 4 + 6 =
    // 10.
    for (size_t line = 0; line < shown_.LineCount(); ++line) total_ += shown_.LineLength(line) + 1;
  }
}

ArtPlayback::~ArtPlayback() = default;

void ArtPlayback::StartScreen() {
  // The old decoder is dropped before the text it was built on is replaced, and it is given the
  // whole art's size, not the part that has arrived.
  decoder_.reset();
  screenText_ = std::make_unique<NfoText>();
  screenText_->ansi = true;
  decoder_ =
      std::make_unique<AnsiDecoder>(*screenText_, AnsiLayoutOf(shown_.sauce), art_.size(), kind_);
}

bool ArtPlayback::Reach(size_t due) {
  due = std::min(due, total_);
  // A screen cannot be wound back, so going back starts a new screen and feeds again every byte up
  // to `due`.
  if (due < arrived_) {
    arrived_ = 0;
    lines_ = 0;
    if (ansi_) StartScreen();
  }
  if (due == arrived_) return false;
  if (ansi_) {
    decoder_->Feed(reinterpret_cast<const uint8_t*>(art_.data()) + arrived_, due - arrived_);
  } else {
    // A line appears once its cells and its line end have all arrived.
    size_t end = lines_ == 0 ? 0 : shown_.lineStarts[lines_] + lines_;
    while (lines_ < shown_.LineCount() && end + shown_.LineLength(lines_) + 1 <= due) {
      end += shown_.LineLength(lines_) + 1;
      ++lines_;
    }
  }
  arrived_ = due;
  return true;
}

size_t ArtPlayback::CursorLine() const {
  if (ansi_) return decoder_->Screen().Cursor().row;
  return lines_ == 0 ? 0 : lines_ - 1;
}

namespace {

// Keeps cells in one byte and colours in two bytes, or none, as far as the
// text's own allow, as the decoder stores them.
void StoreCells(NfoText& text, std::vector<Cell>&& cells, std::vector<CellColours>&& colours) {
  // Cells all below 0x100 fit the one-byte store; a single wider cell moves the whole frame to
  // wide cells, and all-default colours leave the colour stores empty.
  if (std::all_of(cells.begin(), cells.end(), [](Cell cell) { return cell < 0x100; })) {
    text.cells.assign(cells.begin(), cells.end());
  } else {
    text.wide = true;
    text.wideCells = std::move(cells);
  }
  if (std::all_of(colours.begin(), colours.end(),
                  [](CellColours c) { return c == kDefaultColours; })) {
    return;
  }
  if (std::all_of(colours.begin(), colours.end(), IsPackable)) {
    text.colours.reserve(colours.size());
    for (const CellColours c : colours) text.colours.push_back(Pack(c));
  } else {
    text.fullColours = std::move(colours);
  }
}

}  // namespace

NfoText ArtPlayback::Frame() const {
  NfoText frame;
  frame.ansi = shown_.ansi;
  frame.sauce = shown_.sauce;
  frame.encodingName = shown_.encodingName;
  frame.lineStarts.clear();
  frame.lineStarts.push_back(0);
  std::vector<Cell> cells;
  std::vector<CellColours> colours;
  std::vector<bool> blink;
  if (ansi_) {
    const AnsiScreen& screen = decoder_->Screen();
    // The cursor's row is kept even when nothing is drawn on it, so CursorLine always names a line
    // of the frame.
    const size_t rows = std::max(screen.Rows(), screen.Cursor().row + 1);
    for (size_t row = 0; row < rows; ++row) {
      const size_t length = screen.RowLength(row);
      for (size_t column = 0; column < length; ++column) {
        cells.push_back(screen.CellAt(row, column));
        colours.push_back(screen.ColoursAt(row, column));
        blink.push_back(screen.BlinksAt(row, column));
      }
      frame.lineStarts.push_back(cells.size());
    }
  } else {
    const size_t end = shown_.lineStarts[lines_];
    cells.reserve(end);
    colours.reserve(end);
    for (size_t cell = 0; cell < end; ++cell) {
      cells.push_back(shown_.CellAt(cell));
      colours.push_back(shown_.ColoursAt(cell));
      blink.push_back(shown_.Blinks(cell));
    }
    for (size_t line = 1; line <= lines_; ++line)
      frame.lineStarts.push_back(shown_.lineStarts[line]);
    // With no whole line yet, the frame still holds one empty line, which matches CursorLine's 0.
    if (lines_ == 0) frame.lineStarts.push_back(0);
  }
  if (std::find(blink.begin(), blink.end(), true) != blink.end())
    frame.blinkCells = std::move(blink);
  StoreCells(frame, std::move(cells), std::move(colours));
  return frame;
}
