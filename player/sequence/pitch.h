// Note periods in the two frequency modes of a song: linear (flags bit 0 set)
// and Amiga.
#pragma once

#include <cstdint>

// Linear-mode period of zero-based note n with finetune ft:
// 7680 - n * 64 - ft / 2 (the division truncates towards zero).
int32_t LinearPeriod(int32_t note, int32_t finetune);

// Amiga-mode period of zero-based note n with finetune ft: the rounded period
// of the note, moved towards the neighbouring note by |ft| / 128 of the gap.
// Works for any note from 0 up to a few hundred (arpeggio asks for notes up
// to 255 + 15); periods of very high notes round to 0.
int32_t AmigaPeriod(int32_t note, int32_t finetune);

// Lowest and highest frequency in Hz that a voice is given.
constexpr int64_t FrequencyFloor = 100;
constexpr int64_t FrequencyCeiling = 2147483647;

// Linear-mode frequency of a period term t = 4608 - period + periodDelta:
// 8363 * 2^(t / 768) as worked out in extended precision, rounded to the
// nearest integer (ties to even), then kept within FrequencyFloor and
// FrequencyCeiling.
int64_t LinearFrequency(int64_t term);
