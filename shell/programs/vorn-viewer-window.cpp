// Start-up: the command line is read before Qt starts, so that --help,
// --version and wrong options are answered with no display, and an export
// runs without a window. Otherwise the application title, the main window
// (which opens the default file, or the file named on the command line, and
// starts the first tune once it has been painted), the about window, then the
// event loop until the main window closes.
#include <QApplication>
#include <QGuiApplication>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "about_window.h"
#include "clipboard_handover.h"
#include "command_line.h"
#include "command_line_export.h"
#include "command_line_help.h"
#include "fixed_window.h"
#include "handover_listener.h"
#include "main_window.h"
#include "player_music.h"
#include "qt_shell_dialogs.h"

namespace {

// How long a clipboard manager may take to read the copied text at exit.
constexpr std::chrono::milliseconds kClipboardHandoverLimit{100};

// Exit status 1 when the text could not be written (a closed or full stdout).
int Print(const std::string& text) {
  return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine command = ReadCommandLine(argc, argv);
  if (!command.usageError.empty()) {
    std::fprintf(stderr, "vorn-viewer: %s (see --help)\n", command.usageError.c_str());
    return kUsageError;
  }
  switch (command.action) {
    case CommandLine::Action::Help:
      return Print(ViewerHelpText());
    case CommandLine::Action::Version:
      return Print(ViewerVersionText());
    case CommandLine::Action::ExportPicture:
    case CommandLine::Action::ExportPictures:
    case CommandLine::Action::ExportText: {
      // An export writes its files and ends without a window, and starts no
      // Qt application: only a picture with characters beyond code page 437
      // starts one, on the offscreen platform, for the fallback fonts.
      // The user's locale, as a Qt application would set it (the system's
      // error messages are worded in it).
      std::setlocale(LC_ALL, "");
      // Qt's own notes (no runtime folder, and the like) would spoil the one
      // line an export prints.
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
      });
      return RunExport(command);
    }
    case CommandLine::Action::Thumbnail:
      // Drawn by vorn-viewer's exporter alone, which never hands one on.
      std::fputs("vorn-viewer: thumbnails are made by vorn-viewer itself\n", stderr);
      return kUsageError;
    case CommandLine::Action::Run:
      break;
  }
  // Qt sees its own options only: a file named like one of them, after "--",
  // stays a file.
  std::vector<std::string> qtArguments = command.qtArguments;
  std::vector<char*> qtArgv{argv[0]};
  for (std::string& argument : qtArguments) qtArgv.push_back(argument.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(qtArgv.size()) - 1;
  // Whole-number screen scales only, so that the pixel art is never blurred.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  // The menu bar stays inside the window (TForm1 says so too). Said before
  // any menu bar exists, Qt does not ask the session bus for a global menu
  // service, which costs a bus round trip (or starting a bus) at start-up.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  QApplication app(qtArgc, qtArgv.data());
  QApplication::setApplicationName(kApplicationTitle);
  QApplication::setWindowIcon(ProgramIcon());

  QtShellDialogs dialogs;
  PlayerMusic music;
  // The file as argv gives it: QCoreApplication::arguments() would decode it.
  TForm1 Form1(dialogs, &music, command.file, nullptr, command.baud);
  QObject::connect(&Form1, &TForm1::Closed, &app, &QApplication::quit);
  // The about window is shown as soon as it is created; the main window is
  // shown after it, on top.
  TForm3 Form3;
  Form1.SetAboutWindow(&Form3);
  // The files of later starts on this display open here, unless this
  // window was asked to be a window of its own.
  std::optional<HandoverListener> handover;
  if (!command.newWindow) {
    handover.emplace(HandoverSocketPathFor(command));
    QObject::connect(&*handover, &HandoverListener::FileHanded, &Form1, &TForm1::OpenHandedFile);
  }
  Form3.show();
  Form1.show();
  const int status = QApplication::exec();
  // The window is gone: the music stops, and copied text goes to the
  // desktop's clipboard manager, if there is one, within a bounded wait, so
  // that the process ends promptly whatever the manager does.
  music.StopMusic();
  HandClipboardToManager(Form1.winId(), kClipboardHandoverLimit);
  return status;
}
