#include "memory.h"

#include <gtest/gtest.h>

TEST(Memory, AllocateGivesZeroFilledBlocksAndNoneForEmptyProducts) {
  auto* bytes = static_cast<unsigned char*>(Allocate(7, 3));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(bytes[i], 0);
  Release(bytes);
  EXPECT_EQ(Allocate(0, 8), nullptr);
  EXPECT_EQ(Allocate(8, 0), nullptr);
  EXPECT_EQ(Allocate(-1, 8), nullptr);
  Release(nullptr);
}
