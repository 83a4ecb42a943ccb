// Start-up: --help and --version are answered before Qt starts, so they need no
// display, and an export runs without a window. Otherwise the application title, the main window
// (which starts the first tune and opens the default file, or the file named on the command line),
// the about window, then the event loop until the main window closes.
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>

#include "about_window.h"
#include "command_line_export.h"
#include "fixed_window.h"
#include "main_window.h"
#include "player_music.h"
#include "qt_shell_dialogs.h"
#include "start_file.h"
#include "viewer_options.h"

namespace {

// Exit status 1 when the text could not be written (a closed or full stdout).
int Print(const char* text) {
  return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  switch (ReadViewerCommand(argc, argv)) {
    case ViewerCommand::Help:
      return Print(ViewerHelpText());
    case ViewerCommand::Version:
      return Print(ViewerVersionText());
    case ViewerCommand::Run:
      break;
  }
  // An export writes its file and ends without a window: the offscreen
  // platform gives the fonts without a display.
  const ExportCommand exportCommand = ReadExportCommand(argc, argv);
  if (exportCommand.kind != ExportCommand::Kind::None || !exportCommand.usageError.empty()) {
    if (!exportCommand.usageError.empty()) return RunExport(exportCommand);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notes (no runtime folder, and the like) would spoil the one
    // line an export prints.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
      if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QGuiApplication app(argc, argv);
    return RunExport(exportCommand);
  }
  // Whole-number screen scales only, so that the pixel art is never blurred.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  QApplication::setWindowIcon(ProgramIcon());

  QtShellDialogs dialogs;
  PlayerMusic music;
  TForm1 Form1(dialogs, &music, StartFileArgument(QApplication::arguments()));
  QObject::connect(&Form1, &TForm1::Closed, &app, &QApplication::quit);
  // The about window is shown as soon as it is created; the main window is
  // shown after it, on top.
  TForm3 Form3;
  Form1.SetAboutWindow(&Form3);
  Form3.show();
  Form1.show();
  return QApplication::exec();
}
