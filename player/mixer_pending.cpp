// Temporary: stands in for the voice mixer until it lands; the mixer's own
// file replaces this one.
#include "mixer.h"

int32_t rampFrames = 0;
float rampStep = 0;

void MixVoices(float*, int32_t) {}

void ConvertMixBuffer(int16_t* output, const float* mix, int32_t frameCount) {
  if (output == nullptr || mix == nullptr) return;
  for (int32_t i = 0; i < frameCount * 2; ++i) output[i] = static_cast<int16_t>(mix[i]);
}
