// Writes 16-bit stereo PCM as a RIFF WAVE file, streamed in pieces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output_file.h"

class WavWriter {
 public:
  // Writes the header for frameCount frames at frameRate; the frames follow
  // through Write. The caller owns file and commits it.
  WavWriter(OutputFile& file, uint32_t frameRate, uint32_t frameCount);

  // Appends frames (two values each, left first) as little-endian, in one
  // write to the file when the host is little-endian.
  void Write(const int16_t* frames, uint32_t frameCount);

  // False once any write has failed (the file says why).
  bool ok() const { return file_.Ok(); }

  // The largest frame count whose data size fits the header's 32-bit fields.
  static constexpr uint32_t MaxFrames = (0xFFFFFFFFu - 36) / 4;

 private:
  void Put(const void* bytes, size_t count);

  OutputFile& file_;
};
