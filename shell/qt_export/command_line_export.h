// Runs an export asked for on the command line in the window program, by the
// same code as vorn-viewer's own (export/file_export.h), with the fallback
// fonts that only Qt gives: vorn-viewer hands it the pictures with
// characters beyond code page 437; --export-png-dir goes a file at a time
// here.
#pragma once

#include "command_line.h"

// Prints a one-line message on standard error for each file that fails, and
// ends with kExportFileError when one did. Runs with no Qt application: a
// picture with characters beyond code page 437 starts one on the offscreen
// platform for the fallback fonts, on the calling thread.
int RunExport(const CommandLine& command);
