// Writes 16-bit stereo PCM as a RIFF WAVE file, streamed in pieces.
#pragma once

#include <cstdint>
#include <cstdio>

class WavWriter {
 public:
  // Writes the header for frameCount frames at frameRate; the frames follow
  // through Write. The caller owns file.
  WavWriter(std::FILE* file, uint32_t frameRate, uint32_t frameCount);

  // Appends frames (two values each, left first) as little-endian, in one
  // write to the file when the host is little-endian.
  void Write(const int16_t* frames, uint32_t frameCount);

  // False once any write has failed.
  bool ok() const { return ok_; }

  // The largest frame count whose data size fits the header's 32-bit fields.
  static constexpr uint32_t MaxFrames = (0xFFFFFFFFu - 36) / 4;

 private:
  void Put(const void* bytes, size_t count);

  std::FILE* file_;
  bool ok_ = true;
};
