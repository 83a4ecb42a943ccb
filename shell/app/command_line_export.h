// Runs an export asked for on the command line: reads the file through the
// file loader, as the window does, decodes it with the encoding given or the
// remembered one and writes the text or the picture in the remembered
// colours, without a window or a display.
#pragma once

#include "command_line.h"

// Exit statuses of an export; wrong options end with kUsageError before it
// starts.
inline constexpr int kExportDone = 0;
inline constexpr int kExportFileError = 1;

// Prints a one-line message on standard error unless it succeeds. Needs a
// QGuiApplication (the offscreen platform is enough) for the fonts.
int RunExport(const CommandLine& command);
