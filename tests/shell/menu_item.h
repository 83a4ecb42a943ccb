// A menu item of the main window found by its object name, for the items
// that the window makes from a table rather than as named members.
#pragma once

#include <QAction>
#include <QTest>

#include "main_window.h"

inline QAction& MenuItem(TForm1& form, const char* name) {
  QAction* item = form.findChild<QAction*>(name);
  if (item == nullptr) qFatal("no menu item %s", name);
  return *item;
}
