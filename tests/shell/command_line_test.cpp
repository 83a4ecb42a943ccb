// The command line: which arguments ask for the help, the version, an export
// or the window (with which file and which of Qt's options), and which are
// refused with a reason.
#include "command_line.h"

#include <QTest>
#include <string>
#include <vector>

#include "encoding_options.h"

// Registers CommandLine::Action with Qt's meta-type system, which QTest::addColumn<Action> and
// QFETCH(Action, ...) need before the table-driven tests can carry it as a column.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

using Action = CommandLine::Action;

// Builds argc and argv the way main receives them: the program name first, then the given
// arguments, then a null pointer. storage owns the strings that argv points into and stays alive
// until ReadCommandLine has returned.
CommandLine Read(QStringList arguments) {
  // The program name takes argv[0], so the first given argument reaches the parser as argv[1]; an
  // empty list gives argc 1.
  arguments.prepend("vorn-viewer");
  std::vector<std::string> storage;
  for (const QString& argument : arguments) storage.push_back(argument.toStdString());
  std::vector<const char*> argv;
  for (const std::string& argument : storage) argv.push_back(argument.c_str());
  // argv ends with a null entry as main's argv does, but argc below leaves it out: for {"a.nfo"},
  // storage holds 2 strings and argv 3 pointers, and argc is 2.
  argv.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(storage.size()), argv.data());
}

// Turns qtArguments into a QStringList so QCOMPARE can print both sides when they differ.
QStringList Strings(const std::vector<std::string>& strings) {
  QStringList list;
  for (const std::string& string : strings) list << QString::fromStdString(string);
  return list;
}

// Qt's options that take a value, as Qt's documentation of QGuiApplication
// and QApplication lists them, and the X11 ones.
const QStringList kQtValueOptions = {"platform",      "platformpluginpath",
                                     "platformtheme", "plugin",
                                     "qmljsdebugger", "qwindowgeometry",
                                     "qwindowicon",   "qwindowtitle",
                                     "session",       "style",
                                     "stylesheet",    "display",
                                     "geometry",      "title",
                                     "name",          "visual",
                                     "ncols",         "fn",
                                     "font",          "bg",
                                     "background",    "fg",
                                     "foreground",    "btn",
                                     "button",        "im",
                                     "inputstyle"};
// Qt's options that take no value: each row expects one of them to pass into qtArguments on its
// own, with the next argument still read as the file.
const QStringList kQtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync", "cmap"};

}  // namespace

