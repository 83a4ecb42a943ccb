// Start-up: the application title, the main window, then the event loop until
// the main window closes.
#include <QApplication>

#include "qt_shell_dialogs.h"
#include "unit1.h"

int main(int argc, char** argv) {
  // Whole-number screen scales only, so that the pixel art is never blurred.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  QApplication::setWindowIcon(ProgramIcon());

  QtShellDialogs dialogs;
  TForm1 Form1(dialogs);
  QObject::connect(&Form1, &TForm1::Closed, &app, &QApplication::quit);
  Form1.show();
  return QApplication::exec();
}
