// Runs an export asked for on the command line in the window program: reads
// the file through the file loader, as the window does, decodes it with the
// encoding given or the remembered one and writes the text or the picture in
// the remembered colours, without a window or a display. vorn-viewer hands
// it the exports that need Qt (export/quick_export.h); --export-png-dir goes
// a file at a time here.
#pragma once

#include "command_line.h"

// Prints a one-line message on standard error for each file that fails, and
// ends with kExportFileError when one did. Runs with no Qt application: a
// picture with characters beyond code page 437 starts one on the offscreen
// platform for the fallback fonts, on the calling thread.
int RunExport(const CommandLine& command);
