/*
 * Exports one picture by running the window program as a child process, building its command line
 * from the parsed command and catching its standard error through a pipe. The child's exit status
 * becomes the export's status. On anything but kExportDone, its words, trimmed of the program's
 * name and line ends, become the reason. A failure to find or start it gives kExportFileError with
 * the system's reason.
 */
#include "window_export.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "encoding_table.h"
#include "program_files.h"
#include "shown_name.h"

extern char** environ;

namespace {

// The reason an error number stands for, as the system words it.
std::string Reason(int error) { return std::strerror(error); }

}  // namespace

ExportResult ExportWithWindowProgram(const CommandLine& command, const std::string& input,
                                     const std::string& output) {
  std::string why;
  const std::string program = ProgramFilePath(kWindowProgram, &why);
  if (program.empty()) return {kExportFileError, "Cannot start the exporter: " + why};
  std::vector<std::string> arguments{"vorn-viewer", "--export-png", output, "--scale",
                                     std::to_string(command.scale)};
  if (!command.font.empty()) arguments.insert(arguments.end(), {"--font", command.font});
  if (command.columns) {
    arguments.insert(arguments.end(), {"--columns", std::to_string(*command.columns)});
  }
  if (command.encoding != nullptr) {
    arguments.insert(arguments.end(), {"--encoding", EncodingName(*command.encoding)});
  }
  // The "--" ends the options, so an input whose name starts with '-' is still taken as a file.
  arguments.insert(arguments.end(), {"--", input});
  std::vector<char*> argv;
  // The pointers point into `arguments`, which must outlive the spawn call.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // What it says on standard error comes back through a pipe.
  int pipe[2];
  // O_CLOEXEC keeps both ends out of the child; only the copy that dup2 makes as its standard
  // error, which has no such flag, is passed on.
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    return {kExportFileError, "Cannot start the exporter: " + Reason(errno)};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
  pid_t child = 0;
  const int spawned =
      ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  if (spawned != 0) {
    ::close(pipe[0]);
    return {kExportFileError,
            "Cannot start the exporter: " + ShownName(program) + ": " + Reason(spawned)};
  }
  // The parent's write end is already closed, so read gives 0 once the child's copy closes.
  std::string said;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipe[0], buffer, sizeof(buffer));
    if (got > 0) {
      said.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kExportDone) return {};
  // Its one line, without the program's name and the line end.
  constexpr char kPrefix[] = "vorn-viewer: ";
  if (said.starts_with(kPrefix)) said.erase(0, sizeof(kPrefix) - 1);
  while (!said.empty() && said.back() == '\n') said.pop_back();
  if (said.empty()) said = "The exporter ended without a word";
  // A child ended by a signal has no exit code and counts as kExportFileError.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : kExportFileError, said};
}
