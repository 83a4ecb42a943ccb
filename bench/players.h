// The three players the comparison runs: ours, through PlaySong, the output
// thread and RenderBlock with a render device, and the two peers through
// their public APIs (libopenmpt with a two-tap interpolation filter, libxmp
// with linear interpolation). Each renders 16-bit stereo at 44100 Hz into
// memory, a piece at a time, and counts the processor time it spends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

enum class Player { Vorn, OpenMpt, Xmp };

constexpr Player kPlayers[] = {Player::Vorn, Player::OpenMpt, Player::Xmp};

// "vorn", "openmpt", "xmp".
const char* PlayerName(Player player);

// One module loaded into one player, ready to play from its start. Loading
// is not counted; starting playback, rendering and stopping are.
class PlayerSession {
 public:
  virtual ~PlayerSession() = default;

  // Renders the next frameCount frames into out (two values a frame).
  virtual void Render(int16_t* out, int64_t frameCount) = 0;

  // Ends playback (counted) before the session goes.
  virtual void Stop() = 0;

  // Processor seconds counted so far.
  double seconds() const { return seconds_; }

 protected:
  double seconds_ = 0;
};

// Loads the module into the player; none when the player refuses it. Only one
// session of our player may exist at a time (it has one current song).
std::unique_ptr<PlayerSession> StartSession(Player player, const std::vector<uint8_t>& module);

// Processor time used by the calling thread so far, in seconds.
double ThreadSeconds();
