// vorn-render makes no sound: it renders on its own thread and never opens a
// sound device. This stands in for the player's SDL device, so that the
// program does not link SDL and does not load it and the fifty-odd audio,
// X11 and Wayland libraries SDL brings along at every start (about 20 ms of
// processor time, more than rendering 10 s of most songs).
#include "sound_device.h"

namespace {

class NoSoundDevice final : public SoundDevice {
 public:
  bool Open(int32_t) override { return false; }
  void Start(const int16_t*, uint32_t) override {}
  uint64_t BytesPlayed() override { return 0; }
  void Reset() override {}
  void Close() override {}
};

}  // namespace

SoundDevice& SystemSoundDevice() {
  static NoSoundDevice device;
  return device;
}
