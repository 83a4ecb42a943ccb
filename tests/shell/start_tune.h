// The main window starts its start-up tune once it has been painted. Tests
// of what that tune does show the window and wait for the start, as the
// program's first moments would.
#pragma once

#include <QTest>

#include "main_window.h"

// Shows `form` and waits until its start-up tune has been started (at once
// when none is due); false if it never was.
inline bool StartUpTuneStarted(TForm1& form) {
  form.show();
  return QTest::qWaitFor([&form] { return !form.StartTunePending(); }, 5000);
}
