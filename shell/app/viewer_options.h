// The options vorn-viewer answers itself, before any window opens: --help and
// --version print and end the program, so they need no display.
#pragma once

enum class ViewerCommand { Run, Help, Version };

// What the command line asks for. The first of "--help", "-h" or "--version"
// decides; after "--" every argument is a file name. Anything else (a file,
// Qt's own options such as -platform or -style) means Run: QApplication and
// StartFileArgument read those.
ViewerCommand ReadViewerCommand(int argc, const char* const* argv);

// The text for --help, and the line for --version ("vorn-viewer 1.1.0").
const char* ViewerHelpText();
const char* ViewerVersionText();
