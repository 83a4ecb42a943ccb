// Small ANSI files that once froze the viewer or took most of a gigabyte:
// far cursor moves after clearing the screen, with wide characters and
// 24-bit colours that make each cell take more room. Made here, so tests,
// fuzz seeds and benches share them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// "ESC[2J ESC[999999H ESC[31m x", `repeats` times (19 bytes each).
std::string FarMovesArt(size_t repeats);
// One CJK character and one 24-bit colour, then FarMovesArt's unit up to
// about `size` bytes.
std::string WideColourFarMovesArt(size_t size);
// One CJK character, a 24-bit colour, 60,000 spaces, then a far move and x.
std::string SpacesThenFarMoveArt();

struct HostileArt {
  const char* name;
  std::string bytes;
};
// The cases above as named files: far-1200.ans, far-3000.ans,
// wide-colour-81k.ans, spaces-far.ans.
std::vector<HostileArt> HostileAnsiArt();
