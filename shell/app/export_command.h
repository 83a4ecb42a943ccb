// The export options of vorn-viewer, which write a file and end without
// opening a window:
//   vorn-viewer --export-png OUT.png FILE [--scale 2]
//   vorn-viewer --export-text OUT.txt FILE
#pragma once

#include <string>

struct ExportCommand {
  enum class Kind { None, Picture, Text };
  Kind kind = Kind::None;
  std::string output;
  std::string input;
  int scale = 1;  // 1 or 2, pictures only
  // Set when the export options are given wrongly: the program says so and
  // ends with the usage status.
  std::string usageError;
};

// Reads the export options from the command line. Kind::None with no
// usageError when none is given (the viewer starts as usual). After "--"
// every argument is a file name.
ExportCommand ReadExportCommand(int argc, const char* const* argv);
