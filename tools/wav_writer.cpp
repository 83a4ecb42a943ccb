/*
 * Builds the 44-byte RIFF WAVE header from the promised frame count at construction, then streams
 * frames through Write, byte-swapping only on big-endian hosts; all bytes reach the caller's
 * OutputFile through Put.
 */
#include "wav_writer.h"

#include <bit>
#include <vector>

namespace {

// Stores least significant byte first, as RIFF requires, whatever the host order.
void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

WavWriter::WavWriter(OutputFile& file, uint32_t frameRate, uint32_t frameCount) : file_(file) {
  const uint32_t dataBytes = frameCount * 4;
  uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // The RIFF size counts everything after its own 8 bytes, so 1000 frames give 36 + 4000 = 4036.
  Put32(header + 4, 36 + dataBytes);
  Put32(header + 16, 16);         // fmt chunk size
  Put16(header + 20, 1);          // PCM
  Put16(header + 22, 2);          // channels
  Put32(header + 24, frameRate);  // frames per second
  // Byte rate is frames per second times 4, so 44100 gives 176400.
  Put32(header + 28, frameRate * 4);
  Put16(header + 32, 4);   // bytes per frame
  Put16(header + 34, 16);  // bits per value
  header[36] = 'd';
  header[37] = 'a';
  header[38] = 't';
  header[39] = 'a';
  Put32(header + 40, dataBytes);
  Put(header, sizeof header);
}

void WavWriter::Write(const int16_t* frames, uint32_t frameCount) {
  // Widened to size_t before doubling so large counts cannot wrap in 32 bits.
  const size_t values = size_t{frameCount} * 2;
  if constexpr (std::endian::native == std::endian::little) {
    // The frames are laid out in memory as the file stores them.
    Put(frames, values * 2);
  } else {
    std::vector<uint8_t> bytes(values * 2);
    for (size_t i = 0; i < values; ++i) Put16(&bytes[i * 2], static_cast<uint16_t>(frames[i]));
    Put(bytes.data(), bytes.size());
  }
}

void WavWriter::Put(const void* bytes, size_t count) { file_.Write(bytes, count); }
