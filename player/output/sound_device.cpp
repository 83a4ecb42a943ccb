/*
 * Holds the installed device; SetSoundDevice swaps it and ActiveSoundDevice falls back to the
 * system device while it is null.
 */
#include "sound_device.h"

namespace {
SoundDevice* installedDevice = nullptr;
}

SoundDevice* SetSoundDevice(SoundDevice* device) {
  SoundDevice* previous = installedDevice;
  installedDevice = device;
  return previous;
}

SoundDevice& ActiveSoundDevice() {
  return installedDevice != nullptr ? *installedDevice : SystemSoundDevice();
}
