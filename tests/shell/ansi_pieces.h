// ANSI art decoded a piece at a time, as bytes arriving over a line would be,
// to hold against the whole file's decoding.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "ansi_decoder.h"
#include "byte_census.h"
#include "nfo_text.h"
#include "sauce_record.h"

// A stand-in code page: each byte one character, beyond ASCII into the CJK
// block, the same however the bytes are split.
inline CodePageConverter StandInCodePage() {
  return [](const uint8_t* bytes, size_t count, bool) {
    std::u16string units(count, u' ');
    for (size_t i = 0; i < count; ++i) {
      units[i] = bytes[i] < 0x80 ? bytes[i] : static_cast<char16_t>(0x4E00 + bytes[i]);
    }
    return units;
  };
}

// The art in `bytes` (no byte order mark), read as `kind`, fed to an
// AnsiDecoder `piece` bytes at a time, with the screen DecodeNfo would give
// it: the SAUCE record's layout, the wrap rule, and as many characters.
inline NfoText DecodeInPieces(std::string_view bytes, AnsiBytes kind, size_t piece) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  NfoText text;
  text.sauce = FindSauce(data, bytes.size());
  size_t size = text.sauce ? text.sauce->start : bytes.size();
  size_t characters = size;
  if (kind == AnsiBytes::Utf16Le || kind == AnsiBytes::Utf16Be) {
    characters = size / 2 + 1;
  } else {
    const ByteCensus census = TakeByteCensus(data, size);
    size = static_cast<size_t>(census.end - data);
    if (kind == AnsiBytes::Utf8) characters = census.leadBytes;
  }
  text.ansi = true;
  AnsiLayout layout = AnsiLayoutOf(text.sauce);
  layout.holdWrap = HoldsWrapBack(data, size, kind, layout, text.sauce);
  AnsiDecoder decoder(text, layout, characters, kind,
                      kind == AnsiBytes::CodePage ? StandInCodePage() : CodePageConverter{});
  for (size_t at = 0; at < size; at += piece) decoder.Feed(data + at, std::min(piece, size - at));
  decoder.Finish();
  return text;
}

// The fields the screen writes, compared: cells, colours, lines and links.
inline bool SameScreen(const NfoText& a, const NfoText& b) {
  if (a.cellLinks.size() != b.cellLinks.size()) return false;
  for (size_t i = 0; i < a.cellLinks.size(); ++i) {
    const CellLink& x = a.cellLinks[i];
    const CellLink& y = b.cellLinks[i];
    if (x.first != y.first || x.count != y.count || x.target != y.target) return false;
  }
  return a.wide == b.wide && a.cells == b.cells && a.wideCells == b.wideCells &&
         a.colours == b.colours && a.fullColours == b.fullColours && a.lineStarts == b.lineStarts &&
         a.linkTargets == b.linkTargets;
}