// ReadsWhatToDo and RefusesWrongArguments each run one row per line of arguments; the other slots
// check single options. Every line goes through Read, so no row lists the program name.
class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  // What a valid line asks for. "" for no file, no output, no encoding.
  void ReadsWhatToDo_data() {
    // The arguments after the program name, as a user types them.
    QTest::addColumn<QStringList>("arguments");
    // The action expected once the line has been read; the values used are Run, Help, Version,
    // ExportPicture and ExportText.
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("output");
    // Every row without --scale expects 1, so 1 is what the parser gives when no scale is asked
    // for.
    QTest::addColumn<int>("scale");
    // The encoding as EncodingName spells it, or "" when the line chose none and line.encoding is
    // null.
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("qt");  // the arguments QApplication is given
    // One empty list serves both for "no arguments" and for "no Qt arguments".
    const QStringList none;
    const Action run = Action::Run;
    const Action help = Action::Help;
    const Action version = Action::Version;
    const Action png = Action::ExportPicture;
    const Action text = Action::ExportText;
    // The window and its file.
    QTest::newRow("nothing") << none << run << ""
                             << "" << 1 << "" << none;
    // A lone file name asks for the window with that file.
    QTest::newRow("a file") << QStringList{"art.nfo"} << run << "art.nfo"
                            << "" << 1 << "" << none;
    // For the window only the first file counts and the second is dropped without an error; an
    // export with two files is refused instead ("two files" below).
    QTest::newRow("first of two") << QStringList{"a.nfo", "b.nfo"} << run << "a.nfo"
                                  << "" << 1 << "" << none;
    QTest::newRow("file with a space") << QStringList{"a b.nfo"} << run << "a b.nfo"
                                       << "" << 1 << "" << none;
    // An empty argument is skipped rather than taken as the file.
    QTest::newRow("empty skipped") << QStringList{"", "a.nfo"} << run << "a.nfo"
                                   << "" << 1 << "" << none;
    // A lone dash is a file name, not an option.
    QTest::newRow("- is a file") << QStringList{"-"} << run << "-"
                                 << "" << 1 << "" << none;
    // After "--" every argument is a file, even one that starts with a dash.
    QTest::newRow("after --") << QStringList{"--", "-a.nfo"} << run << "-a.nfo"
                              << "" << 1 << "" << none;
    QTest::newRow("-- makes --help a file") << QStringList{"--", "--help"} << run << "--help"
                                            << "" << 1 << "" << none;
    QTest::newRow("-- makes --version a file")
        << QStringList{"--", "--version", "x.nfo"} << run << "--version"
        << "" << 1 << "" << none;
    QTest::newRow("-- makes a Qt option a file")
        << QStringList{"--", "-reverse"} << run << "-reverse"
        << "" << 1 << "" << none;
    // Only the first "--" ends the options: the second is the file, and x.nfo after it is dropped
    // as a second file.
    QTest::newRow("a second -- is a file") << QStringList{"--", "--", "x.nfo"} << run << "--"
                                           << "" << 1 << "" << none;
    // Help and version.
    QTest::newRow("--help") << QStringList{"--help"} << help << ""
                            << "" << 1 << "" << none;
    QTest::newRow("-h") << QStringList{"-h"} << help << ""
                        << "" << 1 << "" << none;
    QTest::newRow("--version") << QStringList{"--version"} << version << ""
                               << "" << 1 << "" << none;
    // Help wins over a file given before it.
    QTest::newRow("help after a file") << QStringList{"art.nfo", "--help"} << help << ""
                                       << "" << 1 << "" << none;
    QTest::newRow("after a Qt option")
        << QStringList{"-style", "fusion", "--version"} << version << ""
        << "" << 1 << "" << none;
    // When both --help and --version appear, the first of them decides.
    QTest::newRow("the first one decides") << QStringList{"--version", "--help"} << version << ""
                                           << "" << 1 << "" << none;
    // Help still wins over an unknown option and a scale out of range, so the parser looks for
    // help before it reports such errors.
    QTest::newRow("help over wrong arguments")
        << QStringList{"--bogus", "--scale", "7", "--help"} << help << ""
        << "" << 1 << "" << none;
    // -h also beats an otherwise complete export.
    QTest::newRow("help with an export")
        << QStringList{"--export-png", "o.png", "a.nfo", "-h"} << help << ""
        << "" << 1 << "" << none;
    // Qt's options, kept apart with their values.
    QTest::newRow("Qt option before the file")
        << QStringList{"-platform", "offscreen", "a.nfo"} << run << "a.nfo"
        << "" << 1 << "" << QStringList{"-platform", "offscreen"};
    // Qt's options keep their order and their values, apart from the file between them.
    QTest::newRow("Qt options around the file")
        << QStringList{"-reverse", "a.nfo", "-style", "fusion"} << run << "a.nfo"
        << "" << 1 << "" << QStringList{"-reverse", "-style", "fusion"};
    // The = form of a Qt option stays one argument in qtArguments.
    QTest::newRow("Qt's -style=") << QStringList{"-style=fusion", "a.nfo"} << run << "a.nfo"
                                  << "" << 1 << "" << QStringList{"-style=fusion"};
    // Qt's options are also known with two dashes and pass on as written.
    QTest::newRow("Qt's two-dash form")
        << QStringList{"--platform", "offscreen", "a.nfo"} << run << "a.nfo"
        << "" << 1 << "" << QStringList{"--platform", "offscreen"};
    // The argument after a Qt option that takes a value is that value even when it reads as
    // --help, so this line asks for the window, not for help.
    QTest::newRow("a value that looks like an option")
        << QStringList{"-qwindowtitle", "--help", "a.nfo"} << run << "a.nfo"
        << "" << 1 << "" << QStringList{"-qwindowtitle", "--help"};
    // One row for each value-taking Qt option, named by addRow's printf-style format.
    for (const QString& name : kQtValueOptions) {
      QTest::addRow("Qt's -%s", qPrintable(name))
          << QStringList{"-" + name, "value", "a.nfo"} << run << "a.nfo"
          << "" << 1 << "" << QStringList{"-" + name, "value"};
    }
    // One row for each Qt flag, which takes no value.
    for (const QString& name : kQtFlags) {
      QTest::addRow("Qt's -%s", qPrintable(name))
          << QStringList{"-" + name, "a.nfo"} << run << "a.nfo"
          << "" << 1 << "" << QStringList{"-" + name};
    }
    // Exports.
    QTest::newRow("png") << QStringList{"--export-png", "o.png", "a.nfo"} << png << "a.nfo"
                         << "o.png" << 1 << "" << none;
    // --scale may come after the file.
    QTest::newRow("png 2x") << QStringList{"--export-png", "o.png", "a.nfo", "--scale", "2"} << png
                            << "a.nfo"
                            << "o.png" << 2 << "" << none;
    // --scale= may come before the export option, and still sets the scale.
    QTest::newRow("png 2x first") << QStringList{"--scale=2", "--export-png", "o.png", "a.nfo"}
                                  << png << "a.nfo"
                                  << "o.png" << 2 << "" << none;
    QTest::newRow("png=") << QStringList{"--export-png=o.png", "a.nfo"} << png << "a.nfo"
                          << "o.png" << 1 << "" << none;
    QTest::newRow("text") << QStringList{"--export-text", "o.txt", "a.nfo"} << text << "a.nfo"
                          << "o.txt" << 1 << "" << none;
    // "--" lets the file to export be named like an option.
    QTest::newRow("file after --")
        << QStringList{"--export-text", "o.txt", "--", "--help"} << text << "--help"
        << "o.txt" << 1 << "" << none;
    // Only through the = form may the output name start with a dash; the separate form is refused
    // ("option-like output" below).
    QTest::newRow("output starting with -, after =")
        << QStringList{"--export-text=-o.txt", "a.nfo"} << text << "a.nfo"
        << "-o.txt" << 1 << "" << none;
    // A lone dash as the output is accepted as a name.
    QTest::newRow("output named -") << QStringList{"--export-text", "-", "a.nfo"} << text << "a.nfo"
                                    << "-" << 1 << "" << none;
    QTest::newRow("with Qt options")
        << QStringList{"-platform", "offscreen", "--export-text", "o.txt", "a.nfo", "-reverse"}
        << text << "a.nfo"
        << "o.txt" << 1 << "" << QStringList{"-platform", "offscreen", "-reverse"};
    // The encoding is read for an export; EncodingName gives back the lower-case name.
    QTest::newRow("encoding") << QStringList{"--encoding", "gbk", "--export-text", "o.txt", "a.nfo"}
                              << text << "a.nfo"
                              << "o.txt" << 1 << "gbk" << none;
    // The menu's spelling "Shift_JIS" is accepted and names the same entry as "shift_jis".
    QTest::newRow("encoding= in the menu's spelling")
        << QStringList{"--export-png", "o.png", "--encoding=Shift_JIS", "a.nfo"} << png << "a.nfo"
        << "o.png" << 1 << "shift_jis" << none;
    // "auto" is an encoding choice of its own, so line.encoding is set, not null.
    QTest::newRow("encoding auto")
        << QStringList{"--export-text", "o.txt", "a.nfo", "--encoding", "auto"} << text << "a.nfo"
        << "o.txt" << 1 << "auto" << none;
  }
  // Checks each field of the parsed line against its row, with no usage error first.
  void ReadsWhatToDo() {
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, file);
    QFETCH(QString, output);
    QFETCH(int, scale);
    QFETCH(QString, encoding);
    QFETCH(QStringList, qt);
    const CommandLine line = Read(arguments);
    // QVERIFY2 prints the parser's reason when a valid line is refused.
    QVERIFY2(line.usageError.empty(), line.usageError.c_str());
    QCOMPARE(line.action, action);
    QCOMPARE(QString::fromStdString(line.file), file);
    QCOMPARE(QString::fromStdString(line.output), output);
    QCOMPARE(line.scale, scale);
    // A null encoding becomes an empty QString so that it matches the "" of rows without
    // --encoding.
    QCOMPARE(
        line.encoding != nullptr ? QString::fromStdString(EncodingName(*line.encoding)) : QString(),
        encoding);
    QCOMPARE(Strings(line.qtArguments), qt);
  }

  // The picture's options: scale up to 8, the font by name (two dashes;
  // Qt's X11 option keeps one), the columns.
  void ReadsThePictureOptions() {
    // Font and columns given as separate values, with the scale at its highest, 8.
    CommandLine line =
        Read({"--export-png", "o.png", "--scale=8", "--font", "vga9", "--columns", "0", "a.nfo"});
    QVERIFY2(line.usageError.empty(), line.usageError.c_str());
    QCOMPARE(line.scale, 8);
    QCOMPARE(line.font, std::string("vga9"));
    // Columns 0 is a value of its own; the optional tells it apart from no --columns at all
    // (checked below).
    QCOMPARE(line.columns, std::optional<size_t>(0));
    line = Read({"--export-png", "o.png", "--font=pixel", "--columns=132", "a.nfo"});
    QCOMPARE(line.font, std::string("pixel"));
    QCOMPARE(line.columns, std::optional<size_t>(132));
    line = Read({"--export-png", "o.png", "a.nfo"});
    QVERIFY(line.font.empty() && !line.columns);
    // With one dash, -font is Qt's X11 option: it goes to qtArguments and draws no "--font goes
    // with --export-png" error, unlike "font for the window" below.
    line = Read({"-font", "fixed", "a.nfo"});
    QVERIFY2(line.usageError.empty(), line.usageError.c_str());
    QCOMPARE(Strings(line.qtArguments), QStringList({"-font", "fixed"}));
  }

  // --baud: the window's playback speed, one of those the menu offers.
  void ReadsTheBaud() {
    // --baud is read for the window, next to the file.
    CommandLine line = Read({"--baud", "115200", "a.ans"});
    QVERIFY2(line.usageError.empty(), line.usageError.c_str());
    QCOMPARE(line.baud, std::optional<uint32_t>(115200));
    QCOMPARE(line.file, std::string("a.ans"));
    // 0 is one of the offered speeds; the refusal message says it shows the file at once.
    QCOMPARE(Read({"--baud=0"}).baud, std::optional<uint32_t>(0));
    QCOMPARE(Read({"--baud=2400"}).baud, std::optional<uint32_t>(2400));
    // Without --baud the optional stays empty.
    QVERIFY(!Read({"a.ans"}).baud);
  }

  // --export-png-dir: the folder, every file in order (also after "--"), and
  // the picture's options as for --export-png.
  void ReadsABatch() {
    // Picture options between the files do not break the list, and "--" still lets -c.ans be a
    // file.
    const CommandLine line = Read({"--export-png-dir", "out", "a.nfo", "--scale=2", "b.diz",
                                   "--font", "vga", "--columns", "40", "--", "-c.ans"});
    QVERIFY2(line.usageError.empty(), line.usageError.c_str());
    QCOMPARE(line.action, Action::ExportPictures);
    QCOMPARE(line.output, std::string("out"));
    QCOMPARE(line.files, std::vector<std::string>({"a.nfo", "b.diz", "-c.ans"}));
    // line.file holds the first of the batch's files.
    QCOMPARE(line.file, std::string("a.nfo"));
    QCOMPARE(line.scale, 2);
    QCOMPARE(line.font, std::string("vga"));
    QCOMPARE(line.columns, std::optional<size_t>(40));
    const CommandLine equals = Read({"--export-png-dir=out", "one.nfo"});
    QVERIFY2(equals.usageError.empty(), equals.usageError.c_str());
    QCOMPARE(equals.output, std::string("out"));
    QCOMPARE(equals.files, std::vector<std::string>({"one.nfo"}));
    // A single export keeps no list.
    QVERIFY(Read({"--export-png", "o.png", "a.nfo"}).files.empty());
  }

  // --thumbnail: the size, then the file and the picture, with the picture's
  // options but the scale.
  void ReadsAThumbnail() {
    // After the size, the last two plain arguments are the file and then the picture.
    CommandLine line = Read({"--thumbnail", "256", "--font=vga", "a.ans", "out.png"});
    QVERIFY2(line.usageError.empty(), line.usageError.c_str());
    QCOMPARE(line.action, Action::Thumbnail);
    QCOMPARE(line.thumbnailSize, 256);
    QCOMPARE(line.file, std::string("a.ans"));
    QCOMPARE(line.output, std::string("out.png"));
    QCOMPARE(line.font, std::string("vga"));
    // After "--" both the file and the picture may start with a dash.
    line = Read({"--thumbnail=8", "--", "-a.nfo", "-o.png"});
    QVERIFY2(line.usageError.empty(), line.usageError.c_str());
    QCOMPARE(line.thumbnailSize, 8);
    QCOMPARE(line.file, std::string("-a.nfo"));
    QCOMPARE(line.output, std::string("-o.png"));
  }

  // Wrong lines: the reason starts with `reason`.
  void RefusesWrongArguments_data() {
    // reason is a prefix of the message, so a row may leave off a tail such as the full list of
    // encodings.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::newRow("--bogus") << QStringList{"--bogus"} << "unknown option --bogus";
    QTest::newRow("--verison") << QStringList{"a.nfo", "--verison"} << "unknown option --verison";
    QTest::newRow("-x") << QStringList{"-x"} << "unknown option -x";
    QTest::newRow("options only") << QStringList{"-q"} << "unknown option -q";
    QTest::newRow("unknown options before a file")
        << QStringList{"-x", "--y", "a b.nfo"} << "unknown option -x";
    // Options are matched as whole words: -hv is not split into -h and -v, and only the first
    // unknown option is named.
    QTest::newRow("only whole words")
        << QStringList{"--helpful", "-hv", "--version=2", "x.nfo"} << "unknown option --helpful";
    QTest::newRow("-hv") << QStringList{"-hv"} << "unknown option -hv";
    QTest::newRow("--version=2") << QStringList{"--version=2"} << "unknown option --version=2";
    QTest::newRow("single-dash long forms are not ours")
        << QStringList{"-help", "-version", "x.nfo"} << "unknown option -help";
    // Here -platform=xcb is refused, although -style=fusion passes in "Qt's -style=" above.
    QTest::newRow("Qt's -platform has no =")
        << QStringList{"-platform=xcb", "a.nfo"} << "unknown option -platform=xcb";
    QTest::newRow("unknown with an export")
        << QStringList{"--export-text", "o.txt", "a.nfo", "--bogus"} << "unknown option --bogus";
    // A value-taking Qt option at the end of the line has no value to take.
    QTest::newRow("Qt option without its value")
        << QStringList{"a.nfo", "-platform"} << "-platform needs a value";
    QTest::newRow("no output") << QStringList{"--export-png"}
                               << "--export-png needs an output file";
    QTest::newRow("empty output") << QStringList{"--export-text=", "a.nfo"}
                                  << "--export-text needs an output file";
    // An option where the output's name is expected is no name.
    QTest::newRow("option as the output")
        << QStringList{"--export-png", "--scale=2", "a.nfo"}
        << "--export-png takes a file name, not the option --scale=2 (a file of that name: "
           "--export-png=--scale=2)";
    // Without the = form the output may not start with a dash, even though "-o.txt" could be a
    // file name.
    QTest::newRow("option-like output") << QStringList{"--export-text", "-o.txt", "a.nfo"}
                                        << "--export-text takes a file name, not the option -o.txt";
    QTest::newRow("option as the batch folder")
        << QStringList{"--export-png-dir", "--font=vga", "a.nfo"}
        << "--export-png-dir takes a file name, not the option --font=vga";
    // Control characters come back as \x and two hex digits, ESC as \x1b and the line feed as
    // \x0a, so the message stays on one line.
    QTest::newRow("control characters shown escaped")
        << QStringList{"--bo\x1b[2J\ngus"} << "unknown option --bo\\x1b[2J\\x0agus";
    QTest::newRow("no file") << QStringList{"--export-text", "o.txt"} << "no file to export";
    // Qt's value "fusion" is not taken as the file to export.
    QTest::newRow("no file but Qt's value")
        << QStringList{"--export-text", "o.txt", "-style", "fusion"} << "no file to export";
    QTest::newRow("two files") << QStringList{"--export-text", "o.txt", "a.nfo", "b.nfo"}
                               << "one file to export at a time";
    // The scale runs from 1 to 8; 9, 0 and a missing value all give the same message.
    QTest::newRow("scale 9") << QStringList{"--export-png", "o.png", "a.nfo", "--scale", "9"}
                             << "--scale takes a whole number from 1 to 8";
    QTest::newRow("scale 0") << QStringList{"--export-png", "o.png", "a.nfo", "--scale=0"}
                             << "--scale takes a whole number from 1 to 8";
    QTest::newRow("scale without a value")
        << QStringList{"--export-png", "o.png", "a.nfo", "--scale"}
        << "--scale takes a whole number from 1 to 8";
    // The fonts known are pixel, vga and vga9.
    QTest::newRow("unknown font") << QStringList{"--export-png", "o.png", "a.nfo", "--font",
                                                 "courier"}
                                  << "--font takes pixel, vga or vga9";
    QTest::newRow("font for text")
        << QStringList{"--export-text", "o.txt", "a.nfo", "--font", "vga"}
        << "--font goes with --export-png";
    // --font without an export is refused, though Qt's -font passes (see ReadsThePictureOptions).
    QTest::newRow("font for the window")
        << QStringList{"--font", "vga", "a.nfo"} << "--font goes with --export-png";
    QTest::newRow("columns not a number")
        << QStringList{"--export-png", "o.png", "a.nfo", "--columns", "80x"}
        << "--columns takes a whole number from 0 to 100000";
    QTest::newRow("columns too many")
        << QStringList{"--export-png", "o.png", "a.nfo", "--columns=100001"}
        << "--columns takes a whole number from 0 to 100000";
    QTest::newRow("columns for text")
        << QStringList{"--export-text", "o.txt", "a.nfo", "--columns", "80"}
        << "--columns goes with --export-png";
    QTest::newRow("scale for text")
        << QStringList{"--export-text", "o.txt", "a.nfo", "--scale", "2"}
        << "--scale goes with --export-png";
    QTest::newRow("scale for the window")
        << QStringList{"--scale", "2", "a.nfo"} << "--scale goes with --export-png";
    // Two export options on one line are refused, whichever comes first.
    QTest::newRow("two exports") << QStringList{"--export-text", "o.txt", "--export-png", "o.png",
                                                "a.nfo"}
                                 << "only one export at a time";
    // The refusal lists every name that AvailableEncodingNames gives.
    QTest::newRow("unknown encoding")
        << QStringList{"--export-text", "o.txt", "a.nfo", "--encoding", "latin9"}
        << "unknown encoding latin9; --encoding takes " +
               QString::fromStdString(AvailableEncodingNames());
    // Only the start of the list is checked, which begins with auto.
    QTest::newRow("no encoding") << QStringList{"--export-text", "o.txt", "a.nfo", "--encoding"}
                                 << "no encoding; --encoding takes auto, ";
    QTest::newRow("encoding for the window")
        << QStringList{"--encoding", "gbk", "a.nfo"}
        << "--encoding goes with --export-png, --export-png-dir or --export-text";
    // One message for every wrong --baud: a speed not offered, text, a missing value or a number
    // past any integer.
    const QString speeds =
        "--baud takes 0, 2400, 9600, 14400, 28800, 38400, 57600, 115200 (0 shows the file at once)";
    QTest::newRow("baud not offered") << QStringList{"--baud", "19200", "a.ans"} << speeds;
    QTest::newRow("baud not a number") << QStringList{"--baud=fast", "a.ans"} << speeds;
    QTest::newRow("baud without a value") << QStringList{"a.ans", "--baud"} << speeds;
    // A number this large is refused with the speeds message rather than read as some other value.
    QTest::newRow("baud too high") << QStringList{"--baud", "99999999999999999999"} << speeds;
    QTest::newRow("baud for an export")
        << QStringList{"--export-png", "o.png", "--baud", "2400", "a.ans"}
        << "--baud goes with the window";
    QTest::newRow("batch without a folder")
        << QStringList{"--export-png-dir"} << "--export-png-dir needs an output folder";
    QTest::newRow("batch without files")
        << QStringList{"--export-png-dir", "out"} << "no file to export";
    QTest::newRow("batch and a single export")
        << QStringList{"--export-png-dir", "out", "--export-png", "o.png", "a.nfo"}
        << "only one export at a time";
    // Sizes run from 8; 7 and 2049 are both refused with this prefix, and so is a missing size.
    QTest::newRow("thumbnail too small")
        << QStringList{"--thumbnail", "7", "a.nfo", "o.png"} << "--thumbnail takes a size from 8";
    QTest::newRow("thumbnail too large")
        << QStringList{"--thumbnail=2049", "a.nfo", "o.png"} << "--thumbnail takes a size from 8";
    QTest::newRow("thumbnail without a size")
        << QStringList{"--thumbnail", "a.nfo", "o.png"} << "--thumbnail takes a size from 8";
    QTest::newRow("thumbnail without its picture")
        << QStringList{"--thumbnail", "64", "a.nfo"}
        << "--thumbnail takes a size, the file and the picture";
    QTest::newRow("thumbnail with three files")
        << QStringList{"--thumbnail", "64", "a.nfo", "b.nfo", "o.png"}
        << "--thumbnail takes a size, the file and the picture";
    // With --thumbnail, --scale is refused with a message that names both picture exports.
    QTest::newRow("thumbnail with a scale")
        << QStringList{"--thumbnail", "64", "--scale=2", "a.nfo", "o.png"}
        << "--scale goes with --export-png or --export-png-dir";
    QTest::newRow("thumbnail and an export")
        << QStringList{"--thumbnail", "64", "--export-png", "o.png", "a.nfo"}
        << "only one export at a time";
  }
  // Every refused line is checked against its row's prefix, and must give a reason on a single
  // line.
  void RefusesWrongArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const QString error = QString::fromStdString(Read(arguments).usageError);
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    // A line break in the message would split the usage error over two lines of output.
    QVERIFY(!error.contains('\n'));
  }

  // --encoding names the same encodings as the menu and the settings file,
  // all of them with ICU.
  void KnowsEveryEncoding() {
    // The names in the order the parser lists them in its messages.
    QCOMPARE(AvailableEncodingNames(),
             "auto, cp437, utf-8, utf-16, windows-1252, iso-8859-1, gbk, big5, shift_jis");
    // Each choice's name must lead back to that same entry: the parser returns the address of the
    // matching element of kEncodingChoices, compared as a pointer.
    for (const EncodingChoice& choice : kEncodingChoices) {
      const CommandLine line = Read({"--export-text", "o.txt", "--encoding",
                                     QString::fromStdString(EncodingName(choice)), "a.nfo"});
      QVERIFY2(line.usageError.empty(), line.usageError.c_str());
      QCOMPARE(line.encoding, &choice);
    }
  }
};

// No application object is made, so reading the command line needs none.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
