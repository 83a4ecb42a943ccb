/*
 * Builds the --help and --version texts as plain strings. The help's list of encoding names is
 * wrapped at run time from the encodings this Qt build can decode.
 */
#include "command_line_help.h"

#include <QStringList>

#include "encoding_choice.h"

namespace {

// `words` joined by ", " into lines of at most `width` characters, each
// after `indent` spaces.
std::string WrappedList(const QStringList& words, size_t indent, size_t width) {
  std::string text;
  std::string line(indent, ' ');
  for (qsizetype i = 0; i < words.size(); ++i) {
    // Every word but the last takes a comma, and the comma counts toward the width.
    const std::string word = words[i].toStdString() + (i + 1 < words.size() ? "," : "");
    // A word moves to a new line only when the line already holds one and would pass the width, so
    // a single word longer than the width still gets a line of its own beyond it.
    if (line.size() > indent && line.size() + 1 + word.size() > width) {
      text += line + "\n";
      line = std::string(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
  }
  // The last line is always added, so an empty list still gives one line of indent spaces.
  return text + line + "\n";
}

}  // namespace

std::string ViewerHelpText() {
  // The names are wrapped with indent 17, matching the spaces before each option's description,
  // and width 79 keeps every line under 80 columns.
  return "Usage: vorn-viewer [QT-OPTION]... [--] [FILE]\n"
         "   or: vorn-viewer --export-png OUT.png [--scale N] [--encoding NAME] FILE\n"
         "   or: vorn-viewer --export-text OUT.txt [--encoding NAME] FILE\n"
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
         "      --encoding NAME\n"
         "                 with an export: read FILE in this encoding, not the\n"
         "                 remembered one; NAME is one of\n" +
         WrappedList(AvailableEncodingNames(), 17, 79) +
         "      --         end the options: every argument after it is a file name\n"
         "\n"
         "An export needs no display. Exit status: 0 done, 1 a file could not be read\n"
         "or written (or the picture would be too large), 2 the options are wrong (an\n"
         "unknown option among them).\n"
         "\n"
         "Qt's own options work as usual, for example -platform NAME, -style NAME\n"
         "or -reverse. The manual page vorn-viewer(1) describes keys and menus.\n";
}

// VORN_VERSION is pasted next to the literals, so it has to expand to a string literal at compile
// time.
std::string ViewerVersionText() { return "vorn-viewer " VORN_VERSION "\n"; }
