// Whole-window opacity for a top-level window.
#pragma once

#include <cstdint>

class QWidget;

// Draws the top-level `window` with opacity alpha / 255 (0 invisible, 255
// opaque). At 255 the window is an ordinary opaque window again.
void SetWindowAlpha(QWidget* window, uint8_t alpha);
