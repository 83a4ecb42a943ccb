/*
 * Turns argv into a CommandLine in one pass. Reader walks the arguments from argv[1] and sorts
 * each one into a file name, the "--" marker, or an option. ReadOption matches options by name,
 * stores their values in line_ and notes which options were seen. Qt's options, found through
 * kQtOptions, are copied with their values into qtArguments so that those values never land among
 * the files. Fail keeps only the first error. After the pass, a help or version request replaces
 * everything; otherwise Check tests the options against the chosen action and assigns the file
 * names.
 */
#include "command_line.h"

#include <cctype>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

#include "cell_font.h"
#include "encoding_table.h"
#include "playback_clock.h"
#include "shown_name.h"

namespace {

// Qt's options, as QGuiApplication, QApplication and the xcb platform take
// them, named without their leading dash.
struct QtOption {
  std::string_view name;
  bool takesValue;
  bool takesEquals;  // also given as -name=value
};

// Entries are matched by exact name once the dashes are stripped. takesEquals alone permits the
// -name=value form: -style=fusion matches, but -platform=xcb matches nothing and ends as an
// unknown option.
constexpr QtOption kQtOptions[] = {
    // QGuiApplication
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qmljsdebugger", true, true},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"reverse", false, false},
    {"session", true, false},
    // QApplication
    {"style", true, true},
    {"stylesheet", true, true},
    {"widgetcount", false, false},
    // X11
    {"display", true, false},
    {"geometry", true, false},
    {"title", true, false},
    {"icon", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"ncols", true, false},
    {"cmap", false, false},
    {"nograb", false, false},
    {"dograb", false, false},
    {"sync", false, false},
    {"fn", true, false},
    {"font", true, false},
    {"bg", true, false},
    {"background", true, false},
    {"fg", true, false},
    {"foreground", true, false},
    {"btn", true, false},
    {"button", true, false},
    {"im", true, false},
    {"inputstyle", true, false},
};

// option is null when nothing matched. valueGiven tells ReadOption not to take the next argument
// as the value.
struct QtMatch {
  const QtOption* option = nullptr;
  bool valueGiven = false;  // as -name=value
};

// The Qt option `argument` is (-name, --name, or -name=value where Qt takes
// that form), if any.
QtMatch FindQtOption(std::string_view argument) {
  // One or two leading dashes are dropped, so -reverse and --reverse both look up "reverse". With
  // three dashes, one dash is left in the name, which then matches no entry.
  std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
  const size_t equals = name.find('=');
  const bool valueGiven = equals != std::string_view::npos;
  if (valueGiven) name = name.substr(0, equals);
  for (const QtOption& option : kQtOptions) {
    // A name=value argument matches only an entry with takesEquals. Otherwise the loop goes on,
    // and with no other entry of that name the result has no option.
    if (option.name == name && (!valueGiven || option.takesEquals)) return {&option, valueGiven};
  }
  return {};
}

// A whole number from `lowest` to `highest`, digits only.
bool Number(std::optional<std::string_view> text, size_t lowest, size_t highest, size_t& number) {
  // An absent or empty value fails at once. from_chars into size_t takes no sign or spaces, so
  // "-1" and " 3" fail, and stop == end refuses a tail as in "2x". Range examples: "08" with 0 to
  // 8 gives 8, while "12" with 1 to 8 fails.
  if (!text || text->empty()) return false;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, number);
  return error == std::errc() && stop == end && number >= lowest && number <= highest;
}

// Holds argv and the parse state for a single Read; ReadCommandLine makes a new Reader for each
// call.
class Reader {
 public:
  Reader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

  CommandLine Read() {
    // next_ is a member so that Valued and the Qt branch can take the following argument as a
    // value, which moves the loop past it.
    for (next_ = 1; next_ < argc_;) {
      const std::string_view argument = argv_[next_++];
      // An empty argument is skipped: it is neither a file nor an option.
      if (argument.empty()) continue;
      if (optionsEnded_ || argument == "-" || !argument.starts_with('-')) {
        files_.emplace_back(argument);
      } else if (argument == "--") {
        optionsEnded_ = true;
      } else {
        ReadOption(argument);
      }
    }
    if (answer_) {
      // Help and version are answered whatever else the line holds.
      CommandLine answer;
      answer.action = *answer_;
      return answer;
    }
    // Check runs only when there was no help or version request, so those requests never report
    // argument errors.
    Check();
    return std::move(line_);
  }

 private:
  // Only the first reason is kept, so the message names the earliest problem.
  void Fail(std::string reason) {
    if (line_.usageError.empty()) line_.usageError = std::move(reason);
  }

