/*
 * Builds the hostile ANSI cases from two fixed strings, a 19-byte far-move unit and a 16-byte
 * wide-colour prefix, and HostileAnsiArt names the four cases.
 */
#include "hostile_ansi.h"

namespace {

constexpr char kFarMove[] = "\x1B[2J\x1B[999999H\x1B[31mx";
constexpr char kWideColour[] = "\xE4\xB8\xAD\x1B[38;2;1;2;3m";  // U+4E2D, then a 24-bit colour

}  // namespace

std::string FarMovesArt(size_t repeats) {
  std::string art;
  for (size_t i = 0; i < repeats; ++i) art += kFarMove;
  return art;
}

std::string WideColourFarMovesArt(size_t size) {
  std::string art = kWideColour;
  // Only whole units are added while the total stays within size, so a size of 81000 gives 16 +
  // 4262 × 19 = 80994 bytes.
  const std::string unit = kFarMove;
  while (art.size() + unit.size() <= size) art += unit;
  return art;
}

std::string SpacesThenFarMoveArt() {
  return kWideColour + std::string(60000, ' ') + "\x1B[999999Hx";
}

std::vector<HostileArt> HostileAnsiArt() {
  return {{"far-1200.ans", FarMovesArt(1200)},
          {"far-3000.ans", FarMovesArt(3000)},
          {"wide-colour-81k.ans", WideColourFarMovesArt(81000)},
          {"spaces-far.ans", SpacesThenFarMoveArt()}};
}
