/*
 * Builds bare xm::Module parts for loader tests and runs the loader straight over written bytes.
 * The sample helpers set only frames and the 16-bit flag, and LoadDirect hands the bytes to the
 * byte file before opening it.
 */
#include "loader_fixtures.h"

#include "byte_file.h"
#include "file_access.h"
#include "xm_loader.h"

xm::Sample EightBit(std::vector<int32_t> frames) {
  xm::Sample sample;
  sample.frames = std::move(frames);
  return sample;
}

xm::Sample SixteenBit(std::vector<int32_t> frames) {
  xm::Sample sample = EightBit(std::move(frames));
  sample.sixteenBit = true;
  return sample;
}

xm::Instrument WithSamples(std::vector<xm::Sample> samples) {
  xm::Instrument instrument;
  instrument.sampleMap = xm::MapAllNotesTo(0);
  instrument.samples = std::move(samples);
  return instrument;
}

xm::Module OneChannel(std::vector<xm::Instrument> instruments) {
  xm::Module module;
  module.channelCount = 1;
  module.patterns.resize(1);
  module.patterns[0].rowCount = 1;
  module.instruments = std::move(instruments);
  return module;
}

// There are no checks here: the song must hold an instrument with at least one sample.
const Sample& OnlySample(const Song& song) { return *song.instruments[0].samples[0]; }

bool LoadDirect(const std::vector<uint8_t>& bytes, Song* song, LoadRefusal* refusal) {
  InstallByteFile(bytes);
  ModuleFile* file = ModuleFileOpen("bytes");
  bool ok = LoadXM(song, file, refusal);
  // The file is closed whatever LoadXM returned.
  ModuleFileClose(file);
  return ok;
}

// Compares byte by byte; a size of 0 gives true.
bool AllZero(const void* block, size_t size) {
  auto* bytes = static_cast<const unsigned char*>(block);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}
