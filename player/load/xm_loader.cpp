#include "xm_loader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "memory.h"
#include "packed_cells.h"

namespace {

constexpr char Signature[] = "Extended Module: ";
constexpr uint32_t SignatureLength = 17;
constexpr uint32_t VersionOffset = 58;
// The layout read here, patterns before instruments; earlier versions store
// the patterns after the instruments.
constexpr uint16_t SupportedVersion = 0x0104;
constexpr uint32_t HeaderSizeOffset = 60;
// Positions beyond a signed 32-bit offset are never used.
constexpr uint64_t MaxFilePosition = std::numeric_limits<int32_t>::max();
// The module header up to the end of the order table: a shorter file is no
// module.
constexpr uint32_t ModuleHeaderBytes = 336;
constexpr int32_t MaxSongLength = 256;
constexpr int32_t MaxStoredPatterns = 256;
constexpr uint32_t MaxRows = 1024;
constexpr int32_t MissingPatternRows = 64;
constexpr uint32_t PatternHeaderBytes = 9;
constexpr uint32_t SampleHeaderBytes = 40;
// An instrument header up to its sample count.
constexpr uint32_t InstrumentHeaderMinimum = 29;
constexpr uint8_t MaxEnvelopePoints = 12;
constexpr uint16_t MaxEnvelopeValue = 64;
constexpr uint8_t MaxSampleVolume = 64;
constexpr int16_t DefaultBpm = 125;
// The highest instrument number a pattern cell keeps.
constexpr int32_t MaxInstrumentNumber = 128;
// The module header up to its header size field.
constexpr uint32_t HeaderSizeFieldEnd = 64;
// The sample header's reserved byte that marks ModPlug's ADPCM packing.
constexpr uint8_t AdpcmMarker = 0xAD;

// A zero-filled array for the song's tree: from its arena, if it has one.
template <typename T>
T* SongArray(Song* song, int64_t count) {
  return song->arena != nullptr ? ArenaAllocateArray<T>(song->arena, count)
                                : AllocateArray<T>(count);
}

uint16_t U16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

uint32_t U32(const uint8_t* bytes) {
  return static_cast<uint32_t>(U16(bytes)) | (static_cast<uint32_t>(U16(bytes + 2)) << 16);
}

// Records why the module is refused, for a caller that asked, and gives false.
bool Refuse(LoadRefusal* out, RefusalReason reason, uint32_t value, uint32_t limit = 0,
            int32_t index = 0, int32_t sample = 0) {
  if (out != nullptr) *out = {reason, value, limit, index, sample};
  return false;
}

// Reads into a zeroed local buffer: bytes that a short read leaves unfilled
// stay zero, as the fields of freshly allocated records do.
void Read(ModuleFile* file, uint8_t* buffer, uint32_t count) {
  ModuleFileRead(buffer, count, file);
}

// Seeks to an absolute position, which may lie beyond the file (header sizes
// are outside input): such a position lands on the end. fileSize never exceeds
// the largest signed 32-bit offset.
void SeekTo(ModuleFile* file, uint64_t position, uint32_t fileSize) {
  uint64_t target = std::min<uint64_t>(position, fileSize);
  ModuleFileSeek(file, static_cast<int32_t>(target), SeekFromStart);
}

void DecodeEnvelopePoints(const uint8_t* bytes, EnvelopePoint* points) {
  for (int i = 0; i < MaxEnvelopePoints; ++i) {
    points[i].position = U16(bytes + i * 4);
    points[i].value = std::min(U16(bytes + i * 4 + 2), MaxEnvelopeValue);
  }
}

// Keeps an envelope's count within the stored points and its indices on a
// stored point; turns it off below 2 points.
void BoundEnvelope(uint8_t& count, uint8_t& sustain, uint8_t& loopStart, uint8_t& loopEnd,
                   uint8_t& flags) {
  if (count < 2) flags = 0;
  count = std::min(count, MaxEnvelopePoints);
  uint8_t last = count > 0 ? static_cast<uint8_t>(count - 1) : 0;
  sustain = std::min(sustain, last);
  loopStart = std::min(loopStart, last);
  loopEnd = std::min(loopEnd, last);
}

// Reads one sample header and allocates the sample's frames. `dataOffset` is
// where this sample's data starts in the file; it is moved past the data by
// the declared byte length, odd or even. `storedBytes` is set to that length.
// Gives false, saying why, when the data is ADPCM-packed or ends too far past
// the end of the file.
bool ReadSampleHeader(Song* song, ModuleFile* file, Sample* sample, uint64_t& dataOffset,
                      uint32_t& storedBytes, uint32_t fileSize, LoadRefusal* refusal,
                      int32_t instrumentIndex, int32_t sampleIndex) {
  uint8_t header[18] = {};
  Read(file, header, sizeof header);
  ModuleFileSeek(file, 22, SeekFromCurrent);

  uint32_t length = U32(header);
  // The data takes its declared bytes in the file even when a 16-bit sample
  // declares an odd count: only the last half frame is not played.
  const uint32_t byteLength = length;
  uint32_t loopStart = U32(header + 4);
  uint32_t loopLength = U32(header + 8);
  sample->volume = std::min(header[12], MaxSampleVolume);
  sample->finetune = static_cast<int8_t>(header[13]);
  sample->loopMode = LoopNone;
  sample->bits = 8;
  uint8_t type = header[14];
  if (type & 0x01) sample->loopMode = LoopForward;
  if (type & 0x02) sample->loopMode = LoopPingPong;
  if (type & 0x10) sample->bits = 16;
  if (sample->loopMode == LoopNone) {
    loopStart = 0;
    loopLength = length;
  }
  if (sample->bits == 16) {
    length /= 2;
    loopStart /= 2;
    loopLength /= 2;
  }
  if (loopLength == 0) {
    loopStart = 0;
    loopLength = length;
    sample->loopMode = LoopNone;
  }
  sample->panning = header[15];
  sample->relativeNote = static_cast<int8_t>(header[16]);

  // A sample keeps its declared length when its data runs a little past the
  // end of the file (the missing frames are silent), so that a module cut
  // short keeps its loops; data that ends further out is not sample data
  // this loader can read.
  if (length != 0 && header[17] == AdpcmMarker) {
    return Refuse(refusal, RefusalReason::CompressedSamples, 0, 0, instrumentIndex, sampleIndex);
  }
  const uint64_t dataEnd = dataOffset + byteLength;
  const uint64_t lastAllowed =
      std::min<uint64_t>(uint64_t{fileSize} + MissingSampleBytesAllowed, MaxFilePosition);
  if (dataEnd > lastAllowed) {
    const uint64_t pastTheEnd = std::min<uint64_t>(dataEnd - fileSize, UINT32_MAX);
    return Refuse(refusal, RefusalReason::SampleDataBeyondFile, static_cast<uint32_t>(pastTheEnd),
                  MissingSampleBytesAllowed, instrumentIndex, sampleIndex);
  }
  dataOffset = dataEnd;
  storedBytes = byteLength;

  // The loop, and so the guard frame at its end, stays inside the sample.
  if (loopStart >= length) {
    sample->loopMode = LoopNone;
    loopStart = 0;
    loopLength = length;
  } else {
    loopLength = std::min(loopLength, length - loopStart);
  }
  sample->length = length;
  sample->loopStart = loopStart;
  sample->loopLength = loopLength;
  if (length != 0) {
    sample->data = SongArray<int16_t>(song, int64_t{length} + 8);
  }
  return true;
}

// Reads the sample's frames into its data block (length + 8 frames, zeroed)
// and decodes them there, then moves the file's position past all of its
// `storedBytes` bytes. The file stores each value as the difference from the
// one before; 8-bit values are widened to 16 bits (times 256). 8-bit bytes
// are read into the upper half of the block and widened upwards in one pass
// with the decoding: frame k takes bytes 2k and 2k + 1, which hold only bytes
// already read (those below number k of the upper half). A sample load
// callback fills the frames itself, already decoded.
void LoadSampleData(ModuleFile* file, Sample* sample, uint32_t storedBytes,
                    SampleLoadCallback callback, int32_t instrumentIndex, int32_t sampleIndex) {
  const uint32_t length = sample->length;
  if (length == 0) {
    // A 16-bit sample of one byte has no frame, but its byte is in the file.
    ModuleFileSeek(file, static_cast<int32_t>(storedBytes), SeekFromCurrent);
    return;
  }
  // The header pass kept the data's end within a signed 32-bit offset, so
  // the byte count fits one too.
  const uint32_t frameBytes = sample->bits / 8u;
  const uint32_t byteCount = length * frameBytes;
  // The odd byte of a 16-bit sample's data, after its last whole frame.
  const uint32_t halfFrame = storedBytes - byteCount;
  int16_t* frames = sample->data;
  auto* block = reinterpret_cast<uint8_t*>(frames);
  if (callback != nullptr) {
    callback(block, byteCount, sample->bits, instrumentIndex, sampleIndex);
    ModuleFileSeek(file, static_cast<int32_t>(storedBytes), SeekFromCurrent);
    if (sample->bits == 8) {
      // The callback gave one byte a frame, already decoded.
      for (uint32_t k = length; k-- > 0;) {
        frames[k] = static_cast<int16_t>(static_cast<int8_t>(block[k]) * 256);
      }
    }
  } else if (sample->bits == 8) {
    uint8_t* bytes = block + length;
    const uint32_t present = ModuleFileRead(bytes, byteCount, file);
    uint8_t sum = 0;
    for (uint32_t k = 0; k < present; ++k) {
      sum = static_cast<uint8_t>(sum + bytes[k]);
      frames[k] = static_cast<int16_t>(static_cast<uint16_t>(sum) << 8);
    }
    // Frames whose bytes are not in the file are silent.
    if (present < length) FillBytes(frames + present, 0, size_t{length - present} * 2);
  } else {
    const uint32_t delivered = ModuleFileRead(block, byteCount, file);
    const uint32_t present = delivered / 2;
    if (delivered % 2 != 0) block[delivered - 1] = 0;  // half a frame
    ModuleFileSeek(file, static_cast<int32_t>(halfFrame), SeekFromCurrent);
    // Little-endian values, each rebuilt from its own two bytes, so the
    // decoding runs in place; frames not in the file stay zero.
    uint16_t sum = 0;
    for (uint32_t k = 0; k < present; ++k) {
      sum = static_cast<uint16_t>(sum + (block[2 * k] | (block[2 * k + 1] << 8)));
      frames[k] = static_cast<int16_t>(sum);
    }
  }
  sample->bits = 16;

  const uint32_t loopEnd = sample->loopStart + sample->loopLength;
  if (sample->loopMode == LoopPingPong) {
    frames[loopEnd] = frames[loopEnd - 1];
  } else if (sample->loopMode == LoopForward) {
    frames[loopEnd] = frames[sample->loopStart];
  }
}

// The first part of the module whose declared size reaches past the end of
// the file: everything the loader reads after it is zero. Kept to name the
// cause when the module then has nothing to play.
struct Overrun {
  RefusalReason reason = RefusalReason::None;
  uint32_t bytesPastTheEnd = 0;
  int32_t index = 0;

