/*
 * Finds a help or version request among the arguments and gives the text printed for each. All
 * other arguments are left alone here.
 */
#include "viewer_options.h"

#include <cstring>

ViewerCommand ReadViewerCommand(int argc, const char* const* argv) {
  // `argv[0]` is skipped, and the first match wins: "--version --help" gives Version. Nothing
  // after "--" is looked at, so a file may be named "--help".
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--") == 0) break;
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      return ViewerCommand::Help;
    }
    if (std::strcmp(argument, "--version") == 0) return ViewerCommand::Version;
  }
  return ViewerCommand::Run;
}

const char* ViewerHelpText() {
  return "Usage: vorn-viewer [OPTION]... [FILE]\n"
         "Show a scene information file (.nfo, .diz) as code page 437 text art, with\n"
         "built-in tracker music. Without FILE, open vorn.nfo in the working directory.\n"
         "\n"
         "  -h, --help     print this help and exit\n"
         "      --version  print the version and exit\n"
         "      --         end the options: the next argument is the file\n"
         "\n"
         "Qt's own options work as usual, for example -platform NAME, -style NAME\n"
         "or -reverse. The manual page vorn-viewer(1) describes keys and menus.\n";
}

// The version comes from the VORN_VERSION macro, joined to the literal at compile time.
const char* ViewerVersionText() { return "vorn-viewer " VORN_VERSION "\n"; }
