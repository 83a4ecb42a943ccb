// A picture export handed to the window program (program_files.h) in a
// process of its own: a file of a batch that needs the fallback fonts.
#pragma once

#include <string>

#include "command_line.h"
#include "picture_batch.h"

// Exports `input` as the picture `output` in a window-program process, as
// `command` asks, and gives how it ended: its status, and what it said.
ExportResult ExportWithWindowProgram(const CommandLine& command, const std::string& input,
                                     const std::string& output);
