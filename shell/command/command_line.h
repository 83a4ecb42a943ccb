// vorn-viewer's command line, read in one pass before Qt starts: what the
// program is to do, or why the arguments are wrong.
//
//   vorn-viewer [--new-window] [QT-OPTION]... [--baud N] [--] [FILE]
//   vorn-viewer --help | -h | --version
//   vorn-viewer --export-png OUT.png [--scale N] [--font NAME] [--columns N]
//                            [--encoding NAME] FILE
//   vorn-viewer --export-text OUT.txt [--encoding NAME] FILE
//   vorn-viewer --thumbnail SIZE [--font NAME] [--columns N]
//                            [--encoding NAME] FILE OUT.png
//   vorn-viewer --export-png-dir DIR [--scale N] [--font NAME] [--columns N]
//                                [--encoding NAME] FILE...
//
// Options that take a value take it as the next argument or after "=" in the
// same one (--scale=2). After "--" every argument is a file name. Qt's own
// options (-platform NAME, -style NAME, -reverse, ...; Qt also takes them with
// two dashes, but --font is the picture's font here) are known by name and
// kept apart for QApplication, so that
// their values are never taken for the file. Any other argument that starts
// with "-" (but "-" itself, a file name) is an unknown option.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoding_table.h"
#include "text_thumbnail.h"

struct CommandLine {
  // ExportPictures: each file's picture into a folder (--export-png-dir).
  // Thumbnail: a small picture of the file (--thumbnail), as file managers
  // ask a thumbnailer for one.
  enum class Action { Run, Help, Version, ExportPicture, ExportPictures, ExportText, Thumbnail };
  Action action = Action::Run;
  // Run: the file to open, empty for the default one (the first file named;
  // any others are not opened). An export: the file to read.
  std::string file;
  // ExportPictures: every file named, in order (`file` is the first).
  std::vector<std::string> files;
  // An export: the file to write; ExportPictures: the folder written into.
  std::string output;
  // A picture: 1 to kMaxExportScale picture pixels a font pixel (--scale);
  // the cell font by name, "pixel", "vga" or "vga9" (--font; empty for the
  // remembered one); the columns its rows wrap at, 0 for a row a line
  // (--columns; not set for the usual shape, see DefaultPictureColumns).
  int scale = 1;
  std::string font;
  // Thumbnail: the longest side in pixels (kMinThumbnailSize to
  // kMaxThumbnailSize).
  int thumbnailSize = 0;
  std::optional<size_t> columns;
  // How an export reads the file (--encoding); null for the remembered
  // encoding.
  const EncodingChoice* encoding = nullptr;
  // Run: the speed the file plays at, in bits a second (--baud, one of
  // kPlaybackSpeeds; 0 for Instant); not set for the remembered one.
  std::optional<uint32_t> baud;
  // Qt's own options with their values, in the order given: QApplication is
  // started with these alone.
  std::vector<std::string> qtArguments;
  // Run: a window of its own, even when one runs already (--new-window):
  // the file is not handed to it, and this window does not take the files
  // of later starts.
  bool newWindow = false;
  // Why the arguments are wrong, in one line; empty when they are not. Then
  // the program prints it and ends with kUsageError.
  std::string usageError;
};

inline constexpr int kMaxExportScale = 8;
inline constexpr size_t kMaxExportColumns = 100000;

// The exit status for wrong arguments.
inline constexpr int kUsageError = 2;
// Exit statuses of an export; wrong options end with kUsageError before it
// starts.
inline constexpr int kExportDone = 0;
inline constexpr int kExportFileError = 1;

// Reads argv[1] to argv[argc - 1]. The first of --help, -h and --version
// before "--" decides, whatever else is given (even wrong arguments); else
// the arguments must make sense together. --encoding takes the names of the
// encoding table.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// What --version prints.
std::string ViewerVersionText();
