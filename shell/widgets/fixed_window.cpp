/*
 * Gives the program's top-level windows their common frame. That frame has a caption and close box
 * only, the icon from resource ICON/MAINICON, a fixed size and a set position. SetWindowResizable
 * switches between that frame and a resizable one.
 */
#include "fixed_window.h"

#include <QWidget>

#include "resource_store.h"

QPixmap ProgramIcon() {
  QPixmap icon;
  const ResourceBytes bytes = FindResourceBytes("ICON", "MAINICON");
  // A missing resource, or data that does not load, leaves the pixmap null.
  if (bytes.data != nullptr) icon.loadFromData(bytes.data, bytes.size);
  return icon;
}

namespace {

constexpr Qt::WindowFlags kFixedWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                              Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

void SetWindowResizable(QWidget& window, bool on) {
  // The resizable frame drops the fixed-size hint and adds the minimise and maximise buttons.
  window.setWindowFlags(on ? (kFixedWindowFlags & ~Qt::MSWindowsFixedSizeDialogHint) |
                                 Qt::WindowMinMaxButtonsHint
                           : kFixedWindowFlags);
}

void SetUpFixedWindow(QWidget& window, const char* name, QSize size, QPoint position) {
  window.setObjectName(name);
  window.setWindowFlags(kFixedWindowFlags);
  const QPixmap icon = ProgramIcon();
  if (!icon.isNull()) window.setWindowIcon(icon);
  window.setFixedSize(size);
  window.move(position);
}
