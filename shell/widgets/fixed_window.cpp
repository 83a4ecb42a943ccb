#include "fixed_window.h"

#include <QWidget>

#include "resource_store.h"

QPixmap ProgramIcon() {
  QPixmap icon;
  const ResourceBytes bytes = FindResourceBytes("ICON", "MAINICON");
  if (bytes.data != nullptr) icon.loadFromData(bytes.data, bytes.size);
  return icon;
}

void SetUpFixedWindow(QWidget& window, const char* name, QSize size, QPoint position) {
  window.setObjectName(name);
  window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  const QPixmap icon = ProgramIcon();
  if (!icon.isNull()) window.setWindowIcon(icon);
  window.setFixedSize(size);
  window.move(position);
}
