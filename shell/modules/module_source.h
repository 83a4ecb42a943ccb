// A user's module as a music source: libopenmpt renders it in full (every
// effect of XM, MOD, S3M, IT and the other formats it reads) for the sound
// output to pull, block by block, through the same ring and device as the
// built-in tunes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music_source.h"

struct openmpt_module;

// How a module is rendered: libopenmpt's own defaults but for the dither,
// named here so that a reference render can ask for the very same.
struct ModuleRendering {
  static constexpr int32_t masterGainMillibel = 0;
  static constexpr int32_t stereoSeparationPercent = 100;
  static constexpr int32_t interpolationFilterLength = 8;  // windowed sinc, 8 taps
  static constexpr int32_t volumeRampingStrength = -1;     // libopenmpt's default ramping
  // No dither on the way to 16 bits: libopenmpt's default dither is random
  // noise, and without it the same module always gives the same samples.
  static constexpr int64_t dither = 0;
  // Played over and over, as the built-in tunes are.
  static constexpr int32_t repeatCount = -1;
  // libopenmpt is read in pieces of this many frames, whatever the size of
  // the blocks asked for: its samples depend, by a unit here and there, on
  // where the reads start.
  static constexpr int32_t pieceFrames = 1024;
};

// Applies ModuleRendering to a module just loaded.
void ApplyModuleRendering(openmpt_module* module);

class ModuleSource final : public MusicSource {
 public:
  // Takes the module, with its rendering set, to render at frameRate.
  ModuleSource(openmpt_module* module, int32_t frameRate);
  ~ModuleSource() override;
  ModuleSource(const ModuleSource&) = delete;
  ModuleSource& operator=(const ModuleSource&) = delete;

  // Renders at least frameCount frames ahead, before the source is handed to
  // the output: the output's first fill then costs its thread only copying.
  void RenderAhead(int64_t frameCount);

  // The module's frames in order; silence after an end the module should
  // reach all the same.
  void RenderFrames(int16_t* frames, int32_t frameCount) override;

 private:
  // Renders the next piece after those ahead; false at the module's end.
  bool RenderPiece();

  openmpt_module* module_;
  int32_t frameRate_;
  std::vector<int16_t> ahead_;  // rendered, two values a frame
  size_t aheadUsed_ = 0;        // values of ahead_ handed out
  bool ended_ = false;
};
