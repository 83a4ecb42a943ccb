// A picture exported without Qt, which vorn-viewer does for nearly every
// file: code page 437, UTF-8, UTF-16 and ANSI text drawn in the embedded
// glyphs. A file that needs what only Qt gives (a code page's converter, the
// fallback fonts for characters beyond code page 437, or a read of a file
// that tells no size) is handed back to be exported by the window program,
// whose export gives the same pictures. vorn-viewer loads this part
// (vorn-picture-export.so) only for a picture export.
#pragma once

#include <string>
#include <vector>

#include "cell_drawing.h"
#include "command_line.h"
#include "picture_batch.h"
#include "settings_values.h"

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

// How a quick export ended: done or failed (`result`), or handed back.
struct QuickExport {
  bool needsQt = false;
  ExportResult result;
};

// The largest file a thumbnail is drawn of: a file manager asks for every
// file of a folder, and no art is this large.
inline constexpr size_t kMaxThumbnailFileBytes = size_t{64} << 20;

// Exports `input` as the picture `output` as `command` asks (ExportPicture,
// ExportPictures, or Thumbnail, which is never handed back).
QuickExport ExportPictureQuickly(const CommandLine& command, const ExportSettings& settings,
                                 const std::string& input, const std::string& output);
