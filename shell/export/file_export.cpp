#include "file_export.h"

#include <new>

#include "mapped_file.h"
#include "nfo_decoder.h"
#include "output_file.h"
#include "shown_name.h"
#include "text_file.h"
#include "text_picture.h"
#include "text_thumbnail.h"

namespace {

ExportOutcome Failed(std::string error) { return {false, {kExportFileError, std::move(error)}}; }

}  // namespace

ExportOutcome ExportFile(const CommandLine& command, const ExportSettings& settings,
                         const std::string& input, const std::string& output,
                         const FallbackFonts& fonts) {
  ExportPolicy policy = ExportPolicyFor(command, settings, input);
  // A thumbnail is drawn here whatever the file, never handed on, so that a
  // file manager's thumbnailer needs no Qt: cells beyond code page 437 stay
  // blank (too small to read in a thumbnail anyway). It draws only the top
  // of the picture, so a picture too large as a whole is not refused; the
  // file's size is.
  const bool thumbnail = command.action == CommandLine::Action::Thumbnail;
  MappedFile file(input);
  const std::string cannotRead = "Cannot read \"" + ShownName(input) + "\": ";
  if (!file.Ok()) return Failed(cannotRead + file.Error());
  if (thumbnail && file.Size() == 0) return Failed(cannotRead + "The file is empty");
  if (thumbnail && file.Size() > kMaxThumbnailFileBytes) {
    return Failed(cannotRead + "More than " + std::to_string(kMaxThumbnailFileBytes >> 20) +
                  " MiB, too large for a thumbnail");
  }
  // Raised once the file turned out shorter than when it was mapped: what
  // is left to read is zeros, not the file.
  struct CutShort {};
  const auto passed = [&](size_t offset) {
    if (file.CutShort()) throw CutShort{};
    file.Release(offset);
  };
  policy.options.progress = [&](size_t offset, bool) { passed(offset); };
  if (file.Size() > 0) {
    policy.options.knownZeros = [&](size_t offset) { return file.ZerosAt(offset); };
  }
  // Where the bytes cannot tell, the text is counted as it is decoded, and
  // the decoding stops once the picture would be too large.
  struct TooLarge {};
  std::string refusedByCount;
  if (!thumbnail)
    policy.options.counted = [&](size_t lines, size_t cells) {
      refusedByCount = policy.RefusalForCount(lines, cells);
      if (!refusedByCount.empty()) throw TooLarge{};
    };
  NfoText text;
  try {
    const std::string refused =
        thumbnail ? std::string() : policy.RefusalBeforeDecoding(file.Data(), file.Size(), passed);
    if (file.CutShort()) throw CutShort{};
    if (!refused.empty()) return Failed(refused);
    text = DecodeNfo(file.Data(), file.Size(), policy.options);
    if (file.CutShort()) throw CutShort{};
  } catch (const std::bad_alloc&) {
    return Failed(cannotRead + "Not enough memory");
  } catch (const TooLarge&) {
    return Failed(refusedByCount);
  } catch (const CutShort&) {
    return Failed(cannotRead + "The file changed while it was read");
  }
  if (!text.refusal.empty()) return Failed(cannotRead + text.refusal);
  std::string error;
  try {
    if (!policy.picture) {
      error = WriteTextAsUtf8(text, output, input);
    } else if (thumbnail) {
      std::vector<uint8_t> png;
      if (TextThumbnailPng(text, policy.ShapeFor(text), command.thumbnailSize, policy.textColour,
                           policy.background, png, error)) {
        error = WriteFileOrSayWhy(output, png.data(), png.size(), input);
      }
    } else {
      const bool needsFonts = NeedsUnicodeGlyphs(text);
      if (needsFonts && !fonts) return {true, {}};
      const PictureShape shape = policy.ShapeFor(text);
      // A picture too large is refused before the fonts it would draw with
      // are started, which takes longer than laying it out.
      if (needsFonts) {
        const std::string tooLarge = TextPicturePainter(text, shape, nullptr).Refusal();
        if (!tooLarge.empty()) return Failed(tooLarge);
      }
      error = WritePicture(text, shape, policy.textColour, policy.background,
                           needsFonts ? fonts(shape) : nullptr, output, input);
    }
  } catch (const std::bad_alloc&) {
    error = "Not enough memory";
  }
  return error.empty() ? ExportOutcome{} : Failed(error);
}
