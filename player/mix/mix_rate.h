// The one rate of the player's output.
#pragma once

#include <cstdint>

// Output frames per second: the rate the voices are stepped and mixed at and
// the sound device plays.
constexpr int32_t mixRate = 44100;
