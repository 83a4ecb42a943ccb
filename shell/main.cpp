// Start-up: the application title, the main window (which starts the first
// tune and opens the default file, or the file named on the command line),
// the about window, then the event loop until the main window closes.
#include <QApplication>

#include "about_window.h"
#include "fixed_window.h"
#include "main_window.h"
#include "player_music.h"
#include "qt_shell_dialogs.h"
#include "start_file.h"

int main(int argc, char** argv) {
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
