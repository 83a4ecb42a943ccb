#include "memory_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Blocks of all sizes, from one byte to more than a region holds: each
// zero-filled, aligned to 64 bytes, apart from every other block, and
// writable to its end. Then the same on huge pages.
TEST(MemoryArena, GivesZeroFilledAlignedBlocksApartFromEachOther) {
  for (const bool huge : {false, true}) {
    if (huge) PreferHugePages();
    MemoryArena* arena = CreateArena();
    if (arena == nullptr) GTEST_SKIP() << "no arenas under AddressSanitizer";
    std::vector<std::pair<unsigned char*, int64_t>> blocks;
    for (const int64_t bytes :
         {int64_t{1}, int64_t{63}, int64_t{64}, int64_t{65}, int64_t{4096}, int64_t{100000},
          int64_t{300} << 10, int64_t{5} << 20, int64_t{7}, int64_t{200} << 10}) {
      auto* block = static_cast<unsigned char*>(ArenaAllocate(arena, bytes, 1));
      ASSERT_NE(block, nullptr) << bytes;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u) << bytes;
      EXPECT_TRUE(std::all_of(block, block + bytes, [](unsigned char b) { return b == 0; }))
          << bytes << " bytes";
      std::fill(block, block + bytes, static_cast<unsigned char>(blocks.size() + 1));
      blocks.emplace_back(block, bytes);
    }
    // Each block still holds what was written to it: no two overlap.
    for (size_t i = 0; i < blocks.size(); ++i) {
      const auto [block, bytes] = blocks[i];
      EXPECT_TRUE(std::all_of(block, block + bytes, [&](unsigned char b) { return b == i + 1; }))
          << "block " << i;
    }
    EXPECT_EQ(ArenaAllocate(arena, 0, 8), nullptr);
    EXPECT_EQ(ArenaAllocate(arena, 8, -1), nullptr);
    const int32_t* numbers = ArenaAllocateArray<int32_t>(arena, 1000);
    ASSERT_NE(numbers, nullptr);
    EXPECT_TRUE(std::all_of(numbers, numbers + 1000, [](int32_t n) { return n == 0; }));
    ReleaseArena(arena);
  }
  ReleaseArena(nullptr);
}

}  // namespace
