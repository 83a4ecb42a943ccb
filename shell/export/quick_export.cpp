#include "quick_export.h"

#include <new>

#include "mapped_file.h"
#include "nfo_decoder.h"
#include "text_picture.h"

namespace {

QuickExport Failed(std::string error) { return {false, {kExportFileError, std::move(error)}}; }

}  // namespace

QuickExport ExportPictureQuickly(const CommandLine& command, const ExportSettings& settings,
                                 const std::string& input, const std::string& output) {
  ExportPolicy policy = ExportPolicyFor(command, settings, input);
  MappedFile file(input);
  const std::string cannotRead = "Cannot read \"" + input + "\": ";
  if (!file.Ok()) return Failed(cannotRead + file.Error());
  // Raised once the file turned out shorter than when it was mapped: what
  // is left to read is zeros, not the file.
  struct CutShort {};
  const auto passed = [&](size_t offset) {
    if (file.CutShort()) throw CutShort{};
    file.Release(offset);
  };
  policy.options.progress = [&](size_t offset, bool) { passed(offset); };
  NfoText text;
  try {
    const std::string refused = policy.RefusalBeforeDecoding(file.Data(), file.Size(), passed);
    if (file.CutShort()) throw CutShort{};
    if (!refused.empty()) return Failed(refused);
    text = DecodeNfo(file.Data(), file.Size(), policy.options);
    if (file.CutShort()) throw CutShort{};
  } catch (const std::bad_alloc&) {
    return Failed(cannotRead + "Not enough memory");
  } catch (const CutShort&) {
    return Failed(cannotRead + "The file changed while it was read");
  }
  if (NeedsUnicodeGlyphs(text)) return {true, {}};
  const std::string error = WritePicture(text, policy.ShapeFor(text), policy.textColour,
                                         policy.background, nullptr, output, input);
  return error.empty() ? QuickExport{} : Failed(error);
}
