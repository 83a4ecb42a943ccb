// The frame the program's windows share: a fixed-size window with a caption
// bar and a close box only, carrying the program icon.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>

class QWidget;

// The program's 32 x 32 icon (resource ICON/MAINICON); null when missing.
QPixmap ProgramIcon();

// Gives the top-level `window` its object name, the fixed-window frame and
// the program icon, fixes its size to `size` and places it at `position`.
void SetUpFixedWindow(QWidget& window, const char* name, QSize size, QPoint position);

// Gives a window set up so the maximise button and a frame the user can
// resize, or the fixed-window frame again. Its size limits are the
// caller's to set. A shown window is hidden by the change: show it again.
void SetWindowResizable(QWidget& window, bool on);
