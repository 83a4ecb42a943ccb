// The system's sound device over SDL2 audio. SDL pulls sound through a
// callback on its own thread; the callback copies the next bytes of the ring
// and counts them, so the count is the number of bytes the device has taken
// from the ring since Start.
#include <SDL.h>

#include <atomic>
#include <cstring>

#include "ring_cursor.h"
#include "sound_device.h"

namespace {

class SdlSoundDevice final : public SoundDevice {
 public:
  bool Open(int32_t frameRate) override {
    // SDL's audio brings up its event queue, which would otherwise catch
    // SIGINT and SIGTERM and turn them into quit events that nobody reads:
    // the program could then no longer be interrupted or terminated.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = frameRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SdlSoundDevice::Callback;
    wanted.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  }

  void Start(const int16_t* ring, uint32_t byteCount) override {
    SDL_LockAudioDevice(device_);
    cursor_ = {reinterpret_cast<const uint8_t*>(ring), byteCount, 0};
    bytesPlayed_.store(0, std::memory_order_release);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
  }

  uint64_t BytesPlayed() override {
    // A read-modify-write rather than a load: it releases the ring blocks the
    // caller wrote before asking, and the callback acquires them through the
    // count before it copies.
    return bytesPlayed_.fetch_add(0, std::memory_order_acq_rel);
  }

  void Reset() override {
    // SDL runs the callback with the device locked, so once the lock has been
    // taken and given back no callback is inside the ring any more.
    SDL_PauseAudioDevice(device_, 1);
    SDL_LockAudioDevice(device_);
    cursor_ = {};
    SDL_UnlockAudioDevice(device_);
  }

  void Close() override {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
    static_cast<SdlSoundDevice*>(userdata)->Fill(stream, static_cast<uint32_t>(length));
  }

  void Fill(uint8_t* stream, uint32_t length) {
    if (cursor_.ring == nullptr || cursor_.ringBytes == 0) {
      std::memset(stream, 0, length);
      return;
    }
    bytesPlayed_.load(std::memory_order_acquire);
    CopyFromRing(cursor_, stream, length);
    bytesPlayed_.fetch_add(length, std::memory_order_acq_rel);
  }

  SDL_AudioDeviceID device_ = 0;
  // Touched by the callback and, with the device locked, by Start and Reset.
  RingCursor cursor_;
  std::atomic<uint64_t> bytesPlayed_{0};
};

}  // namespace

SoundDevice& SystemSoundDevice() {
  static SdlSoundDevice device;
  return device;
}