  void Note(RefusalReason what, uint64_t end, uint32_t fileSize, int32_t where) {
    if (reason != RefusalReason::None || end <= fileSize) return;
    reason = what;
    bytesPastTheEnd = static_cast<uint32_t>(std::min<uint64_t>(end - fileSize, UINT32_MAX));
    index = where;
  }
};

// Gives false, saying why, when the instrument is refused: more than 16
// samples, or sample data that cannot be read.
bool LoadInstrument(Song* song, ModuleFile* file, int32_t index, uint32_t fileSize,
                    LoadRefusal* refusal, Overrun& overrun) {
  Instrument* instrument = &song->instruments[index];
  uint32_t start = ModuleFileTell(file);
  uint8_t sizeBytes[4] = {};
  Read(file, sizeBytes, 4);
  uint64_t headerEnd = static_cast<uint64_t>(start) + U32(sizeBytes);

  ModuleFileSeek(file, 23, SeekFromCurrent);
  uint8_t countBytes[2] = {};
  Read(file, countBytes, 2);
  uint32_t sampleCount = U16(countBytes);
  if (sampleCount > MaxSamplesPerInstrument) {
    return Refuse(refusal, RefusalReason::TooManySamples, sampleCount, MaxSamplesPerInstrument,
                  index);
  }
  instrument->sampleCount = static_cast<int32_t>(sampleCount);

  // A header cut by the end of the file reads as size 0; it still takes the
  // bytes up to its sample count.
  const uint64_t headersEnd =
      std::max<uint64_t>(headerEnd, uint64_t{start} + InstrumentHeaderMinimum) +
      SampleHeaderBytes * sampleCount;
  overrun.Note(RefusalReason::InstrumentBeyondFile, headersEnd, fileSize, index);
  if (sampleCount == 0) {
    std::fill(std::begin(instrument->samples), std::end(instrument->samples), &EmptySample);
    SeekTo(file, headerEnd, fileSize);
    return true;
  }

  uint8_t fields[4 + 96 + 48 + 48 + 16] = {};
  Read(file, fields, sizeof fields);
  std::memcpy(instrument->sampleMap, fields + 4, 96);
  DecodeEnvelopePoints(fields + 100, instrument->volumePoints);
  DecodeEnvelopePoints(fields + 148, instrument->panningPoints);
  const uint8_t* rest = fields + 196;
  instrument->volumePointCount = rest[0];
  instrument->panningPointCount = rest[1];
  instrument->volumeSustain = rest[2];
  instrument->volumeLoopStart = rest[3];
  instrument->volumeLoopEnd = rest[4];
  instrument->panningSustain = rest[5];
  instrument->panningLoopStart = rest[6];
  instrument->panningLoopEnd = rest[7];
  instrument->volumeFlags = rest[8];
  instrument->panningFlags = rest[9];
  instrument->vibratoType = rest[10];
  instrument->vibratoSweep = rest[11];
  instrument->vibratoDepth = rest[12];
  instrument->vibratoRate = rest[13];
  // The file counts the fadeout in 1/32768ths of full volume per tick, the
  // channel's fadeoutVolume in 1/65536ths.
  instrument->fadeout = static_cast<uint16_t>(U16(rest + 14) << 1);
  BoundEnvelope(instrument->volumePointCount, instrument->volumeSustain,
                instrument->volumeLoopStart, instrument->volumeLoopEnd, instrument->volumeFlags);
  BoundEnvelope(instrument->panningPointCount, instrument->panningSustain,
                instrument->panningLoopStart, instrument->panningLoopEnd, instrument->panningFlags);

  SeekTo(file, headerEnd, fileSize);
  uint64_t dataOffset =
      static_cast<uint64_t>(ModuleFileTell(file)) + SampleHeaderBytes * sampleCount;
  uint32_t storedBytes[MaxSamplesPerInstrument] = {};
  for (uint32_t s = 0; s < sampleCount; ++s) {
    instrument->samples[s] = SongArray<Sample>(song, 1);
    if (!ReadSampleHeader(song, file, instrument->samples[s], dataOffset, storedBytes[s], fileSize,
                          refusal, index, static_cast<int32_t>(s))) {
      return false;
    }
  }
  std::fill(instrument->samples + sampleCount, std::end(instrument->samples), &EmptySample);
  for (uint32_t s = 0; s < sampleCount; ++s) {
    LoadSampleData(file, instrument->samples[s], storedBytes[s], song->sampleLoadCallback, index,
                   static_cast<int32_t>(s));
  }
  return true;
}

// Whether any stored pattern holds a note for an instrument with sample
// frames: a song without one plays nothing but silence.
bool HasSound(const Song& song, int32_t storedPatternCount) {
  bool sounding[MaxInstrumentNumber + 1] = {};
  for (int32_t i = 0; i < song.instrumentCount && i < MaxInstrumentNumber; ++i) {
    const Instrument& instrument = song.instruments[i];
    for (int32_t s = 0; s < instrument.sampleCount; ++s) {
      if (instrument.samples[s]->length != 0) sounding[i + 1] = true;
    }
  }
  bool note = false;
  bool instrument = false;
  for (int32_t p = 0; p < storedPatternCount; ++p) {
    const Pattern& pattern = song.patterns[p];
    const int64_t cells = static_cast<int64_t>(pattern.rowCount) * song.channelCount;
    for (int64_t c = 0; c < cells; ++c) {
      const Note& cell = pattern.notes[c];
      note = note || (cell.note != 0 && cell.note != KeyOffNote);
      instrument = instrument || sounding[cell.instrument];
      if (note && instrument) return true;
    }
  }
  return false;
}

}  // namespace

