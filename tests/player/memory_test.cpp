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

// Blocks of several pages are faulted in and zeroed by hand: a block that
// reuses freed memory must be zero-filled all the same.
TEST(Memory, LargeBlocksAreZeroFilledEvenWhereMemoryWasUsedBefore) {
  for (const int64_t bytes : {int64_t{16} << 10, int64_t{100000}, int64_t{3} << 20}) {
    for (int round = 0; round < 3; ++round) {
      auto* block = static_cast<unsigned char*>(Allocate(bytes, 1));
      ASSERT_NE(block, nullptr);
      for (int64_t i = 0; i < bytes; ++i) ASSERT_EQ(block[i], 0) << bytes << " bytes, byte " << i;
      FillBytes(block, 0xAB, static_cast<size_t>(bytes));
      Release(block);
    }
  }
}
