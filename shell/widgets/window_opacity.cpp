#include "window_opacity.h"

#include <QWidget>

void SetWindowAlpha(QWidget* window, uint8_t alpha) {
  if (window == nullptr) return;
  // Qt hands the level to the window system (on X11 the window manager's
  // opacity property, which a compositing manager applies).
  window->setWindowOpacity(alpha < 255 ? alpha / 255.0 : 1.0);
}
