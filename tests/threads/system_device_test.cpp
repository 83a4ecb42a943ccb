// The system's sound device through SDL's disk driver, which writes every
// byte the device is fed to a file: what the viewer plays must be, bit for
// bit, what vorn-render renders for the same tune.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "front_end.h"
#include "output.h"
#include "sound_device.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The bytes of a WAV file's data chunk, after checking the format is 16-bit
// stereo PCM at 44100 Hz.
std::vector<uint8_t> WavData(const std::vector<uint8_t>& wav) {
  EXPECT_GE(wav.size(), 44u);
  if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0 ||
      std::memcmp(wav.data() + 8, "WAVE", 4) != 0) {
    ADD_FAILURE() << "not a WAV file";
    return {};
  }
  std::vector<uint8_t> data;
  for (size_t at = 12; at + 8 <= wav.size();) {
    const uint32_t size = Le32(&wav[at + 4]);
    const uint8_t* body = &wav[at + 8];
    if (std::memcmp(&wav[at], "fmt ", 4) == 0) {
      EXPECT_EQ(body[0] | body[1] << 8, 1);     // PCM
      EXPECT_EQ(body[2] | body[3] << 8, 2);     // channels
      EXPECT_EQ(Le32(body + 4), 44100u);        // frames per second
      EXPECT_EQ(body[14] | body[15] << 8, 16);  // bits
    } else if (std::memcmp(&wav[at], "data", 4) == 0) {
      data.assign(body, body + std::min<size_t>(size, wav.size() - at - 8));
    }
    at += 8 + size + (size & 1);
  }
  return data;
}

size_t FirstNonZero(const std::vector<uint8_t>& bytes, size_t end) {
  size_t i = 0;
  while (i < end && bytes[i] == 0) ++i;
  return i;
}

TEST(SystemSoundDevice, PlaysBitForBitWhatTheRendererRenders) {
  const std::string base = ::testing::TempDir() + "vorn_output_" + std::to_string(getpid());
  const std::string diskFile = base + ".raw";
  const std::string wavFile = base + ".wav";

  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
  PlayResourceSong("MUSIC1", "XMMOD");
  ASSERT_NE(currentSong, nullptr);
  ASSERT_EQ(playingSong, currentSong) << "the disk device did not open";
  // A little more than one ring, so the comparison covers blocks that the
  // output thread refilled as well as the first fill.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  StopMusic();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const uint64_t played = SystemSoundDevice().BytesPlayed();

  const std::string command =
      std::string(VORN_RENDER) + " --seconds 5 --resource MUSIC1 '" + wavFile + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<uint8_t> device = ReadFile(diskFile);
  const std::vector<uint8_t> rendered = WavData(ReadFile(wavFile));
  std::remove(diskFile.c_str());
  std::remove(wavFile.c_str());

  ASSERT_EQ(rendered.size(), 5u * 44100 * 4);
  ASSERT_GE(played, 44100u * 4) << "the device played less than a second";
  ASSERT_LE(played, rendered.size());
  ASSERT_EQ(played % 4, 0u);

  // The device writes silence while it waits, opened but not yet started,
  // for the first fill: the ring's first frame follows that silence.
  const size_t soundStart = FirstNonZero(rendered, played);
  ASSERT_LT(soundStart, played) << "the tune is silent";
  const size_t lead = FirstNonZero(device, device.size());
  ASSERT_GE(lead, soundStart);
  const size_t offset = lead - soundStart;
  ASSERT_EQ(offset % 4, 0u);
  ASSERT_GE(device.size(), offset + played);

  const auto mismatch = std::mismatch(rendered.begin(), rendered.begin() + played,
                                      device.begin() + static_cast<ptrdiff_t>(offset));
  EXPECT_EQ(mismatch.first - rendered.begin(), static_cast<ptrdiff_t>(played))
      << "first difference at byte " << mismatch.first - rendered.begin() << " of " << played;
  // After the stop only silence.
  size_t after = offset + played;
  while (after < device.size() && device[after] == 0) ++after;
  EXPECT_EQ(after, device.size()) << "sound after the stop";
}

TEST(SystemSoundDevice, NoAudioOutputLeavesTheSongSilentAndALaterStartWorks) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  PlayResourceSong("MUSIC1", "XMMOD");
  ASSERT_NE(currentSong, nullptr);
  EXPECT_EQ(outputRing, nullptr);
  EXPECT_TRUE(threadFinished.load());
  StopMusic();
  EXPECT_EQ(playingSong, nullptr);

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  PlayResourceSong("MUSIC1", "XMMOD");
  EXPECT_NE(outputRing, nullptr);
  EXPECT_FALSE(threadFinished.load());
  StopMusic();
  EXPECT_EQ(outputRing, nullptr);
}

}  // namespace
