// A program of ours run to its end with no display, as a script would run an
// export.
#pragma once

#include <QProcess>
#include <QStringList>

// Runs `program` with `arguments` and without DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM. False when it did not end within a minute, or ended by a
// signal.
inline bool RunWithoutDisplay(QProcess& process, const QString& program,
                              const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(name);
  }
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
}
