/*
 * Renders a song block by block from sequencer and mixer into 16-bit frames, handing them out in
 * slices of any size.
 */
#include "plain_renderer.h"

#include <algorithm>
#include <cstring>

#include "mix_dispatch.h"
#include "mixer.h"
#include "output.h"

// 884 frames at 44100 Hz, as the output's blocks; starting with the block fully used makes the
// first Render mix a new one.
PlainRenderer::PlainRenderer(Song& song)
    : song_(song),
      blockFrames_((mixRate * 20 / 1000 + 3) / 4 * 4),
      mix_(static_cast<size_t>(blockFrames_) * 2),
      block_(static_cast<size_t>(blockFrames_) * 2),
      blockFramesUsed_(blockFrames_) {
  ResetSequencerState(song);
}

void PlainRenderer::RenderNextBlock() {
  // MixVoices adds into mix_, and the conversion takes it as const and never clears it.
  std::fill(mix_.begin(), mix_.end(), 0.0f);
  int32_t done = 0;
  while (done < blockFrames_) {
    // Starts at zero, so the first block opens with a tick.
    if (tickFramesLeft_ == 0) {
      song_.tickCallback(&song_);
      tickFramesLeft_ = std::max(song_.samplesPerTick, 1);
    }
    const int32_t n = std::min(tickFramesLeft_, blockFrames_ - done);
    MixVoices(mix_.data() + static_cast<ptrdiff_t>(done) * 2, n);
    done += n;
    tickFramesLeft_ -= n;
  }
  ConvertMixBuffer(block_.data(), mix_.data(), blockFrames_);
  blockFramesUsed_ = 0;
}

void PlainRenderer::Render(int16_t* out, int64_t frameCount) {
  while (frameCount > 0) {
    // A used-up block is replaced only here, when more frames are wanted.
    if (blockFramesUsed_ == blockFrames_) RenderNextBlock();
    const auto n =
        static_cast<int32_t>(std::min<int64_t>(blockFrames_ - blockFramesUsed_, frameCount));
    std::memcpy(out, block_.data() + static_cast<ptrdiff_t>(blockFramesUsed_) * 2,
                static_cast<size_t>(n) * 4);
    out += static_cast<ptrdiff_t>(n) * 2;
    frameCount -= n;
    blockFramesUsed_ += n;
  }
}