bool LoadXM(Song* song, ModuleFile* file, LoadRefusal* refusal) {
  if (refusal != nullptr) *refusal = {};
  uint8_t signature[SignatureLength] = {};
  ModuleFileSeek(file, 0, SeekFromStart);
  const uint32_t signatureBytes = ModuleFileRead(signature, SignatureLength, file);
  if (std::memcmp(signature, Signature, signatureBytes) != 0) {
    return Refuse(refusal, RefusalReason::NoSignature, 0);
  }

  // The size bounds every sample; positions beyond a signed 32-bit offset are
  // never used.
  ModuleFileSeek(file, 0, SeekFromEnd);
  uint32_t fileSize =
      static_cast<uint32_t>(std::min<uint64_t>(ModuleFileTell(file), MaxFilePosition));
  if (fileSize < HeaderSizeFieldEnd) {
    return Refuse(refusal, RefusalReason::TooShort, fileSize, ModuleHeaderBytes);
  }
  uint8_t versionBytes[2] = {};
  ModuleFileSeek(file, VersionOffset, SeekFromStart);
  Read(file, versionBytes, sizeof versionBytes);
  if (U16(versionBytes) != SupportedVersion) {
    return Refuse(refusal, RefusalReason::UnsupportedVersion, U16(versionBytes), SupportedVersion);
  }
  // A header that ends past the end of the file leaves nothing to read after
  // it: no pattern, no instrument.
  uint8_t headerSizeBytes[4] = {};
  Read(file, headerSizeBytes, sizeof headerSizeBytes);
  if (uint64_t{HeaderSizeOffset} + U32(headerSizeBytes) > fileSize) {
    return Refuse(refusal, RefusalReason::HeaderBeyondFile, U32(headerSizeBytes), fileSize);
  }
  if (fileSize < ModuleHeaderBytes) {
    return Refuse(refusal, RefusalReason::TooShort, fileSize, ModuleHeaderBytes);
  }

  song->defaultGlobalVolume = 64;

  uint8_t header[4 + 6 + 2 + 264] = {};
  ModuleFileSeek(file, HeaderSizeOffset, SeekFromStart);
  Read(file, header, sizeof header);
  uint32_t headerSize = U32(header);
  song->songLength = static_cast<int16_t>(U16(header + 4));
  song->restartPosition = static_cast<int16_t>(U16(header + 6));
  song->channelCount = static_cast<int16_t>(U16(header + 8));
  int32_t storedPatternCount = U16(header + 10);
  song->instrumentCount = static_cast<int16_t>(U16(header + 12));
  song->flags = U16(header + 14);
  song->defaultSpeed = static_cast<int16_t>(U16(header + 16));
  song->defaultBpm = static_cast<int16_t>(U16(header + 18));
  std::memcpy(song->orderTable, header + 20, sizeof song->orderTable);

  if (song->channelCount < 0 || song->channelCount > ChannelCount) {
    return Refuse(refusal, RefusalReason::TooManyChannels, U16(header + 8), ChannelCount);
  }
  if (storedPatternCount > MaxStoredPatterns) {
    return Refuse(refusal, RefusalReason::TooManyPatterns, storedPatternCount, MaxStoredPatterns);
  }
  song->songLength = static_cast<int16_t>(std::clamp<int32_t>(song->songLength, 1, MaxSongLength));
  if (song->restartPosition < 0 || song->restartPosition >= song->songLength) {
    song->restartPosition = 0;
  }
  if (song->instrumentCount < 0) song->instrumentCount = 0;
  if (song->defaultBpm < 1) song->defaultBpm = DefaultBpm;

  SeekTo(file, static_cast<uint64_t>(HeaderSizeOffset) + headerSize, fileSize);

  song->usedPatternCount = 0;
  for (int32_t i = 0; i < song->songLength; ++i) {
    if (song->orderTable[i] >= song->usedPatternCount) {
      song->usedPatternCount = song->orderTable[i] + 1;
    }
  }
  song->patternCount = std::max(song->usedPatternCount, storedPatternCount);
  song->patterns = SongArray<Pattern>(song, song->patternCount);

  const int32_t channels = song->channelCount;
  Overrun overrun;
  std::vector<uint8_t> packed;
  for (int32_t p = 0; p < storedPatternCount; ++p) {
    // A pattern is found by its header length and packed size, not by the
    // cells it holds: a header longer than its 9 known bytes is skipped, and
    // packed data that fills fewer cells than the rows need, or more, does
    // not move the next pattern. A header length below 9 counts as 9.
    const uint64_t start = ModuleFileTell(file);
    uint8_t patternHeader[PatternHeaderBytes] = {};
    Read(file, patternHeader, sizeof patternHeader);
    const uint64_t cellsStart = start + std::max(U32(patternHeader), PatternHeaderBytes);
    uint32_t rowCount = U16(patternHeader + 5);
    uint32_t packedSize = U16(patternHeader + 7);
    if (rowCount > MaxRows) {
      return Refuse(refusal, RefusalReason::TooManyRows, rowCount, MaxRows, p);
    }
    Pattern* pattern = &song->patterns[p];
    pattern->rowCount = static_cast<int32_t>(rowCount);
    int64_t cellCount = static_cast<int64_t>(rowCount) * channels;
    pattern->notes = SongArray<Note>(song, cellCount);
    SeekTo(file, cellsStart, fileSize);
    if (packedSize != 0) {
      packed.resize(packedSize);
      const uint32_t delivered = ModuleFileRead(packed.data(), packedSize, file);
      DecodePackedCells(packed.data(), delivered, pattern->notes, cellCount);
    }
    SeekTo(file, cellsStart + packedSize, fileSize);
    overrun.Note(RefusalReason::PatternBeyondFile, cellsStart + packedSize, fileSize, p);
  }
  for (int32_t p = storedPatternCount; p < song->usedPatternCount; ++p) {
    song->patterns[p].rowCount = MissingPatternRows;
    song->patterns[p].notes =
        SongArray<Note>(song, static_cast<int64_t>(channels) * MissingPatternRows);
  }

  song->instruments = SongArray<Instrument>(song, song->instrumentCount);
  for (int32_t i = 0; i < song->instrumentCount; ++i) {
    if (!LoadInstrument(song, file, i, fileSize, refusal, overrun)) return false;
  }
  // Sizes that point past the end of the file would otherwise load as a
  // song of silence.
  if (overrun.reason != RefusalReason::None && !HasSound(*song, storedPatternCount)) {
    return Refuse(refusal, overrun.reason, overrun.bytesPastTheEnd, 0, overrun.index);
  }
  return true;
}
