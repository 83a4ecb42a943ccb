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
