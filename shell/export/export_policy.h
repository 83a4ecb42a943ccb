// What an export of one file is to be (file_export.h, in vorn-viewer and in
// the window program alike), worked out from the command line, the
// remembered settings and the file: how it is decoded, the picture's shape and colours,
// its font, and what refuses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cell_drawing.h"
#include "command_line.h"
#include "decode_options.h"
#include "nfo_text.h"
#include "settings_values.h"
#include "text_picture.h"

// The remembered values an export takes, read from the settings file by the
// window's rules (settings_values.h).
struct ExportSettings {
  Rgb textColour = 0xFFFFFFFF;
  Rgb background = 0xFF000000;
  std::string font = "pixel";
  bool sauceFont = true;
  std::vector<RecentEntry> recentFiles;  // with the encodings forced for them
};
ExportSettings ReadExportSettings();

struct ExportPolicy {
  bool picture = true;  // false for --export-text
  // --encoding, else the encoding forced for this file in the window, else
  // Auto.
  DecodeOptions options;
  // --scale, --columns, and the font asked for, else the remembered one.
  PictureShape shape;
  Rgb textColour = 0xFFFFFFFF;
  Rgb background = 0xFF000000;
  // ANSI art's SAUCE record may choose the font, as in the window, unless
  // --font chose it or the user turned that off.
  bool sauceChoosesFont = true;

  // A picture that would be too large is refused before the file is
  // decoded when one count of its bytes can tell: the one-line reason, else
  // an empty string. Nothing is refused for a text export.
  std::string RefusalBeforeDecoding(const uint8_t* data, size_t size,
                                    const std::function<void(size_t)>& scanned) const;
  // Why the picture of a text that holds at least `lines` lines and `cells`
  // cells is too large, for a text counted while it is decoded, where the
  // bytes alone cannot tell; an empty string while it may fit, and always
  // for a text export.
  std::string RefusalForCount(uint64_t lines, uint64_t cells) const;
  // The picture's shape once the file is decoded: its SAUCE record's font.
  PictureShape ShapeFor(const NfoText& text) const;
};

// The policy for exporting `input` as `command` asks (ExportPicture,
// ExportPictures or ExportText), with the remembered `settings`.
ExportPolicy ExportPolicyFor(const CommandLine& command, const ExportSettings& settings,
                             const std::string& input);
