#!/usr/bin/python3
"""A stand-in for a desktop's clipboard manager, for bench/exit_bench.sh.

It owns the CLIPBOARD_MANAGER selection as a manager does. When a program
that owns CLIPBOARD asks it to SAVE_TARGETS (as Qt does when it ends), it
reads the clipboard's UTF8_STRING, takes the CLIPBOARD selection over and
serves the text from then on, then tells the program it is done.

  --delay MS   wait that long before reading (a busy manager)
  --mute       never answer a SAVE_TARGETS request (a manager that hangs)

Needs python3-xlib. Runs until it is killed.
"""

import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event


def main():
    delay = 0.0
    mute = "--mute" in sys.argv
    if "--delay" in sys.argv:
        delay = int(sys.argv[sys.argv.index("--delay") + 1]) / 1000.0
    screen = display.Display()
    root = screen.screen().root
    window = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    atom = lambda name: screen.intern_atom(name)
    manager, clipboard = atom("CLIPBOARD_MANAGER"), atom("CLIPBOARD")
    save_targets, targets, utf8 = atom("SAVE_TARGETS"), atom("TARGETS"), atom("UTF8_STRING")
    holding = atom("_STUB_HOLDING")
    window.set_selection_owner(manager, X.CurrentTime)
    screen.flush()
    saved = None

    def notify(request, prop):
        reply = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                      selection=request.selection, target=request.target,
                                      property=prop)
        request.requestor.send_event(reply)
        screen.flush()

    while True:
        ev = screen.next_event()
        if ev.type == X.SelectionRequest and ev.selection == manager:
            if ev.target != save_targets:
                notify(ev, X.NONE)
                continue
            if mute:
                continue
            time.sleep(delay)
            window.convert_selection(clipboard, utf8, holding, X.CurrentTime)
            screen.flush()
            while True:
                reply = screen.next_event()
                if reply.type == X.SelectionNotify and reply.requestor == window:
                    break
            if reply.property != X.NONE:
                saved = window.get_full_property(holding, X.AnyPropertyType).value
                window.set_selection_owner(clipboard, X.CurrentTime)
            notify(ev, ev.property)
            print("saved %d bytes" % (len(saved) if saved else 0), flush=True)
        elif ev.type == X.SelectionRequest and ev.selection == clipboard and saved is not None:
            if ev.target == targets:
                ev.requestor.change_property(ev.property, Xatom.ATOM, 32, [targets, utf8])
            elif ev.target == utf8:
                ev.requestor.change_property(ev.property, utf8, 8, saved)
            else:
                notify(ev, X.NONE)
                continue
            notify(ev, ev.property)


if __name__ == "__main__":
    main()
