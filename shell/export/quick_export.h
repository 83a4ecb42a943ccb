// A picture exported without Qt, which vorn-viewer does for nearly every
// file: code page 437, UTF-8, UTF-16, the code pages of the encoding table
// and ANSI text, drawn in the embedded glyphs. A picture with characters
// beyond code page 437, which are drawn from the system's fonts through Qt,
// is handed back to be exported by the window program, whose export gives
// the same pictures. vorn-viewer loads this part (vorn-picture-export.so)
// only for a picture export.
#pragma once

#include <string>

#include "command_line.h"
#include "export_policy.h"
#include "picture_batch.h"

// How a quick export ended: done or failed (`result`), or handed back.
struct QuickExport {
  bool needsQt = false;
  ExportResult result;
};

// Exports `input` as the picture `output` as `command` asks (ExportPicture
// or ExportPictures).
QuickExport ExportPictureQuickly(const CommandLine& command, const ExportSettings& settings,
                                 const std::string& input, const std::string& output);
