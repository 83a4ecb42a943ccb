// Reads a FastTracker 2 extended module into a Song tree.
#pragma once

#include "file_access.h"
#include "song.h"

// Parses the module in `file` into `song`, which must be zeroed with its
// sampleLoadCallback set or null. Gives false when the module is refused; what
// was allocated up to then hangs from the song, and the caller releases it.
//
// Every value the rest of the player relies on is brought into range here, so
// that a loaded song plays without reading or writing outside its blocks:
// - songLength below 1 becomes 1, above 256 becomes 256;
// - channelCount below 0 or above 32 is refused (0 gives patterns without
//   cells);
// - restartPosition below 0 or at or beyond songLength becomes 0;
// - more than 256 stored patterns, or a pattern of more than 1024 rows, is
//   refused;
// - a negative instrumentCount becomes 0;
// - envelope point counts above 12 become 12, sustain and loop indices beyond
//   the last point become the last point, point values above 64 become 64;
// - a sample volume above 64 becomes 64;
// - note values 98 to 254 become 0 (no note);
// - a sample is cut to the frames whose bytes are in the file, and its loop is
//   then kept inside the sample;
// - defaultBpm below 1 becomes 125.
// A truncated module loads what is there; fields it lacks stay zero.
bool LoadXM(Song* song, ModuleFile* file);
