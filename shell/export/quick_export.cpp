#include "quick_export.h"

#include <new>
#include <optional>

#include "mapped_file.h"
#include "nfo_decoder.h"
#include "picture_bound.h"
#include "shown_name.h"
#include "text_font.h"
#include "text_picture.h"

ExportSettings ReadExportSettings() {
  const SettingsFile file = SettingsFile::Load(SettingsFilePath());
  ExportSettings settings;
  if (const std::optional<uint32_t> rgb = ColourValue(file, kTextColorKey)) {
    settings.textColour = *rgb;
  }
  if (const std::optional<uint32_t> rgb = ColourValue(file, kBackgroundColorKey)) {
    settings.background = *rgb;
  }
  if (std::optional<std::string> font = FontValue(file)) settings.font = std::move(*font);
  if (const std::optional<bool> on = SwitchValue(file, kSauceFontKey)) settings.sauceFont = *on;
  settings.recentFiles = RecentEntries(file);
  return settings;
}

namespace {

// The encoding forced for `input` in the window, if any.
const EncodingChoice* ForcedEncoding(const ExportSettings& settings, const std::string& input) {
  const std::string path = AbsoluteFilePath(input);
  for (const RecentEntry& entry : settings.recentFiles) {
    if (entry.path == path && entry.encoding) return FindEncodingNamed(*entry.encoding, nullptr);
  }
  return nullptr;
}

QuickExport Failed(std::string error) { return {false, {kExportFileError, std::move(error)}}; }

}  // namespace

QuickExport ExportPictureQuickly(const CommandLine& command, const ExportSettings& settings,
                                 const std::string& input, const std::string& output) {
  const QuickExport kNeedsQt{true, {}};
  // --encoding, else the encoding forced for this file in the viewer, else
  // Auto; a code page takes Qt's converters.
  const EncodingChoice* encoding =
      command.encoding != nullptr ? command.encoding : ForcedEncoding(settings, input);
  if (encoding != nullptr && encoding->codec != nullptr) return kNeedsQt;
  DecodeOptions options;
  options.encoding = encoding != nullptr ? encoding->encoding : TextEncoding::Auto;
  // Auto found a CJK code page.
  bool codePageFound = false;
  if (options.encoding == TextEncoding::Auto) {
    options.namedCodePage = [&](const char*) -> CodePageConverter {
      codePageFound = true;
      return {};
    };
  }
  // The picture's shape: --scale, --columns, and the font asked for, else
  // the remembered one.
  PictureShape shape;
  shape.scale = command.scale;
  shape.columns = command.columns;
  CellFontFromName(command.font.empty() ? settings.font : command.font, shape.font);

  MappedFile file(input);
  const std::string cannotRead = "Cannot read \"" + ShownName(input) + "\": ";
  if (!file.Ok()) return Failed(cannotRead + file.Error());
  // A file that tells no size is read rather than mapped, by the loader.
  if (file.Size() == 0) return kNeedsQt;
  // Raised once the file turned out shorter than when it was mapped: what
  // is left to read is zeros, not the file.
  struct CutShort {};
  const auto passed = [&](size_t offset) {
    if (file.CutShort()) throw CutShort{};
    file.Release(offset);
  };
  options.progress = [&](size_t offset, bool) { passed(offset); };
  NfoText text;
  try {
    // A picture that would be too large is refused before the file is
    // decoded when one count of its bytes can tell.
    const std::string refused =
        PictureTooLargeBeforeDecoding(file.Data(), file.Size(), options, shape, passed);
    if (file.CutShort()) throw CutShort{};
    if (!refused.empty()) return Failed(refused);
    text = DecodeNfo(file.Data(), file.Size(), options);
    if (file.CutShort()) throw CutShort{};
  } catch (const std::bad_alloc&) {
    return Failed(cannotRead + "Not enough memory");
  } catch (const CutShort&) {
    return Failed(cannotRead + "The file changed while it was read");
  }
  if (codePageFound || NeedsUnicodeGlyphs(text)) return kNeedsQt;
  // ANSI art's SAUCE record may choose the font, as in the window, unless
  // --font chose it.
  shape.font = FontForText(shape.font, text, command.font.empty() && settings.sauceFont);
  const std::string error =
      WritePicture(text, shape, settings.textColour, settings.background, nullptr, output, input);
  return error.empty() ? QuickExport{} : Failed(error);
}
