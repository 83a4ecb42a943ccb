// Writes the seed corpora of the fuzz targets: small modules built with the
// test XM writer, each showing the fuzzer one part of the format (envelopes,
// 16-bit and ping-pong samples, every known effect, the Amiga table, missing
// patterns, odd tempos, pattern headers and packed sizes that do not match
// the cells), and a few short text files with every kind of line
// end. Files named on the command line are copied in as well: .xm files to
// the module seeds, anything else to the text seeds.
// Usage: fuzz_seeds OUT_DIR [FILE...]
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "archive_seeds.h"
#include "art_fixtures.h"
#include "hostile_ansi.h"
#include "loader_fixtures.h"
#include "sauce_writer.h"
#include "xm_writer.h"

namespace fs = std::filesystem;

namespace {

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

xm::Sample Wave(int frames, bool sixteenBit, uint8_t loopType) {
  xm::Sample sample;
  const int amplitude = sixteenBit ? 20000 : 90;
  for (int k = 0; k < frames; ++k) {
    sample.frames.push_back(
        static_cast<int32_t>(std::lround(amplitude * std::sin(6.283185307 * k / frames))));
  }
  sample.sixteenBit = sixteenBit;
  sample.loopType = loopType;
  if (loopType != xm::NoLoop) {
    sample.loopStart = static_cast<uint32_t>(frames / 4);
    sample.loopLength = static_cast<uint32_t>(frames / 2);
  }
  return sample;
}

xm::Envelope Envelope(uint8_t flags) {
  xm::Envelope envelope;
  envelope.points = {{0, 64}, {8, 40}, {20, 50}, {40, 10}, {60, 0}};
  envelope.sustain = 1;
  envelope.loopStart = 1;
  envelope.loopEnd = 3;
  envelope.flags = flags;
  return envelope;
}

// A pattern of `rows` rows over `channels` channels with the given cells
// placed at (row, channel).
struct Placed {
  int row;
  int channel;
  xm::Cell cell;
};
xm::Pattern Pattern(int rows, int channels, const std::vector<Placed>& cells) {
  xm::Pattern pattern;
  pattern.rows.assign(static_cast<size_t>(rows),
                      std::vector<xm::Cell>(static_cast<size_t>(channels)));
  for (const Placed& placed : cells) {
    pattern.rows[static_cast<size_t>(placed.row)][static_cast<size_t>(placed.channel)] =
        placed.cell;
  }
  return pattern;
}

std::vector<std::pair<std::string, xm::Module>> Modules() {
  std::vector<std::pair<std::string, xm::Module>> modules;

  {  // One looping 8-bit sample and a few notes.
    xm::Module m;
    m.channelCount = 2;
    m.patterns = {Pattern(8, 2, {{0, 0, {49, 1, 0, 0, 0}}, {4, 1, {56, 1, 0x30, 0, 0}}})};
    m.instruments = {WithSamples({Wave(32, false, xm::ForwardLoop)})};
    modules.emplace_back("plain.xm", m);
  }
  {  // 16-bit ping-pong sample, both envelopes with sustain and loop,
     // auto-vibrato, fadeout and key-off.
    xm::Module m;
    m.channelCount = 1;
    m.patterns = {Pattern(12, 1, {{0, 0, {37, 1, 0, 0, 0}}, {6, 0, {97, 0, 0, 0, 0}}})};
    xm::Instrument instrument = WithSamples({Wave(48, true, xm::PingPongLoop)});
    instrument.volumeEnvelope = Envelope(7);
    instrument.panningEnvelope = Envelope(5);
    instrument.vibratoType = 1;
    instrument.vibratoSweep = 4;
    instrument.vibratoDepth = 8;
    instrument.vibratoRate = 20;
    instrument.fadeout = 800;
    m.instruments = {instrument};
    modules.emplace_back("envelopes.xm", m);
  }
  {  // Every effect the player knows, the volume column's commands, and some
     // it ignores.
    xm::Module m;
    m.channelCount = 4;
    m.speed = 3;
    std::vector<Placed> cells = {
        {0, 0, {49, 1, 0x40, 0x00, 0x37}}, {1, 0, {0, 0, 0, 0x02, 0x10}},
        {2, 0, {61, 1, 0, 0x03, 0x20}},    {3, 0, {0, 0, 0, 0x05, 0x0F}},
        {4, 0, {0, 0, 0, 0x04, 0x48}},     {5, 0, {0, 0, 0, 0x08, 0x20}},
        {6, 0, {0, 0, 0, 0x0A, 0x0F}},     {7, 0, {0, 0, 0, 0x0E, 0xB4}},
        {8, 0, {0, 0, 0, 0x14, 0x00}},     {0, 1, {25, 1, 0x65, 0x0F, 0x01}},
        {1, 1, {0, 0, 0x75, 0x01, 0x20}},  {2, 1, {0, 0, 0x85, 0x0B, 0x00}},
        {3, 1, {0, 0, 0x95, 0x10, 0x20}},  {4, 1, {0, 0, 0xA4, 0x0C, 0x20}},
        {5, 1, {0, 0, 0xB3, 0x09, 0x10}},  {6, 1, {0, 0, 0xC8, 0x0D, 0x01}},
        {7, 1, {0, 0, 0xD2, 0, 0}},        {8, 1, {0, 0, 0xE2, 0, 0}},
        {9, 1, {37, 1, 0xF4, 0, 0}},       {10, 1, {0, 0, 0xF0, 0, 0}},
        {0, 2, {73, 2, 0x10, 0x00, 0x47}}, {4, 3, {13, 2, 0x50, 0x0E, 0xB1}},
    };
    m.patterns = {Pattern(16, 4, cells)};
    m.instruments = {WithSamples({Wave(64, false, xm::ForwardLoop)}),
                     WithSamples({Wave(40, true, xm::NoLoop)})};
    modules.emplace_back("effects.xm", m);
  }
  {  // Amiga periods, 32 channels, cells stored unpacked.
    xm::Module m;
    m.channelCount = 32;
    m.flags = 0;
    std::vector<Placed> cells;
    for (int c = 0; c < 32; ++c) {
      cells.push_back({c % 4, c, {static_cast<uint8_t>(1 + 3 * c), 1, 0, 0, 0}});
    }
    xm::Pattern pattern = Pattern(4, 32, cells);
    pattern.packing = xm::Packing::Unpacked;
    m.patterns = {pattern};
    m.instruments = {WithSamples({Wave(16, false, xm::ForwardLoop)})};
    modules.emplace_back("amiga32.xm", m);
  }
  {  // Several instruments, one without samples, a sample map over several
     // slots, and orders naming patterns that are not stored.
    xm::Module m;
    m.channelCount = 3;
    m.orders = {0, 1, 3, 0, 5};
    m.restartPosition = 2;
    m.patterns = {Pattern(4, 3, {{0, 0, {49, 1, 0, 0, 0}}, {1, 1, {60, 3, 0, 0, 0}}}),
                  Pattern(2, 3, {{0, 2, {30, 2, 0, 0, 0}}})};
    xm::Instrument split =
        WithSamples({Wave(32, false, xm::ForwardLoop), Wave(24, true, xm::ForwardLoop),
                     Wave(8, false, xm::NoLoop)});
    for (size_t k = 0; k < split.sampleMap.size(); ++k)
      split.sampleMap[k] = static_cast<uint8_t>(k / 32);
    m.instruments = {WithSamples({Wave(20, false, xm::NoLoop)}), xm::Instrument{}, split};
    modules.emplace_back("instruments.xm", m);
  }
  {  // Speed 1 at a high tempo, and a slow one.
    xm::Module fast;
    fast.channelCount = 1;
    fast.speed = 1;
    fast.bpm = 255;
    fast.patterns = {Pattern(2, 1, {{0, 0, {49, 1, 0, 0x04, 0xFF}}})};
    fast.instruments = {WithSamples({Wave(32, false, xm::ForwardLoop)})};
    modules.emplace_back("fast.xm", fast);
    xm::Module slow = fast;
    slow.speed = 31;
    slow.bpm = 32;
    modules.emplace_back("slow.xm", slow);
  }
  {  // Patterns found by their header length and packed size: a header of 13
     // bytes, packed data that stops before the last rows, packed data with
     // bytes left over, and a row count that does not match the packed data.
    xm::Module m;
    m.channelCount = 2;
    m.orders = {0, 1, 2, 3};
    xm::Pattern longHeader = Pattern(4, 2, {{0, 0, {49, 1, 0, 0, 0}}, {2, 1, {56, 1, 0, 0, 0}}});
    longHeader.headerLength = 13;
    xm::Pattern shortData;
    shortData.rowCount = 16;
    shortData.rawCells = std::vector<uint8_t>{0x83, 49, 1, 0x80, 0x80, 0x81, 61};
    xm::Pattern leftOver;
    leftOver.rowCount = 2;
    leftOver.rawCells = std::vector<uint8_t>{0x80, 0x83, 37, 1, 0x80, 0x80, 0x9F, 1, 2, 3, 4, 5};
    xm::Pattern recounted = Pattern(8, 2, {{0, 0, {49, 1, 0, 0, 0}}, {7, 1, {97, 0, 0, 0, 0}}});
    recounted.storedRowCount = 3;
    m.patterns = {longHeader, shortData, leftOver, recounted};
    m.instruments = {WithSamples({Wave(32, false, xm::ForwardLoop)})};
    modules.emplace_back("pattern_layout.xm", m);
  }
  {  // Only a header: no patterns, no instruments.
    xm::Module m;
    m.orders = {};
    m.channelCount = 0;
    modules.emplace_back("empty.xm", m);
  }
  return modules;
}

using namespace std::string_literals;
const std::vector<std::pair<std::string, std::string>> Texts = {
    {"crlf.nfo", "\xC9\xCD\xCD\xBB\r\n\xBA\xB0\xB1\xBA\r\n\xC8\xCD\xCD\xBC\r\n"},
    {"mixed.nfo", "lf\ncr\rcrlf\r\n\n\r\r\nend"},
    {"tabs.diz", "a\tb\t\tc\r\n\t\x01\x02\x7F\xFF\x00z"s},
    {"long.nfo", std::string(300, '\xDB') + "\r\n" + std::string(81, '-')},
    {"crcrlf.nfo", "\xDB\xDB\r\r\n\xB0\xB1\r\r\r\nend\r\r"},
    {"utf8.nfo", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\n\xE2\x96\x93 \xE6\x97\xA5\xD0\x96\r\n"},
    {"utf8bom.nfo", "\xEF\xBB\xBF\xE2\x96\x91\xE2\x96\x92\r\nx\xF0\x9F\x98\x80"},
    {"utf16le.nfo", "\xFF\xFE\x54\x25\x50\x25\r\0\n\0\xE5\x65\x3D\xD8\x00\xDE\x1A\0z\0"s},
    {"utf16be.nfo", "\xFE\xFF\x25\x54\x25\x50\0\r\0\n\x65\xE5\xD8\x3D"s},
    {"ansi.ans",
     "\x1B[2J\x1B[?7h\x1B[0;1;31;44m\xDB\xB2\x1B[5;100m\xB1\x1B[32C\x1B[2;5H\x1B[s\x1B[3A"
     "\x1B[12D\x1B[u\x1B[K\x1B[1K\x1B[2K\x1B[96;107mx\x1B[99999999C\x1B[99999999B\x1B[m"
     "\x1B[;H\x1B[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18m\x1B\x1B[\x1Bx\r\n"},
    {"ansi_colours.ans",
     "\x1B]0;title\x07\x1B[38;5;196;48;2;1;2;3mx\x1B[38:2::9:8:7;48:5:17my\x1B[1;10;20;30t"
     "\x1B]8;;https://example.org/a\x1B\\link\x1B]8;;\x1B\\\x1B[7;27;5;25m\x1B]8;;www.x.org\x07"
     "\x1B[79Cwrapped\r\n\x1B]8;;javascript:x\x07no\x1B]8;;\x07\x1B[2J"},
};

// A SAUCE record with two comment lines after an end-of-file mark.
std::string SauceSeed() {
  SauceFields fields;
  fields.title = "Title";
  fields.fileType = 1;  // ANSI
  fields.tInfo1 = 40;   // 40 columns
  fields.comments = {std::string(64, 'c'), std::string(64, 'd')};
  fields.flags = 1;  // iCE colours
  return "\x1B[0mart\r\n\x1A" + SauceBytes(fields);
}

// Art of our own in every binary format, small enough to mutate quickly.
std::vector<std::pair<std::string, std::string>> ArtSeeds() {
  const std::vector<ArtCell> cells = ArtPattern(16, 4, true);
  SauceFields binarySauce;
  binarySauce.dataType = 5;  // BinaryText
  binarySauce.fileType = 8;  // 16 columns
  binarySauce.flags = 1;     // iCE colours
  return {
      {"art.bin", BinaryTextBytes(cells) + "\x1A" + SauceBytes(binarySauce)},
      {"art.xb", XBinBytes({16, 4, 8, true, true, true, true}, cells)},
      {"plain.xb", XBinBytes({16, 4}, ArtPattern(16, 4, false))},
      {"art.adf", ArtWorxBytes(ArtPattern(80, 2, true))},
      {"art.idf", IceDrawBytes(16, 4, cells)},
      {"art.tnd", TundraDrawBytes(ArtPattern(80, 5, true))},
      {"art.pcb", PcBoardBytes(16, ArtPattern(16, 4, false))},
      {"art.avt", AvatarBytes(16, ArtPattern(16, 4, false))},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR [FILE...]\n");
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path xmDir = out / "xm";
  const fs::path nfoDir = out / "nfo";
  const fs::path archiveDir = out / "archive";
  std::error_code error;
  fs::create_directories(xmDir, error);
  fs::create_directories(nfoDir, error);
  fs::create_directories(archiveDir, error);

  bool ok = true;
  for (const auto& [name, module] : Modules()) ok &= WriteBytes(xmDir / name, xm::Write(module));
  for (const auto& [name, text] : Texts) {
    ok &= WriteBytes(nfoDir / name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // The art that once froze the viewer, behind two bytes that the piece
  // target reads as its split and the text target as text.
  for (const HostileArt& art : HostileAnsiArt()) {
    const std::string seed = "\x01\x07" + art.bytes;
    ok &= WriteBytes(nfoDir / art.name, std::vector<uint8_t>(seed.begin(), seed.end()));
  }
  const std::string sauce = SauceSeed();
  ok &= WriteBytes(nfoDir / "sauce.ans", std::vector<uint8_t>(sauce.begin(), sauce.end()));
  for (const auto& [name, art] : ArtSeeds()) {
    ok &= WriteBytes(nfoDir / name, std::vector<uint8_t>(art.begin(), art.end()));
  }
  for (const auto& [name, bytes] : ArchiveSeeds()) ok &= WriteBytes(archiveDir / name, bytes);
  for (int i = 2; i < argc; ++i) {
    const fs::path source = argv[i];
    const fs::path target = (source.extension() == ".xm" ? xmDir : nfoDir) / source.filename();
    ok &= fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
  }
  if (!ok) {
    std::fprintf(stderr, "fuzz_seeds: could not write every seed to %s\n", out.c_str());
    return 1;
  }
  return 0;
}
