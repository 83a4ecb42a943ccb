// ANSI art decoded a piece of its bytes at a time: the bytes go through the
// text's encoding and its line ends onto an AnsiScreen as they come, and the
// screen can be read between pieces. Decoding a whole file is the same work
// with the file as the pieces, so any split of the bytes gives the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ansi_screen.h"
#include "decode_options.h"
#include "nfo_text.h"
#include "text_stream.h"

// How the art's bytes are read.
enum class AnsiBytes : uint8_t { Cp437, Utf8, Utf16Le, Utf16Be, CodePage };

class AnsiDecoder {
 public:
  // Writes into `text`, which must be empty. `characters` is about how many
  // characters the whole art has (its bytes will do): it sets how far down
  // the screen reaches (see AnsiRowLimit). `convert` reads a CodePage.
  AnsiDecoder(NfoText& text, const AnsiLayout& layout, size_t characters, AnsiBytes bytes,
              CodePageConverter convert = {});

  // The next bytes of the art. A character split between two pieces is
  // drawn once its last byte has come.
  void Feed(const uint8_t* data, size_t size);
  // The art's bytes are all in: what was held back is drawn, and the screen
  // becomes the text's lines (see AnsiScreen::Finish).
  void Finish();

  // The screen as the bytes so far have drawn it.
  const AnsiScreen& Screen() const { return screen_; }
  // The end-of-file mark has come: later bytes change nothing.
  bool Ended() const { return ended_; }

 private:
  // Draws the characters of `data` through `Source` (Utf8Source or
  // Utf16Source); with `more`, a character cut short at the end waits in
  // held_ for the next piece.
  template <class Source>
  void FeedUnits(const uint8_t* data, size_t size, bool more);
  template <class Source>
  void FeedHeld(const uint8_t*& data, size_t& size, bool more);
  void FeedBytes(const uint8_t* data, size_t size, bool more);
  void Take(uint32_t value) {
    if (!ended_) ended_ = !lineEnds_.Take(value, screen_);
  }

  AnsiScreen screen_;
  LineEnds lineEnds_;
  AnsiBytes bytes_;
  CodePageConverter convert_;
  // The first bytes of a character that the piece cut short.
  std::string held_;
  bool ended_ = false;
};

// How many bytes from the start of the art HoldsWrapBack reads: its cost is
// the same for a file of any size.
inline constexpr size_t kWrapSampleBytes = 64 * 1024;

// Whether the art was written for a screen that wraps only when the next
// character comes (today's terminals, and NFOs given colour codes), so that
// a line end right after the last column only ends that row. The first
// kWrapSampleBytes bytes are drawn on a scratch screen (a code page's bytes
// as code page 437: the double-byte ones take as many cells as bytes) and
// the line ends counted:
// - a SAUCE record that names an IBM font or sets the letter spacing or
//   aspect flags says the art was drawn on the DOS screen: never;
// - otherwise when at least kHeldWrapLineEnds line ends come right after the
//   last column, they are at least half of all line ends, and at most one
//   full row in 8 goes on to the next row without a line end.
// Classic art leaves full rows to wrap by themselves and almost never ends
// a full row with a line end; such files hold them on nearly every row.
inline constexpr size_t kHeldWrapLineEnds = 3;
bool HoldsWrapBack(const uint8_t* data, size_t size, AnsiBytes bytes, const AnsiLayout& layout,
                   const std::optional<SauceRecord>& sauce);
