// The helper of module_sound_test.sh:
//   module_sound_tool write MODULE            writes the module of our own
//   module_sound_tool render MODULE S OUT     libopenmpt's own render of its
//                                             first S seconds, raw 16-bit stereo
//   module_sound_tool compare REF DEVICE S    aligns what the device played
//                                             with the reference and prints the
//                                             correlation over S seconds; exit
//                                             status 0 when it is at least 0.99
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "full_effects_module.h"
#include "openmpt_reference.h"

namespace {

constexpr int kRate = 44100;

std::vector<uint8_t> ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteBytes(const char* path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

std::vector<int16_t> ReadSamples(const char* path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return samples;
}

// The first frame with a value other than 0; the frame count when none.
size_t FirstSound(const std::vector<int16_t>& samples) {
  size_t i = 0;
  while (i < samples.size() && samples[i] == 0) ++i;
  return i / 2;
}

// The correlation of reference frames [0, frames) with device frames
// [offset, offset + frames), both channels.
double Correlation(const std::vector<int16_t>& reference, const std::vector<int16_t>& device,
                   size_t offset, size_t frames) {
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  const size_t n = frames * 2;
  for (size_t i = 0; i < n; ++i) {
    const double a = reference[i], b = device[offset * 2 + i];
    sa += a;
    sb += b;
    saa += a * a;
    sbb += b * b;
    sab += a * b;
  }
  const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

int Compare(const char* referencePath, const char* devicePath, double seconds) {
  const std::vector<int16_t> reference = ReadSamples(referencePath);
  const std::vector<int16_t> device = ReadSamples(devicePath);
  const auto frames = static_cast<size_t>(seconds * kRate);
  if (reference.size() < frames * 2) {
    std::fprintf(stderr, "the reference holds less than %g s\n", seconds);
    return 1;
  }
  // The device plays silence from its opening to the ring's first frame:
  // the first sound of each side lines them up roughly, the best
  // correlation of the first second within 0.1 s of that exactly.
  const auto base =
      static_cast<long>(FirstSound(device)) - static_cast<long>(FirstSound(reference));
  const long window = kRate / 10;
  long best = -1;
  double bestCorrelation = -2;
  for (long offset = std::max(0L, base - window); offset <= base + window; ++offset) {
    if ((static_cast<size_t>(offset) + kRate) * 2 > device.size()) break;
    const double c = Correlation(reference, device, static_cast<size_t>(offset), kRate);
    if (c > bestCorrelation) bestCorrelation = c, best = offset;
  }
  if (best < 0 || (static_cast<size_t>(best) + frames) * 2 > device.size()) {
    std::fprintf(stderr, "the device played less than %g s of sound\n", seconds);
    return 1;
  }
  const double correlation = Correlation(reference, device, static_cast<size_t>(best), frames);
  bool identical = true;
  for (size_t i = 0; i < frames * 2 && identical; ++i) {
    identical = reference[i] == device[static_cast<size_t>(best) * 2 + i];
  }
  std::printf("correlation %.6f over %g s, the device %ld frames behind; %s\n", correlation,
              seconds, best, identical ? "bit for bit the same" : "not bit for bit the same");
  return correlation >= 0.99 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "write" && argc == 3) {
    const std::vector<uint8_t> module = FullEffectsModule();
    return WriteBytes(argv[2], module.data(), module.size()) ? 0 : 1;
  }
  if (command == "render" && argc == 5) {
    const std::vector<int16_t> sound =
        OpenMptRender(ReadBytes(argv[2]), kRate, static_cast<size_t>(std::atof(argv[3]) * kRate));
    return !sound.empty() && WriteBytes(argv[4], sound.data(), sound.size() * 2) ? 0 : 1;
  }
  if (command == "compare" && argc == 5) return Compare(argv[2], argv[3], std::atof(argv[4]));
  std::fprintf(stderr, "usage: module_sound_tool write|render|compare ...\n");
  return 2;
}
