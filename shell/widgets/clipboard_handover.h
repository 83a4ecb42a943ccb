// The copied text at the program's end. On X11 text copied by a program
// lives only as long as the program, unless a clipboard manager (the owner
// of the CLIPBOARD_MANAGER selection) takes it over. Qt asks the manager at
// its own end but then waits up to five seconds for an answer, so a slow or
// silent manager keeps a closed viewer alive that long; this asks first and
// waits a bounded time.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <chrono>

// Asks the clipboard manager to take over the clipboard the program owns,
// from the X window `requestor`, and runs the event loop (so that the
// manager can read the text) until it answers or `limit` passes. Then the
// program gives up whatever selections it still owns, so that Qt's own
// hand-over at the end has nothing left to wait for. Does nothing off X11.
void HandClipboardToManager(WId requestor, std::chrono::milliseconds limit);