  // True when `argument` is the long option `name`, alone or as name=value;
  // its value then goes to `value`, from after the "=" or from the next
  // argument (used up), and stays empty when there is none.
  bool Valued(std::string_view argument, std::string_view name,
              std::optional<std::string_view>& value) {
    // When the option stands alone, its value is the next argument, even one that starts with a
    // dash; valueSeparate_ records this for FileValue. At the end of argv the value stays unset,
    // yet the option still counts as matched, so the caller reports the missing value.
    if (argument == name) {
      if (next_ < argc_) {
        value = argv_[next_++];
        valueSeparate_ = true;
      }
      return true;
    }
    // The '=' test stops "--export-png-dir=x" from matching "--export-png", because the character
    // after that prefix is '-'.
    if (argument.starts_with(name) && argument.size() > name.size() &&
        argument[name.size()] == '=') {
      value = argument.substr(name.size() + 1);
      return true;
    }
    return false;
  }

  // The file name an option takes, as its value; an option in its place
  // (--export-png --scale=2 a.nfo) is refused rather than taken for the
  // name. Given after "=" (--export-png=--scale=2) it is a name whatever it
  // looks like.
  std::optional<std::string_view> FileValue(std::string_view option,
                                            std::optional<std::string_view> value) {
    // Only a separate value of two or more characters that starts with '-' is refused. A lone "-"
    // passes as a file name. The refused argument was already used up by Valued, so it is not read
    // again as an option.
    if (value && valueSeparate_ && value->size() > 1 && value->starts_with('-')) {
      Fail(std::string(option) + " takes a file name, not the option " + ShownName(*value) +
           " (a file of that name: " + std::string(option) + "=" + ShownName(*value) + ")");
      return std::nullopt;
    }
    return value;
  }

  void ReadOption(std::string_view argument) {
    std::optional<std::string_view> value;
    // Reset for each option, so FileValue looks only at how this option got its value.
    valueSeparate_ = false;
    if (argument == "--help" || argument == "-h") {
      // Only the first of --help, -h and --version is kept.
      if (!answer_) answer_ = CommandLine::Action::Help;
    } else if (argument == "--version") {
      if (!answer_) answer_ = CommandLine::Action::Version;
    } else if (Valued(argument, "--export-png", value) ||
               Valued(argument, "--export-text", value)) {
      const bool picture = argument.starts_with("--export-png");
      // Any earlier export, thumbnail included, is an error. The action still becomes the later
      // one.
      if (line_.action != CommandLine::Action::Run) Fail("only one export at a time");
      line_.action = picture ? CommandLine::Action::ExportPicture : CommandLine::Action::ExportText;
      value = FileValue(picture ? "--export-png" : "--export-text", value);
      // Stops after any earlier error, even an unrelated one, and leaves output unset.
      if (!line_.usageError.empty()) return;
      // "--export-png=" gives an empty value, which is reported the same way as a missing one.
      if (value && !value->empty()) {
        line_.output = *value;
      } else {
        Fail(std::string(picture ? "--export-png" : "--export-text") + " needs an output file");
      }
    } else if (Valued(argument, "--export-png-dir", value)) {
      if (line_.action != CommandLine::Action::Run) Fail("only one export at a time");
      line_.action = CommandLine::Action::ExportPictures;
      value = FileValue("--export-png-dir", value);
      if (!line_.usageError.empty()) return;
      if (value && !value->empty()) {
        line_.output = *value;
      } else {
        Fail("--export-png-dir needs an output folder");
      }
    } else if (Valued(argument, "--thumbnail", value)) {
      if (line_.action != CommandLine::Action::Run) Fail("only one export at a time");
      line_.action = CommandLine::Action::Thumbnail;
      size_t size = 0;
      // Only the size is checked here. The input file and the picture to write come later as plain
      // arguments, and Check tests their count.
      if (Number(value, kMinThumbnailSize, kMaxThumbnailSize, size)) {
        line_.thumbnailSize = static_cast<int>(size);
      } else {
        Fail("--thumbnail takes a size from " + std::to_string(kMinThumbnailSize) + " to " +
             std::to_string(kMaxThumbnailSize) + " pixels, then the file and the picture");
      }
    } else if (Valued(argument, "--scale", value)) {
      // The *Given_ flags are set even when the value is refused, so Check still judges the
      // option's place.
      scaleGiven_ = true;
      size_t scale = 0;
      if (Number(value, 1, kMaxExportScale, scale)) {
        line_.scale = static_cast<int>(scale);
      } else {
        Fail("--scale takes a whole number from 1 to " + std::to_string(kMaxExportScale));
      }
    } else if (argument.starts_with("--") && Valued(argument, "--font", value)) {
      // Two dashes: the picture's font; Qt's X11 option is -font.
      fontGiven_ = true;
      // The parsed CellFont is only a test and is thrown away; line_.font keeps the name as given.
      CellFont font;
      if (value && CellFontFromName(*value, font)) {
        line_.font = *value;
      } else {
        Fail("--font takes pixel, vga or vga9");
      }
    } else if (Valued(argument, "--columns", value)) {
      columnsGiven_ = true;
      size_t columns = 0;
      // 0 is accepted here, unlike for --scale.
      if (Number(value, 0, kMaxExportColumns, columns)) {
        line_.columns = columns;
      } else {
        Fail("--columns takes a whole number from 0 to " + std::to_string(kMaxExportColumns));
      }
    } else if (argument == "--new-window") {
      line_.newWindow = true;
    } else if (Valued(argument, "--baud", value)) {
      baudGiven_ = true;
      size_t baud = 0;
      // The last entry of kPlaybackSpeeds bounds the number, and IsPlaybackSpeed then requires one
      // of the listed speeds exactly.
      if (Number(value, 0, kPlaybackSpeeds[std::size(kPlaybackSpeeds) - 1], baud) &&
          IsPlaybackSpeed(static_cast<uint32_t>(baud))) {
        line_.baud = static_cast<uint32_t>(baud);
      } else {
        std::string speeds;
        for (const uint32_t speed : kPlaybackSpeeds) {
          speeds += (speeds.empty() ? "" : ", ") + std::to_string(speed);
        }
        Fail("--baud takes " + speeds + " (0 shows the file at once)");
      }
    } else if (Valued(argument, "--encoding", value)) {
      encodingGiven_ = true;
      // The name is lowered to match EncodingName, so UTF-8 and utf-8 find the same choice. A
      // missing value becomes an empty name, which matches no choice and is reported as no
      // encoding.
      std::string name(value.value_or(""));
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      line_.encoding = FindEncoding(name);
      if (line_.encoding == nullptr) {
        std::string names;
        // Lists every name in the table without asking ICU whether it can convert that encoding.
        for (const EncodingChoice& choice : kEncodingChoices) {
          names += (names.empty() ? "" : ", ") + EncodingName(choice);
        }
        Fail((value ? "unknown encoding " + ShownName(*value) : std::string("no encoding")) +
             "; --encoding takes " + names);
      }
    } else if (const QtMatch qt = FindQtOption(argument); qt.option != nullptr) {
      line_.qtArguments.emplace_back(argument);
      // In the separate form the next argument is always taken as the value, even when it starts
      // with a dash, which keeps Qt's values out of files_.
      if (qt.option->takesValue && !qt.valueGiven) {
        if (next_ < argc_) {
          line_.qtArguments.emplace_back(argv_[next_++]);
        } else {
          Fail(ShownName(argument) + " needs a value");
        }
      }
    } else {
      Fail("unknown option " + ShownName(argument));
    }
  }

