// The system's sound device over SDL2 audio. SDL pulls sound through a
// callback on its own thread; the callback copies the next bytes of the ring
// and counts them, so the count is the number of bytes the device has taken
// from the ring since Start.
//
// SDL is loaded when the first device is opened rather than linked: the
// library and the sound libraries it brings (PulseAudio, ALSA, libsndfile and
// its codecs, ...) are about a third of the libraries a program would
// otherwise map and relocate before main, and a viewer starts its music only
// after its window is up. Without the library no device opens, as with no
// sound card.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>

#include "ring_cursor.h"
#include "sound_device.h"

namespace {

// The SDL calls the device makes, from the library loaded at run time.
struct SdlCalls {
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_LockAudioDevice) LockAudioDevice = nullptr;
  decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Loads SDL 2 the first time it is asked for and keeps it for the rest of
// the process; null when it cannot be loaded or lacks a call.
const SdlCalls* Sdl() {
  static const SdlCalls* const calls = []() -> const SdlCalls* {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static SdlCalls found;
    const bool complete = Find(library, "SDL_SetHint", found.SetHint) &&
                          Find(library, "SDL_InitSubSystem", found.InitSubSystem) &&
                          Find(library, "SDL_QuitSubSystem", found.QuitSubSystem) &&
                          Find(library, "SDL_OpenAudioDevice", found.OpenAudioDevice) &&
                          Find(library, "SDL_CloseAudioDevice", found.CloseAudioDevice) &&
                          Find(library, "SDL_PauseAudioDevice", found.PauseAudioDevice) &&
                          Find(library, "SDL_LockAudioDevice", found.LockAudioDevice) &&
                          Find(library, "SDL_UnlockAudioDevice", found.UnlockAudioDevice);
    return complete ? &found : nullptr;
  }();
  return calls;
}

class SdlSoundDevice final : public SoundDevice {
 public:
  bool Open(int32_t frameRate) override {
    // SDL's audio brings up its event queue, which would otherwise catch
    // SIGINT and SIGTERM and turn them into quit events that nobody reads:
    // the program could then no longer be interrupted or terminated.
    sdl_ = Sdl();
    if (sdl_ == nullptr) return false;
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = frameRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SdlSoundDevice::Callback;
    wanted.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = sdl_->OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
      sdl_->QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  }

  void Start(const int16_t* ring, uint32_t byteCount) override {
    sdl_->LockAudioDevice(device_);
    cursor_ = {reinterpret_cast<const uint8_t*>(ring), byteCount, 0};
    bytesPlayed_.store(0, std::memory_order_release);
    sdl_->UnlockAudioDevice(device_);
    sdl_->PauseAudioDevice(device_, 0);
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
    sdl_->PauseAudioDevice(device_, 1);
    sdl_->LockAudioDevice(device_);
    cursor_ = {};
    sdl_->UnlockAudioDevice(device_);
  }

  void Close() override {
    sdl_->CloseAudioDevice(device_);
    device_ = 0;
    sdl_->QuitSubSystem(SDL_INIT_AUDIO);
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

  const SdlCalls* sdl_ = nullptr;  // set by Open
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
