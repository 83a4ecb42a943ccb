/*
 * Defines the shared zero-filled EmptySample and EmptyInstrument records.
 */
#include "song.h"

Sample EmptySample{};
Instrument EmptyInstrument{};
