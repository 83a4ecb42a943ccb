/*
 * Builds what one file's export will be from the settings file, the command line and the file's
 * own path, then answers for it at three stages. ExportPolicyFor runs first; RefusalBeforeDecoding
 * may refuse the picture from a scan of the raw bytes; RefusalForCount refuses while decoding
 * counts lines and cells; ShapeFor settles the font once the text is decoded.
 */
#include "export_policy.h"

#include <optional>

#include "encoding_options.h"
#include "picture_bound.h"
#include "text_font.h"

// Each value the file lacks or holds in a form the reader rejects keeps the ExportSettings
// default.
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
  // The path is made absolute to match recent entries; the first entry for it that forced an
  // encoding decides.
  for (const RecentEntry& entry : settings.recentFiles) {
    if (entry.path == path && entry.encoding) return FindEncoding(*entry.encoding);
  }
  return nullptr;
}

}  // namespace

ExportPolicy ExportPolicyFor(const CommandLine& command, const ExportSettings& settings,
                             const std::string& input) {
  ExportPolicy policy;
  policy.picture = command.action != CommandLine::Action::ExportText;
  // --encoding wins over the window's remembered choice.
  const EncodingChoice* encoding =
      command.encoding != nullptr ? command.encoding : ForcedEncoding(settings, input);
  // kEncodingChoices[0] is Auto, used when neither source names an encoding.
  policy.options = DecodeOptionsFor(encoding != nullptr ? *encoding : kEncodingChoices[0]);
  // Its suffix tells an art format.
  policy.options.fileName = input;
  policy.shape.scale = command.scale;
  policy.shape.columns = command.columns;
  CellFontFromName(command.font.empty() ? settings.font : command.font, policy.shape.font);
  policy.textColour = settings.textColour;
  policy.background = settings.background;
  // A --font on the command line stops the SAUCE record from overriding it.
  policy.sauceChoosesFont = command.font.empty() && settings.sauceFont;
  return policy;
}

std::string ExportPolicy::RefusalBeforeDecoding(const uint8_t* data, size_t size,
                                                const std::function<void(size_t)>& scanned) const {
  // An empty string means not refused, so a text export always passes.
  if (!picture) return "";
  return PictureTooLargeBeforeDecoding(data, size, options, shape, scanned);
}

std::string ExportPolicy::RefusalForCount(uint64_t lines, uint64_t cells) const {
  return picture ? PictureTooLargeForCount(lines, cells, shape) : "";
}

PictureShape ExportPolicy::ShapeFor(const NfoText& text) const {
  PictureShape decided = shape;
  decided.font = FontForText(shape.font, text, sauceChoosesFont);
  return decided;
}
