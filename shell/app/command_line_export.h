// Runs an export asked for on the command line: reads the file through the
// file loader, as the window does, decodes it with the encoding given or the
// remembered one and writes the text or the picture in the remembered
// colours, without a window or a display. --export-png-dir does so for each
// file, kMaxBatchWorkers at a time, writing DIR/NAME.png (NAME the file's
// name with its extension).
#pragma once

#include "command_line.h"

// Exit statuses of an export; wrong options end with kUsageError before it
// starts.
inline constexpr int kExportDone = 0;
inline constexpr int kExportFileError = 1;

// The files --export-png-dir exports at once, on threads of their own.
inline constexpr size_t kMaxBatchWorkers = 2;

// Prints a one-line message on standard error for each file that fails, and
// ends with kExportFileError when one did. Runs with no Qt application: a
// picture with characters beyond code page 437 starts one on the offscreen
// platform for the fallback fonts, on the calling thread.
int RunExport(const CommandLine& command);
