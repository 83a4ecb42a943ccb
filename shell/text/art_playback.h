// A text shown as it arrives, a byte at a time (see PlaybackClock for when
// they arrive): ANSI art is drawn by its own escape codes, so that cursor
// moves, clears and redraws are seen as they happen; any other text appears
// a line at a time, a line's cells and its line end each counting as a byte.
// The cost of each step follows the bytes that arrived in it: the art's
// bytes are fed to an AnsiDecoder, which keeps the screen between pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ansi_decoder.h"
#include "nfo_text.h"

// The art's bytes within a file and how they are read, for a text that
// DecodeNfo read as ANSI art from `file`: the byte order mark and the SAUCE
// record left out. None for art read through a code page's converter (and
// for anything but ANSI art): such a text appears a line at a time.
struct ArtBytes {
  std::string_view bytes;
  AnsiBytes kind = AnsiBytes::Cp437;
};
std::optional<ArtBytes> ArtBytesOf(const NfoText& text, std::string_view file);

class ArtPlayback {
 public:
  // Plays `shown`, the text as the whole file decodes to it. With `art`
  // (see ArtBytesOf; copied) its bytes are drawn on a screen of their own;
  // without, its lines appear one after the other.
  ArtPlayback(NfoText shown, std::optional<ArtBytes> art);
  ~ArtPlayback();
  ArtPlayback(const ArtPlayback&) = delete;
  ArtPlayback& operator=(const ArtPlayback&) = delete;

  // How many bytes the whole text takes to arrive.
  size_t Total() const { return total_; }
  size_t Arrived() const { return arrived_; }
  // Takes the bytes up to `due` (of Total); true when the picture changed.
  // Fewer than have arrived starts again from the first byte.
  bool Reach(size_t due);
  bool Done() const { return arrived_ == total_; }

  // The picture as the bytes so far have drawn it, and the line the cursor
  // is on (the last line shown for text that is not ANSI art), which the
  // frame always holds.
  NfoText Frame() const;
  size_t CursorLine() const;
  // The text as the whole file decodes to it, for the last frame.
  const NfoText& Shown() const { return shown_; }

 private:
  void StartScreen();

  NfoText shown_;
  std::string art_;
  AnsiBytes kind_ = AnsiBytes::Cp437;
  bool ansi_ = false;
  size_t total_ = 0;
  size_t arrived_ = 0;
  // ANSI art: the screen the bytes so far drew, in a text of its own.
  std::unique_ptr<NfoText> screenText_;
  std::unique_ptr<AnsiDecoder> decoder_;
  // Any other text: the lines whole so far.
  size_t lines_ = 0;
};
