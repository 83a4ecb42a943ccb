// The phase of blinking text, as a VGA text screen blinks it: 16 frames of
// its 70 Hz refresh shown, 16 hidden, about twice a second.
#pragma once

#include <cstdint>

// How long each phase lasts, in nanoseconds: 16 frames at 70 Hz.
inline constexpr int64_t kBlinkPhaseNanoseconds = int64_t{16} * 1000 * 1000 * 1000 / 70;

// Whether blinking cells are hidden at `now` (nanoseconds of a steady clock,
// not before 0): the first phase shows them.
constexpr bool BlinkHidden(int64_t now) { return (now / kBlinkPhaseNanoseconds) % 2 != 0; }
