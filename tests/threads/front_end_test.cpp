// PlayResourceSong and StopMusic with the embedded tunes. Leaks show up in
// the sanitizer build's LeakSanitizer run, races in the ThreadSanitizer
// build, which runs these tests.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "front_end.h"
#include "output.h"
#include "test_sound_device.h"

namespace {

// In the sanitizer build, checks at once that no block is left unreachable.
void ExpectNoLeak() {
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

void ExpectNothingPlays() {
  EXPECT_FALSE(IsMusicPlaying());
  EXPECT_EQ(currentSong, nullptr);
  EXPECT_EQ(playingSong, nullptr);
  EXPECT_EQ(outputRing, nullptr);
  EXPECT_EQ(mixBuffer, nullptr);
  EXPECT_TRUE(threadFinished.load());
}

class FrontEndTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StopMusic();
    installed.reset();
  }
  void UseTestDevice() { installed.emplace(&device); }

  TestSoundDevice device;
  std::optional<ScopedSoundDevice> installed;
};

TEST_F(FrontEndTest, StopMusicWithoutASongDoesNothing) {
  StopMusic();
  ExpectNothingPlays();
  EXPECT_FALSE(FreeSong(nullptr));
}

TEST_F(FrontEndTest, StopMusicRightAfterStartEndsTheThreadAndReleasesTheSong) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  PlayResourceSong("MUSIC1", "XMMOD");
  ASSERT_NE(currentSong, nullptr);
  ASSERT_EQ(playingSong, currentSong);
  EXPECT_FALSE(threadFinished.load());
  StopMusic();
  ExpectNothingPlays();
  ExpectNoLeak();
}

TEST_F(FrontEndTest, ARequestWhileASongIsCurrentIsDropped) {
  UseTestDevice();
  PlayResourceSong("MUSIC1", "XMMOD");
  Song* first = currentSong;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(IsMusicPlaying());
  PlayResourceSong("MUSIC2", "XMMOD");
  EXPECT_EQ(currentSong, first);
  EXPECT_EQ(playingSong, first);
  EXPECT_EQ(device.calls, "open start ");

  // After a stop the next tune starts.
  StopMusic();
  PlayResourceSong("MUSIC2", "XMMOD");
  EXPECT_NE(currentSong, nullptr);
  EXPECT_EQ(playingSong, currentSong);
  EXPECT_EQ(device.calls, "open start reset close open start ");
  StopMusic();
}

TEST_F(FrontEndTest, AModuleThatCannotBeLoadedLeavesNothing) {
  UseTestDevice();
  PlayResourceSong("MUSIC6", "XMMOD");
  ExpectNothingPlays();
  PlayResourceSong("MUSIC1", "JPEG");
  ExpectNothingPlays();
  PlayResourceSong("BANNER", "JPEG");  // exists, but is no module
  ExpectNothingPlays();
  EXPECT_EQ(device.calls, "");
  ExpectNoLeak();
  // The next request tries again.
  PlayResourceSong("MUSIC1", "XMMOD");
  EXPECT_NE(currentSong, nullptr);
  EXPECT_EQ(device.calls, "open start ");
}

TEST_F(FrontEndTest, WithoutADeviceTheSongStaysCurrentAndSilent) {
  device.openSucceeds = false;
  UseTestDevice();
  PlayResourceSong("MUSIC1", "XMMOD");
  Song* song = currentSong;
  ASSERT_NE(song, nullptr);
  EXPECT_FALSE(IsMusicPlaying());
  EXPECT_EQ(outputRing, nullptr);
  EXPECT_TRUE(threadFinished.load());
  PlayResourceSong("MUSIC2", "XMMOD");
  EXPECT_EQ(currentSong, song);
  EXPECT_EQ(device.calls, "open ");
  StopMusic();
  ExpectNothingPlays();
  ExpectNoLeak();
  EXPECT_EQ(device.calls, "open ");
}

TEST_F(FrontEndTest, ManyStartStopCyclesThroughTheSystemDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const char* tunes[] = {"MUSIC1", "MUSIC2", "MUSIC3", "MUSIC4", "MUSIC5"};
  for (int cycle = 0; cycle < 200; ++cycle) {
    PlayResourceSong(tunes[cycle % 5], "XMMOD");
    ASSERT_NE(currentSong, nullptr) << cycle;
    ASSERT_EQ(playingSong, currentSong) << cycle;
    // Now and then the device plays a little and the thread refills, so
    // stops also land in the middle of a run of blocks.
    if (cycle % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    StopMusic();
    ASSERT_EQ(playingSong, nullptr) << cycle;
    ASSERT_TRUE(threadFinished.load()) << cycle;
  }
  ExpectNothingPlays();
}

}  // namespace
