/*
 * Builds the --help text as one string: fixed usage and option lines, plus one paragraph for
 * --encoding made at run time from AvailableEncodingNames(). Wrapped lays that paragraph out word
 * by word, so each of its lines starts at the column of the other option descriptions and stays
 * within the given width.
 */
#include "command_line_help.h"

#include <QString>
#include <QStringList>

#include "encoding_options.h"

namespace {

// The words of `text` in lines of at most `width` characters, each after
// `indent` spaces.
std::string Wrapped(const QString& text, size_t indent, size_t width) {
  // Words are gathered in `line`, which starts as the indent alone; `wrapped` collects the lines
  // already full.
  std::string wrapped;
  std::string line(indent, ' ');
  // Splitting on single spaces with empty parts skipped turns any run of spaces into one break
  // between words.
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    // A line breaks only once it holds a word, so a word longer than the width stands alone and
    // unbroken. With indent 17 and width 79, a line of 70 characters and a word of 9 give 70 + 1 +
    // 9 = 80, over 79, so the word starts the next line.
    if (line.size() > indent && line.size() + 1 + static_cast<size_t>(word.size()) > width) {
      wrapped += line + "\n";
      line = std::string(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word.toStdString();
  }
  // The last line is always added, even with no words: empty text gives the indent alone and a
  // line end.
  return wrapped + line + "\n";
}

}  // namespace

std::string ViewerHelpText() {
  // Kept as a QString so that Wrapped can split it with Qt.
  const QString encodings = QStringLiteral(
                                "with an export: read FILE in this encoding, not the remembered "
                                "one; NAME is one of ") +
                            QString::fromStdString(AvailableEncodingNames());
  // The adjacent literals join into one, and adding Wrapped's std::string makes the rest of the
  // sum a std::string; the indent of 17 matches the column where the other option descriptions
  // begin.
  return "Usage: vorn-viewer [--new-window] [QT-OPTION]... [--baud N] [--] [FILE]\n"
         "   or: vorn-viewer --export-png OUT.png [--scale N] [--font NAME] [--columns N]\n"
         "                   [--encoding NAME] FILE\n"
         "   or: vorn-viewer --export-png-dir DIR [--scale N] [--font NAME] [--columns N]\n"
         "                   [--encoding NAME] FILE...\n"
         "   or: vorn-viewer --export-text OUT.txt [--encoding NAME] FILE\n"
         "   or: vorn-viewer --thumbnail SIZE [--font NAME] [--columns N]\n"
         "                   [--encoding NAME] FILE OUT.png\n"
         "Show a scene information file (.nfo, .diz) as code page 437 text art, with\n"
         "built-in tracker music. Without FILE, open vorn.nfo in the working directory.\n"
         "A FILE that is a tracker module (.xm, .mod, .s3m, .it, ...) is played in full\n"
         "instead of the built-in tune.\n"
         "While a viewer of the same user runs on the same display, FILE is handed to\n"
         "its window and this start ends.\n"
         "\n"
         "  -h, --help     print this help and exit\n"
         "      --version  print the version and exit\n"
         "      --new-window\n"
         "                 open FILE in a window of its own, even when one runs\n"
         "      --baud N   play FILE into the window at N bits a second (2400, 9600,\n"
         "                 14400, 28800, 38400, 57600 or 115200; 0 at once) for this\n"
         "                 run, in place of Options > Playback Speed\n"
         "      --export-png OUT.png FILE\n"
         "                 write the whole text of FILE as a PNG picture in the\n"
         "                 remembered colours and font, and exit; ANSI art and text\n"
         "                 without line ends wrap at their SAUCE width or at 80 columns\n"
         "      --export-png-dir DIR FILE...\n"
         "                 write the picture of each FILE as DIR/NAME.png (NAME the\n"
         "                 file's name, extension and all), two files at a time, and\n"
         "                 exit; a file that fails gives one line and does not stop\n"
         "                 the others\n"
         "      --scale N  with a picture: 1 (the default) to 8 pixels a font pixel\n"
         "      --font NAME\n"
         "                 with a picture: pixel (Vorn Pixel 6x12), vga (VGA 8x16)\n"
         "                 or vga9 (VGA 9x16) instead of the remembered font\n"
         "      --columns N\n"
         "                 with a picture: wrap at N columns (0: each line one row)\n"
         "      --thumbnail SIZE FILE OUT.png\n"
         "                 write a thumbnail of FILE, its longer side at most SIZE\n"
         "                 pixels (8 to 2048), and exit; tall art shows its top\n"
         "      --export-text OUT.txt FILE\n"
         "                 write the decoded text of FILE as UTF-8 and exit\n"
         "      --encoding NAME\n" +
         Wrapped(encodings, 17, 79) +
         "      --         end the options: every argument after it is a file name\n"
         "\n"
         "An export needs no display. Exit status: 0 done, 1 a file could not be read\n"
         "or written (or the picture would be too large; with --export-png-dir, any\n"
         "file), 2 the options are wrong (an unknown option among them).\n"
         "\n"
         "Qt's own options work as usual, for example -platform NAME, -style NAME\n"
         "or -reverse. The manual page vorn-viewer(1) describes keys and menus.\n";
}
