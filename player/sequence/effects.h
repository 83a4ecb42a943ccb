// The pattern commands this player knows: effects 0, 2, 3, 4, 5, 8, A, EBx
// and K, and the whole volume column. Every other effect is read and ignored,
// so nothing changes the speed, the tempo, the global volume or the play
// position.
#pragma once

#include <cstdint>

#include "channel.h"
#include "song.h"

constexpr uint8_t EffectArpeggio = 0x00;
constexpr uint8_t EffectPortamentoDown = 0x02;
constexpr uint8_t EffectTonePortamento = 0x03;
constexpr uint8_t EffectVibrato = 0x04;
constexpr uint8_t EffectTonePortamentoVolumeSlide = 0x05;
constexpr uint8_t EffectSetPanning = 0x08;
constexpr uint8_t EffectVolumeSlide = 0x0A;
constexpr uint8_t EffectExtended = 0x0E;
constexpr uint8_t EffectKeyOff = 0x14;
constexpr uint8_t ExtendedFineVolumeDown = 0xB;

// Volume-column bytes: 0x10..0x50 set the volume 0..64; from 0x60 on the high
// nibble names a command and the low nibble is its parameter.
constexpr uint8_t VolumeColumnSetVolume = 0x10;  // 0x10 + volume
constexpr uint8_t VolumeColumnSlideDown = 0x6;
constexpr uint8_t VolumeColumnSlideUp = 0x7;
constexpr uint8_t VolumeColumnFineSlideDown = 0x8;
constexpr uint8_t VolumeColumnFineSlideUp = 0x9;
constexpr uint8_t VolumeColumnVibratoSpeed = 0xA;
constexpr uint8_t VolumeColumnVibrato = 0xB;
constexpr uint8_t VolumeColumnSetPanning = 0xC;
constexpr uint8_t VolumeColumnPanningSlideDown = 0xD;
constexpr uint8_t VolumeColumnPanningSlideUp = 0xE;
constexpr uint8_t VolumeColumnTonePortamento = 0xF;

// First-tick handling of a non-zero volume-column byte.
void ProcessVolumeColumn(MusicChannel& channel, uint8_t volumeColumn);

// Later-tick handling of a volume-column byte (the slides, the vibrato and
// the tone portamento).
void VolumeColumnLaterTick(MusicChannel& channel, uint8_t volumeColumn);

// First-tick handling of the cell's effect: parameter memories, panning, the
// fine volume slide, and the set-up of tone portamento and vibrato.
void EffectFirstTick(MusicChannel& channel, const Note& cell);

// Later-tick handling of the cell's effect. Arpeggio reads the song's tick
// and frequency mode and the note's period with the sample's finetune.
void EffectLaterTick(MusicChannel& channel, const Note& cell, const Sample& sample,
                     const Song& song);
