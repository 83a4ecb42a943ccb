// Fixture of the mixer tests: each test starts and ends with the mix stage
// as a song starts playing.
#pragma once

#include <gtest/gtest.h>

#include "voice_setup.h"

class MixStageTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMixStage(); }
  void TearDown() override { ResetMixStage(); }
};
