/*
 * Builds a Sample over a block it owns. The block is filled from the frames, padded with zeros to
 * length + 8, and given the loop guard frame.
 */
#include "test_samples.h"

#include <algorithm>

std::unique_ptr<TestSample> MakeTestSample(const std::vector<int16_t>& frames, uint8_t loopMode,
                                           uint32_t loopStart, uint32_t loopLength) {
  auto made = std::make_unique<TestSample>();
  const auto length = static_cast<uint32_t>(frames.size());
  Sample& sample = made->sample;
  sample.length = length;
  sample.bits = 16;
  sample.loopMode = loopMode;
  if (loopMode == LoopForward || loopMode == LoopPingPong) {
    sample.loopStart = loopStart;
    sample.loopLength = loopLength;
  } else {
    // Any other mode loops over the whole sample.
    sample.loopStart = 0;
    sample.loopLength = length;
  }
  // With no frames, no block is made and data is never set.
  if (length == 0) return made;
  made->data = std::vector<int16_t>(length + 8, 0);  // allocated at exactly this size
  std::copy(frames.begin(), frames.end(), made->data.begin());
  const uint32_t loopEnd = sample.loopStart + sample.loopLength;
  // The frame at the loop end copies the loop start (forward) or the frame before it (ping-pong),
  // so a read one frame past the end meets the right neighbour. Frames 0 to 7 looped forward from
  // 2 to 6 get data[6] = 2.
  if (loopMode == LoopForward) made->data[loopEnd] = made->data[sample.loopStart];
  if (loopMode == LoopPingPong) made->data[loopEnd] = made->data[loopEnd - 1];
  sample.data = made->data.data();
  return made;
}

std::vector<int16_t> RampFrames(uint32_t length) {
  std::vector<int16_t> frames(length);
  for (uint32_t i = 0; i < length; ++i) frames[i] = static_cast<int16_t>(i);
  return frames;
}
