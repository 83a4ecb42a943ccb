/*
 * Decides from the raw argument list whether the program runs, prints its help or prints its
 * version, and holds the two texts printed. ReadViewerCommand only compares C strings, so it can
 * run before any Qt object exists.
 */
#include "viewer_options.h"

#include <cstring>

// Scans from argv[1], since argv[0] is the program, and returns at the first match, so "--version
// --help" gives Version. For {"vorn-viewer", "--", "-h"} the scan stops at "--" and gives Run,
// leaving "-h" as a file name.
ViewerCommand ReadViewerCommand(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--") == 0) break;
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      return ViewerCommand::Help;
    }
    if (std::strcmp(argument, "--version") == 0) return ViewerCommand::Version;
  }
  // Every other argument, the export options included, falls through to Run and is left for the
  // caller to read.
  return ViewerCommand::Run;
}

const char* ViewerHelpText() {
  return "Usage: vorn-viewer [OPTION]... [FILE]\n"
         "   or: vorn-viewer --export-png OUT.png FILE [--scale 2]\n"
         "   or: vorn-viewer --export-text OUT.txt FILE\n"
         "Show a scene information file (.nfo, .diz) as code page 437 text art, with\n"
         "built-in tracker music. Without FILE, open vorn.nfo in the working directory.\n"
         "\n"
         "  -h, --help     print this help and exit\n"
         "      --version  print the version and exit\n"
         "      --export-png OUT.png FILE\n"
         "                 write the whole text of FILE as a PNG picture, lines\n"
         "                 unwrapped, in the remembered colours, and exit\n"
         "      --scale N  with --export-png: 1 (the default) or 2 pixels a font pixel\n"
         "      --export-text OUT.txt FILE\n"
         "                 write the decoded text of FILE as UTF-8 and exit\n"
         "      --         end the options: the next argument is the file\n"
         "\n"
         "An export needs no display. Exit status: 0 done, 1 a file could not be read\n"
         "or written, 2 the options are wrong.\n"
         "\n"
         "Qt's own options work as usual, for example -platform NAME, -style NAME\n"
         "or -reverse. The manual page vorn-viewer(1) describes keys and menus.\n";
}

// VORN_VERSION has to expand to a string literal, because it is joined to the two literals around
// it at compile time.
const char* ViewerVersionText() { return "vorn-viewer " VORN_VERSION "\n"; }
