// One file exported as the command line asks, by both programs alike: its
// text as UTF-8 (--export-text) or its picture (--export-png and each file
// of --export-png-dir). vorn-viewer does it without Qt for nearly every file
// (vorn-picture-export.so, loaded only for an export); a picture with
// characters beyond code page 437, which are drawn from the system's fonts
// through Qt, is handed to the window program, which exports it by the same
// code with those fonts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cell_drawing.h"
#include "command_line.h"
#include "export_policy.h"
#include "picture_batch.h"

// The fallback fonts, which only the window program has: the glyphs of a
// picture's characters beyond code page 437, in its shape.
using FallbackFonts = std::function<std::unique_ptr<UnicodeGlyphs>(const PictureShape& shape)>;

// How an export ended: done or failed (`result`), or handed back because
// the picture needs fallback fonts and none were given.
struct ExportOutcome {
  bool needsFallbackFonts = false;
  ExportResult result;
};

// The largest file a thumbnail is drawn of: a file manager asks for every
// file of a folder, and no art is this large.
inline constexpr size_t kMaxThumbnailFileBytes = size_t{64} << 20;

// Exports `input` into `output` as `command` asks (ExportPicture,
// ExportPictures, ExportText, or Thumbnail, which is never handed back), with the remembered
// `settings`; `fonts` empty in vorn-viewer.
ExportOutcome ExportFile(const CommandLine& command, const ExportSettings& settings,
                         const std::string& input, const std::string& output,
                         const FallbackFonts& fonts = {});
