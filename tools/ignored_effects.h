// Which pattern effects of a song the player reads but does not play, for a
// warning that the render will not sound as it would in a tracker.
#pragma once

#include <string>

#include "song.h"

// One line naming the effects that the patterns of the song's order list use
// and the player ignores, with what that means for the render, e.g.
// "F (speed/tempo), B, E6x: not played; the render keeps the first speed and
// tempo and plays the order list straight through". "" when there are none.
//
// The player plays effects 0, 2, 3, 4, 8, A, EBx and K and the whole volume
// column. Effect 5 holds the note as tone portamento does but slides neither
// pitch nor volume, so it is named. An empty arpeggio (000), and F setting
// the speed or tempo the song starts with, change nothing and are not named.
// Patterns outside the order list are never played and are not looked at.
// The warning ends by saying that vorn-viewer plays such modules in full.
std::string IgnoredEffectsWarning(const Song& song);
