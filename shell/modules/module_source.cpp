/*
 * Sets up libopenmpt rendering and serves a module as a pull source. ModuleSource owns the module
 * and renders it in fixed pieces of pieceFrames frames into ahead_. RenderFrames copies frames out
 * of that buffer. It renders a new piece only once everything already rendered has been handed
 * out.
 */
#include "module_source.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstring>

void ApplyModuleRendering(openmpt_module* module) {
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL,
                                  ModuleRendering::masterGainMillibel);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                  ModuleRendering::stereoSeparationPercent);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                  ModuleRendering::interpolationFilterLength);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                  ModuleRendering::volumeRampingStrength);
  openmpt_module_ctl_set_integer(module, "dither", ModuleRendering::dither);
  openmpt_module_set_repeat_count(module, ModuleRendering::repeatCount);
}

ModuleSource::ModuleSource(openmpt_module* module, int32_t frameRate)
    : module_(module), frameRate_(frameRate) {
  // One piece is 1024 frames, which is 2048 interleaved values.
  ahead_.reserve(static_cast<size_t>(ModuleRendering::pieceFrames) * 2);
}

ModuleSource::~ModuleSource() { openmpt_module_destroy(module_); }

bool ModuleSource::RenderPiece() {
  if (ended_) return false;
  // Within the capacity reserved: nothing is allocated while playing.
  const size_t start = ahead_.size();
  // Grows by a whole piece, then shrinks to the frames libopenmpt actually gave. Zero frames marks
  // the end, and ended_ stops any further reads.
  ahead_.resize(start + static_cast<size_t>(ModuleRendering::pieceFrames) * 2);
  const size_t frames = openmpt_module_read_interleaved_stereo(
      module_, frameRate_, static_cast<size_t>(ModuleRendering::pieceFrames),
      ahead_.data() + start);
  ahead_.resize(start + frames * 2);
  ended_ = frames == 0;
  return !ended_;
}

void ModuleSource::RenderAhead(int64_t frameCount) {
  const size_t values = static_cast<size_t>(frameCount) * 2;
  // The extra piece keeps the last piece from reallocating. For 96000 frames (192000 values) the
  // loop stops after 94 pieces, since 94 × 2048 = 192512.
  ahead_.reserve(values + static_cast<size_t>(ModuleRendering::pieceFrames) * 2);
  while (ahead_.size() - aheadUsed_ < values && RenderPiece()) {
  }
}

void ModuleSource::RenderFrames(int16_t* frames, int32_t frameCount) {
  auto values = static_cast<size_t>(frameCount) * 2;
  while (values > 0) {
    // The buffer is cleared only when it is used up, so its reserved capacity is reused.
    if (aheadUsed_ == ahead_.size()) {
      ahead_.clear();
      aheadUsed_ = 0;
      if (!RenderPiece()) break;
    }
    const size_t run = std::min(values, ahead_.size() - aheadUsed_);
    std::memcpy(frames, ahead_.data() + aheadUsed_, run * sizeof(int16_t));
    aheadUsed_ += run;
    frames += run;
    values -= run;
  }
  // Values left after the module's end are filled with silence.
  std::fill(frames, frames + values, int16_t{0});
}
