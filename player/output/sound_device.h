// The sound device the output plays through. It behaves like a looping
// wave-out buffer: one ring of signed 16-bit stereo frames is handed over and
// then played from its first frame over and over, and the device keeps a
// count of the bytes it has played since the hand-over that counts on across
// the repeats.
#pragma once

#include <cstdint>

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;

  // Opens the device for frameRate frames per second, signed 16-bit
  // little-endian stereo, left sample first. False when no device can be
  // opened; nothing is left open then.
  virtual bool Open(int32_t frameRate) = 0;

  // Hands over ring (byteCount bytes of whole frames) and starts playing it
  // from its first frame, over and over, until Reset. The count of bytes
  // played starts at 0.
  virtual void Start(const int16_t* ring, uint32_t byteCount) = 0;

  // Bytes played since Start, counting on across the repeats. Called by the
  // output thread once per poll; everything that thread wrote into the ring
  // before the call is visible to the device afterwards.
  virtual uint64_t BytesPlayed() = 0;

  // Stops at once. Once it returns the device no longer reads the ring, which
  // the caller may then release.
  virtual void Reset() = 0;

  // Closes the device. Called after Reset, or after an Open that succeeded
  // when nothing was started.
  virtual void Close() = 0;
};

// The system's audio output (SDL2). One instance for the life of the program.
SoundDevice& SystemSoundDevice();

// Installs the device that PlaySong opens from then on; nullptr puts the
// system's device back. The caller keeps ownership and keeps the device alive
// until the song that opened it has been stopped. Never called while a song
// plays. Gives back the device installed before (nullptr for the system's).
SoundDevice* SetSoundDevice(SoundDevice* device);

// The device PlaySong opens: the installed one, else the system's.
SoundDevice& ActiveSoundDevice();
