/*
 * Loads the module from memory with logging and errors silenced and sets the render parameters. It
 * then reads interleaved stereo in pieces until the frame count is met, and destroys the module
 * before returning.
 */
#include "openmpt_reference.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>

std::vector<int16_t> OpenMptRender(const std::vector<uint8_t>& bytes, int32_t rate, size_t frames) {
  openmpt_module* module = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, nullptr, nullptr, nullptr);
  if (module == nullptr) return {};
  std::vector<int16_t> out(frames * 2);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, 0);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 8);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, -1);
  openmpt_module_ctl_set_integer(module, "dither", 0);
  // A repeat count of -1 keeps the song playing, so the frame count, not the song's end, limits
  // the reads.
  openmpt_module_set_repeat_count(module, -1);
  for (size_t done = 0; done < frames;) {
    const size_t got = openmpt_module_read_interleaved_stereo(
        module, rate, std::min<size_t>(1024, frames - done), out.data() + done * 2);
    // A read that yields nothing ends the loop; the frames still missing stay zero, as out was
    // zero-filled.
    if (got == 0) break;
    done += got;
  }
  openmpt_module_destroy(module);
  return out;
}
