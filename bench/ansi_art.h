// ANSI art of our own for measuring the viewer against the scene's renderer:
// pieces drawn by program, each written the way DOS-era editors write art
// (runs of blanks as cursor moves, full rows left to wrap, SAUCE records for
// the width, iCE colours and the 9-pixel font) and the way today's terminal
// art is written (256-colour and 24-bit colours).
#pragma once

#include <string>
#include <vector>

struct AnsiArt {
  std::string name;  // a file name, "*.ans"
  std::string bytes;
  // What the peer renderer is given when it cannot read `bytes` as meant
  // (it lacks the 256-colour and 24-bit SGR forms): the same picture in its
  // own 24-bit form. Empty when it reads `bytes` itself.
  std::string peerBytes;
  // The columns of the peer's picture, 0 for those its SAUCE record gives
  // (or 80), and the pixel rows of its cells (a binary format's font may
  // have other than 16).
  int columns = 0;
  int peerCellHeight = 16;
};

std::vector<AnsiArt> OwnAnsiArt();

// Art of our own in the binary and other formats ansilove reads
// (BinaryText, XBin, ArtWorx, iCE Draw, TundraDraw, PCBoard), two or more
// files of each, made by the fixture generator of the tests
// (tests/support/art_fixtures.h).
std::vector<AnsiArt> OwnFormatArt();
