// Fuzz target: ANSI art fed a piece at a time draws what the whole art draws,
// however it is split. The first two bytes choose the split (a seed for the
// piece sizes) and the encoding; the rest is the art, fed to one decoder in
// one piece and to another in pieces of 1 to 64 bytes. Any difference in
// cells, colours, lines or links aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../shell/ansi_pieces.h"
#include "ansi_decoder.h"

namespace {

NfoText Decode(std::string_view art, AnsiBytes kind, uint32_t seed) {
  const auto* data = reinterpret_cast<const uint8_t*>(art.data());
  NfoText text;
  AnsiDecoder decoder(text, AnsiLayout{}, art.size(), kind,
                      kind == AnsiBytes::CodePage ? StandInCodePage() : CodePageConverter{});
  size_t at = 0;
  while (at < art.size()) {
    // A seed of 0 feeds the whole art at once; otherwise a small random
    // walk of piece sizes.
    size_t piece = art.size() - at;
    if (seed != 0) {
      seed = seed * 1103515245u + 12345u;
      piece = std::min<size_t>(piece, 1 + (seed >> 16) % 64);
    }
    decoder.Feed(data + at, piece);
    at += piece;
  }
  decoder.Finish();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  constexpr AnsiBytes kKinds[] = {AnsiBytes::Cp437, AnsiBytes::Utf8, AnsiBytes::Utf16Le,
                                  AnsiBytes::Utf16Be, AnsiBytes::CodePage};
  const AnsiBytes kind = kKinds[data[0] % 5];
  const uint32_t seed = (uint32_t{data[0]} << 8 | data[1]) + 1;
  const std::string_view art(reinterpret_cast<const char*>(data + 2), size - 2);
  if (!SameScreen(Decode(art, kind, 0), Decode(art, kind, seed))) std::abort();
  return 0;
}
