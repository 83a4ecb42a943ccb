// Reads a FastTracker 2 extended module into a Song tree.
#pragma once

#include "file_access.h"
#include "load_refusal.h"
#include "song.h"

// Sample data that a module lacks at its end is played as silence, so that a
// file cut short keeps its samples' lengths and loops; a sample whose data
// would end more than this many bytes past the end of the file is refused.
constexpr uint32_t MissingSampleBytesAllowed = 1u << 20;

// Parses the module in `file` into `song`, which must be zeroed with its
// sampleLoadCallback set or null. Gives false when the module is refused; what
// was allocated up to then hangs from the song, and the caller releases it.
// When `refusal` is given it is set to why (reason None after a load).
//
// Refused, besides the bounds below: a file that does not start with
// "Extended Module: " or is shorter than the module header (336 bytes); a
// version other than 0x0104; an instrument of more than 16 samples; ModPlug
// ADPCM-packed sample data (the sample header's reserved byte 0xAD); sample
// data ending more than MissingSampleBytesAllowed past the end of the file;
// a module header size that points past the end of the file; and a module
// with nothing to play but silence (no note for an instrument with sample
// frames) once a pattern or an instrument ends past the end of the file,
// which names the first such part.
//
// Sample data is found by the byte lengths the sample headers declare,
// whatever their parity: a 16-bit sample of an odd byte count loses only its
// last half frame, and the next sample's data starts after the odd byte.
//
// Each pattern's cells start at its start + header length (at least 9), and
// the next pattern at the cells' start + packed size: cells the packed data
// does not fill stay empty, and packed data left over is skipped.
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
// - a sample keeps its declared length when its data runs past the end of the
//   file (by at most MissingSampleBytesAllowed); the missing frames are zero,
//   and its loop is kept inside the sample;
// - defaultBpm below 1 becomes 125.
// A truncated module loads what is there; fields it lacks stay zero.
bool LoadXM(Song* song, ModuleFile* file, LoadRefusal* refusal = nullptr);