  // Whether the options and files make sense together.
  void Check() {
    // Thumbnail counts as exporting and as a picture, so --font, --columns and --encoding are
    // allowed with it.
    const bool exporting = line_.action != CommandLine::Action::Run;
    const bool thumbnail = line_.action == CommandLine::Action::Thumbnail;
    const bool picture = line_.action == CommandLine::Action::ExportPicture ||
                         line_.action == CommandLine::Action::ExportPictures || thumbnail;
    // --scale is refused with --thumbnail, which sets the size by itself.
    if (scaleGiven_ && (!picture || thumbnail)) {
      Fail("--scale goes with --export-png or --export-png-dir");
    }
    if (fontGiven_ && !picture) Fail("--font goes with --export-png or --export-png-dir");
    if (columnsGiven_ && !picture) Fail("--columns goes with --export-png or --export-png-dir");
    if (baudGiven_ && exporting) Fail("--baud goes with the window, not with an export");
    if (encodingGiven_ && !exporting) {
      Fail("--encoding goes with --export-png, --export-png-dir or --export-text");
    }
    if (exporting && line_.newWindow) Fail("--new-window goes with a window, not an export");
    if (thumbnail) {
      // The file, then the picture written.
      if (files_.size() != 2) Fail("--thumbnail takes a size, the file and the picture to write");
      // With exactly two files the second one is the output. The first is stored even when the
      // count is wrong, but the error stands.
      if (files_.size() == 2) line_.output = files_[1];
      if (!files_.empty()) line_.file = files_.front();
      // Returning here skips the single-file checks below, which the two-file thumbnail form would
      // fail.
      return;
    }
    if (exporting && files_.empty()) Fail("no file to export");
    if (line_.action == CommandLine::Action::ExportPictures) {
      line_.files = files_;
    } else if (exporting && files_.size() > 1) {
      Fail("one file to export at a time (--export-png-dir takes many)");
    }
    if (!files_.empty()) line_.file = files_.front();
  }

  const int argc_;
  const char* const* const argv_;
  // Index of the next argv entry to read.
  int next_ = 1;
  bool optionsEnded_ = false;
  // Lets FileValue tell "--export-png x" from "--export-png=x".
  bool valueSeparate_ = false;  // the last option's value was the next argument
  bool scaleGiven_ = false;
  bool fontGiven_ = false;
  bool columnsGiven_ = false;
  bool encodingGiven_ = false;
  bool baudGiven_ = false;
  // The first help or version request; when it is set, Read returns only that.
  std::optional<CommandLine::Action> answer_;
  // Plain arguments, in order; Check decides which of them are inputs and which is the output.
  std::vector<std::string> files_;
  CommandLine line_;
};

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) { return Reader(argc, argv).Read(); }

// VORN_VERSION has to expand to a string literal, because it is joined to its neighbours by
// literal concatenation.
std::string ViewerVersionText() { return "vorn-viewer " VORN_VERSION "\n"; }
