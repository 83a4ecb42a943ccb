#include "ansi_decoder.h"

#include <algorithm>
#include <bit>
#include <type_traits>

namespace {

// A UTF-8 source would read past `end` for the character at `at`: its lead
// byte asks for more bytes than there are.
bool CutShort(const Utf8Source&, const uint8_t* at, const uint8_t* end) {
  const uint8_t lead = *at;
  const size_t needed = lead >= 0xF0 && lead <= 0xF4   ? 4
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                                                       : 1;
  return static_cast<size_t>(end - at) < needed;
}

// The same for UTF-16: half a code unit, or a high surrogate whose low one
// may follow.
bool CutShort(const Utf16Source& source, const uint8_t* at, const uint8_t* end) {
  const size_t left = static_cast<size_t>(end - at);
  if (left < 2) return true;
  const unsigned unit = source.bigEndian ? (at[0] << 8 | at[1]) : (at[1] << 8 | at[0]);
  return unit >= 0xD800 && unit <= 0xDBFF && left < 4;
}

// The most bytes a character takes in either source.
constexpr size_t kLongestCharacter = 4;

// The SAUCE flags for letter spacing and aspect ratio (bits 1-4): set only
// by editors drawing for the DOS screen.
constexpr uint8_t kDosScreenFlags = 0x1E;

}  // namespace

AnsiDecoder::AnsiDecoder(NfoText& text, const AnsiLayout& layout, size_t characters,
                         AnsiBytes bytes, CodePageConverter convert)
    : screen_(text, layout, characters), bytes_(bytes), convert_(std::move(convert)) {}

void AnsiDecoder::Feed(const uint8_t* data, size_t size) {
  if (ended_ || size == 0) return;
  if (bytes_ == AnsiBytes::CodePage) {
    // The converter holds a character split between pieces itself.
    const std::u16string units = convert_(data, size, false);
    FeedBytes(reinterpret_cast<const uint8_t*>(units.data()), units.size() * sizeof(char16_t),
              true);
    return;
  }
  FeedBytes(data, size, true);
}

void AnsiDecoder::Finish() {
  if (!ended_) {
    if (bytes_ == AnsiBytes::CodePage) {
      const std::u16string units = convert_(nullptr, 0, true);
      FeedBytes(reinterpret_cast<const uint8_t*>(units.data()), units.size() * sizeof(char16_t),
                false);
    } else {
      FeedBytes(nullptr, 0, false);
    }
    lineEnds_.End(screen_);
  }
  screen_.Finish();
}

void AnsiDecoder::FeedBytes(const uint8_t* data, size_t size, bool more) {
  switch (bytes_) {
    case AnsiBytes::Cp437:
      for (size_t i = 0; i < size && !ended_; ++i) Take(data[i]);
      return;
    case AnsiBytes::Utf8:
      FeedUnits<Utf8Source>(data, size, more);
      return;
    case AnsiBytes::Utf16Be:
      FeedUnits<Utf16Source>(data, size, more);
      return;
    case AnsiBytes::Utf16Le:
    case AnsiBytes::CodePage:
      // A converter gives UTF-16 in the machine's own order.
      FeedUnits<Utf16Source>(data, size, more);
      return;
  }
}

template <class Source>
void AnsiDecoder::FeedHeld(const uint8_t*& data, size_t& size, bool more) {
  // The held bytes with enough of this piece to end their character: the
  // characters that start among the held bytes are drawn from this copy.
  const size_t held = held_.size();
  const size_t taken = std::min(size, kLongestCharacter);
  std::string joined = held_;
  joined.append(reinterpret_cast<const char*>(data), taken);
  held_.clear();
  const auto* start = reinterpret_cast<const uint8_t*>(joined.data());
  const uint8_t* end = start + joined.size();
  Source source{start, end};
  if constexpr (std::is_same_v<Source, Utf16Source>) {
    source.bigEndian = bytes_ == AnsiBytes::Utf16Be ||
                       (bytes_ == AnsiBytes::CodePage && std::endian::native == std::endian::big);
  }
  while (source.at < start + held && !ended_) {
    if (more && taken == size && CutShort(source, source.at, end)) {
      // Still cut short: this whole piece joins the held bytes.
      held_.assign(reinterpret_cast<const char*>(source.at), static_cast<size_t>(end - source.at));
      size = 0;
      return;
    }
    uint32_t value = 0;
    if (source.Next(value)) Take(value);
  }
  if (ended_) return;
  const size_t used = static_cast<size_t>(source.at - start) - held;
  data += used;
  size -= used;
}

template <class Source>
void AnsiDecoder::FeedUnits(const uint8_t* data, size_t size, bool more) {
  if (!held_.empty()) FeedHeld<Source>(data, size, more);
  if (ended_) return;
  const uint8_t* end = data + size;
  Source source{data, end};
  if constexpr (std::is_same_v<Source, Utf16Source>) {
    source.bigEndian = bytes_ == AnsiBytes::Utf16Be ||
                       (bytes_ == AnsiBytes::CodePage && std::endian::native == std::endian::big);
  }
  while (source.at != end && !ended_) {
    if (more && static_cast<size_t>(end - source.at) < kLongestCharacter &&
        CutShort(source, source.at, end)) {
      held_.assign(reinterpret_cast<const char*>(source.at), static_cast<size_t>(end - source.at));
      return;
    }
    uint32_t value = 0;
    if (source.Next(value)) Take(value);
  }
}

bool HoldsWrapBack(const uint8_t* data, size_t size, AnsiBytes bytes, const AnsiLayout& layout,
                   const std::optional<SauceRecord>& sauce) {
  if (sauce && (sauce->fontName.rfind("IBM ", 0) == 0 || (sauce->flags & kDosScreenFlags) != 0)) {
    return false;
  }
  const size_t sample = std::min(size, kWrapSampleBytes);
  NfoText scratch;
  AnsiLayout dos = layout;
  dos.holdWrap = false;
  AnsiDecoder probe(scratch, dos, sample, bytes == AnsiBytes::CodePage ? AnsiBytes::Cp437 : bytes);
  probe.Feed(data, sample);
  probe.Finish();
  const AnsiScreen& screen = probe.Screen();
  const size_t fullWidth = screen.FullWidthLineEnds();
  const size_t wrapsThrough = screen.Wraps() - fullWidth;
  return fullWidth >= kHeldWrapLineEnds && fullWidth * 2 >= screen.LineEnds() &&
         wrapsThrough * 8 <= fullWidth + wrapsThrough;
}
