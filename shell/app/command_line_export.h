// Runs an export asked for on the command line: reads the file, decodes it
// with the remembered encoding and writes the text or the picture in the
// remembered colours, without a window or a display.
#pragma once

#include "export_command.h"

// Exit statuses of an export.
inline constexpr int kExportDone = 0;
inline constexpr int kExportFileError = 1;
inline constexpr int kExportUsageError = 2;

// Prints a one-line message on standard error unless it succeeds. Needs a
// QGuiApplication (the offscreen platform is enough) for the fonts.
int RunExport(const ExportCommand& command);
