// Tune changes as the music menu makes them (StopMusic, then PlayResourceSong
// with a tune picked at random) at random moments while the output thread
// renders, through the system's device on SDL's dummy driver: every tune
// starts, every stop ends the thread, and (in the sanitizer builds) nothing
// races or leaks. build/vorn-stress runs 1,000 such changes and measures the
// memory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "front_end.h"
#include "output.h"

namespace {

TEST(TuneChangeStress, RandomTunesAtRandomMomentsOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const char* tunes[] = {"MUSIC1", "MUSIC2", "MUSIC3", "MUSIC4", "MUSIC5"};
  std::mt19937 random(20240611);
  for (int cycle = 0; cycle < 60; ++cycle) {
    StopMusic();
    ASSERT_EQ(playingSong, nullptr) << cycle;
    ASSERT_TRUE(threadFinished.load()) << cycle;
    PlayResourceSong(tunes[random() % 5], "XMMOD");
    ASSERT_NE(currentSong, nullptr) << cycle;
    ASSERT_EQ(playingSong, currentSong) << cycle;
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 31));
  }
  StopMusic();
  EXPECT_EQ(currentSong, nullptr);
  EXPECT_EQ(outputRing, nullptr);
  EXPECT_EQ(mixBuffer, nullptr);
}

}  // namespace
