// The three players the comparison runs: ours, through PlaySong, the output
// thread and RenderBlock with a render device, and the two peers through
// their public APIs (libopenmpt with a two-tap interpolation filter, libxmp
// with linear interpolation). Each renders 16-bit stereo at 44100 Hz into
// memory.
#pragma once

#include <cstdint>
#include <vector>

enum class Player { Vorn, OpenMpt, Xmp };

constexpr Player kPlayers[] = {Player::Vorn, Player::OpenMpt, Player::Xmp};

// "vorn", "openmpt", "xmp".
const char* PlayerName(Player player);

// Loads the module, renders frameCount frames into out (two values a frame)
// and gives the processor time, in seconds, of the whole process while it
// rendered: loading is not counted; starting and stopping playback is. A
// negative result when the player refuses the module.
double RenderModule(Player player, const std::vector<uint8_t>& module, int16_t* out,
                    int64_t frameCount);

// Processor time used by the whole process so far, in seconds.
double ProcessSeconds();
