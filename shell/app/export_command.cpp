/*
 * Parses the export options in one pass over argv, collecting the kind, output, scale and file
 * name, then checks how they combine. Only the first problem found is kept in usageError.
 */
#include "export_command.h"

#include <string_view>

ExportCommand ReadExportCommand(int argc, const char* const* argv) {
  ExportCommand command;
  bool scaleGiven = false;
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
        // The next argument is taken as the output whatever it looks like.
        command.output = argv[++i];
      }
    } else if (!optionsEnded && (argument == "--scale" || argument.starts_with("--scale="))) {
      std::string_view value;
      if (argument != "--scale") {
        // 8 is the length of "--scale=". A bare --scale with nothing after it leaves the value
        // empty, which fails.
        value = argument.substr(8);
      } else if (hasValue) {
        value = argv[++i];
      }
      scaleGiven = true;
      if (value == "1" || value == "2") {
        command.scale = value[0] - '0';
      } else {
        fail("--scale takes 1 or 2");
      }
    } else if (optionsEnded || !argument.starts_with("-")) {
      ++files;
      command.input = argument;
    }
  }
  // Without an export the viewer starts normally, but a stray --scale is still an error.
  if (command.kind == ExportCommand::Kind::None) {
    if (scaleGiven) fail("--scale goes with --export-png");
    return command;
  }
  if (scaleGiven && command.kind != ExportCommand::Kind::Picture) {
    fail("--scale goes with --export-png");
  }
  if (files == 0) fail("no file to export");
  if (files > 1) fail("one file to export at a time");
  return command;
}
