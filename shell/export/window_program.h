// vorn-viewer-window: the Qt program that shows the window, and that
// exports what vorn-viewer hands it (text, code pages, characters beyond code
// page 437). It is found beside vorn-viewer (the build folder), else in
// vorn-viewer's libexec folder: by where this program is, never by PATH or
// argv[0].
#pragma once

#include <string>

#include "picture_batch.h"

// The window program's path; empty when there is none.
std::string WindowProgramPath();

// Runs the window program in place of this process with the same
// arguments. Returns only when it cannot: the status to end with, after a
// line saying why.
int ExecWindowProgram(char** argv);

// Exports `input` as the picture `output` in a window-program process, as
// `command` asks, and gives how it ended: its status, and what it said.
ExportResult ExportWithWindowProgram(const CommandLine& command, const std::string& input,
                                     const std::string& output);
