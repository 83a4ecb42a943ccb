// The export options of vorn-viewer, which write a file and end without
// opening a window:
//   vorn-viewer --export-png OUT.png FILE [--scale N] [--font NAME] [--columns N]
//   vorn-viewer --export-text OUT.txt FILE
#pragma once

#include <cstddef>
#include <optional>
#include <string>

inline constexpr int kMaxExportScale = 8;
inline constexpr size_t kMaxExportColumns = 100000;

struct ExportCommand {
  enum class Kind { None, Picture, Text };
  Kind kind = Kind::None;
  std::string output;
  std::string input;
  // Pictures only: 1 to kMaxExportScale picture pixels a font pixel; the
  // font by name ("pixel", "vga", "vga9"; empty for the remembered one);
  // the columns the rows wrap at (0 for each line in one row), when given.
  int scale = 1;
  std::string font;
  std::optional<size_t> columns;
  // Set when the export options are given wrongly: the program says so and
  // ends with the usage status.
  std::string usageError;
};

// Reads the export options from the command line. Kind::None with no
// usageError when none is given (the viewer starts as usual). After "--"
// every argument is a file name.
ExportCommand ReadExportCommand(int argc, const char* const* argv);
