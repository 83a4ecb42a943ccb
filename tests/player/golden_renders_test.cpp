// Two minutes of each embedded tune and of each dense module, rendered
// through the offline path (PlaySong, the output thread, the sequencer and
// the mixer), must give the very bytes they gave when these hashes were
// taken. Any change to what the player plays shows up here; a change meant
// to alter the sound must come with new hashes and a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "byte_file.h"
#include "dense_modules.h"
#include "file_access.h"
#include "mix_rate.h"
#include "song_loading.h"
#include "song_renderer.h"

namespace {

constexpr int64_t RenderFrames = int64_t{120} * mixRate;
// Frames taken from the renderer at a time: a second of sound.
constexpr int64_t ChunkFrames = mixRate;

// 64-bit FNV-1a over bytes, carried on from chunk to chunk.
uint64_t Fnv1a(uint64_t hash, const void* bytes, size_t count) {
  const auto* byte = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < count; ++i) {
    hash ^= byte[i];
    hash *= 0x100000001b3u;
  }
  return hash;
}
constexpr uint64_t FnvOffsetBasis = 0xcbf29ce484222325u;

// The hash of the first RenderFrames frames of the song as 16-bit
// little-endian stereo PCM, left first (the data chunk of the WAV file
// vorn-render writes).
uint64_t RenderHash(Song* song) {
  SongRenderer renderer(song);
  EXPECT_TRUE(renderer.started());
  std::vector<int16_t> chunk(static_cast<size_t>(ChunkFrames) * 2);
  uint64_t hash = FnvOffsetBasis;
  for (int64_t done = 0; done < RenderFrames; done += ChunkFrames) {
    renderer.Render(chunk.data(), ChunkFrames);
    hash = Fnv1a(hash, chunk.data(), chunk.size() * sizeof(int16_t));
  }
  return hash;
}

struct Golden {
  const char* module;  // MUSIC1..MUSIC5, or dense-N for DenseModule(N)
  uint64_t hash;
};

// The fnv-1a hashes of the PCM data of 120 s renders by vorn-render.
constexpr Golden Goldens[] = {
    {"MUSIC1", 0x4b2c4b4708265cb4u},   {"MUSIC2", 0x93b216dbd02cfcd8u},
    {"MUSIC3", 0x39b14b4433e1f8b4u},   {"MUSIC4", 0x30a933398d2292afu},
    {"MUSIC5", 0x8f98fa418400b132u},   {"dense-8", 0x9b30697141c3ea2eu},
    {"dense-16", 0x7d87d2f3c8369621u}, {"dense-32", 0x500a7caf45eeb768u},
};

std::string Hex(uint64_t value) {
  char text[19];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
  return text;
}

class GoldenRenders : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenRenders, GiveTheBytesTheyGaveBefore) {
  const std::string name = GetParam().module;
  uint64_t hash = 0;
  if (name.rfind("dense-", 0) == 0) {
    const auto channels = static_cast<uint16_t>(std::stoi(name.substr(6)));
    OwnedSong song = LoadOwned(DenseModuleBytes(channels));
    ASSERT_NE(song, nullptr);
    hash = RenderHash(song.get());
  } else {
    InstallResourceFileCallbacks("XMMOD");
    OwnedSong song(LoadSong(name.c_str(), nullptr));
    currentResourceType.clear();
    ASSERT_NE(song, nullptr);
    hash = RenderHash(song.get());
  }
  EXPECT_EQ(Hex(hash), Hex(GetParam().hash)) << name;
}

INSTANTIATE_TEST_SUITE_P(Modules, GoldenRenders, ::testing::ValuesIn(Goldens),
                         [](const ::testing::TestParamInfo<Golden>& info) {
                           std::string name = info.param.module;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
