#include "export_command.h"

#include <charconv>
#include <string_view>

#include "cell_font.h"

namespace {

// The value of option `name` given as "--name VALUE" or "--name=VALUE"; the
// index moves past a separate value. False when `argument` is not the option.
bool OptionValue(std::string_view name, int argc, const char* const* argv, int& i,
                 std::string_view& value, bool& given) {
  const std::string_view argument = argv[i];
  if (argument == name) {
    given = true;
    value = i + 1 < argc ? std::string_view(argv[++i]) : std::string_view();
    return true;
  }
  if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
    given = true;
    value = argument.substr(name.size() + 1);
    return true;
  }
  return false;
}

// A whole number from `lowest` to `highest`, digits only.
bool Number(std::string_view text, size_t lowest, size_t highest, size_t& number) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && number >= lowest &&
         number <= highest;
}

}  // namespace

ExportCommand ReadExportCommand(int argc, const char* const* argv) {
  ExportCommand command;
  bool scaleGiven = false;
  bool fontGiven = false;
  bool columnsGiven = false;
  bool optionsEnded = false;
  int files = 0;
  const auto fail = [&](std::string reason) {
    if (command.usageError.empty()) command.usageError = std::move(reason);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "--export-png" || argument == "--export-text")) {
      if (command.kind != ExportCommand::Kind::None) fail("only one export at a time");
      command.kind =
          argument == "--export-png" ? ExportCommand::Kind::Picture : ExportCommand::Kind::Text;
      if (!hasValue) {
        fail(std::string(argument) + " needs an output file");
      } else {
        command.output = argv[++i];
      }
    } else if (std::string_view value;
               !optionsEnded && OptionValue("--scale", argc, argv, i, value, scaleGiven)) {
      size_t scale = 0;
      if (Number(value, 1, kMaxExportScale, scale)) {
        command.scale = static_cast<int>(scale);
      } else {
        fail("--scale takes a whole number from 1 to " + std::to_string(kMaxExportScale));
      }
    } else if (!optionsEnded && OptionValue("--font", argc, argv, i, value, fontGiven)) {
      CellFont font;
      if (CellFontFromName(value, font)) {
        command.font = value;
      } else {
        fail("--font takes pixel, vga or vga9");
      }
    } else if (!optionsEnded && OptionValue("--columns", argc, argv, i, value, columnsGiven)) {
      size_t columns = 0;
      if (Number(value, 0, kMaxExportColumns, columns)) {
        command.columns = columns;
      } else {
        fail("--columns takes a whole number from 0 to " + std::to_string(kMaxExportColumns));
      }
    } else if (optionsEnded || !argument.starts_with("-")) {
      ++files;
      command.input = argument;
    }
  }
  const bool pictureOptions = scaleGiven || fontGiven || columnsGiven;
  if (pictureOptions && command.kind != ExportCommand::Kind::Picture) {
    fail("--scale, --font and --columns go with --export-png");
  }
  if (command.kind == ExportCommand::Kind::None) return command;
  if (files == 0) fail("no file to export");
  if (files > 1) fail("one file to export at a time");
  return command;
}
