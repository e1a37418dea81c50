#!/usr/bin/python3
"""A drag of one file onto a window and its drop, as a file manager makes them
over XDND (version 5), for the end-to-end tests.

  xdnd_drop.py WINDOW PATH

WINDOW is the X id of the target's top-level window, PATH a local file. The
drag enters the window's centre; the script prints "status accepted" or
"status refused" as the target answers the position, then drops all the same
(a target must not trust its source) and prints "finished accepted",
"finished refused" or "finished none" (no answer within 5 s). The file's
address is handed over as text/uri-list when the target asks for it.
"""
import select
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display, xauth
from Xlib.protocol import event

TIMEOUT = 5.0
FAMILY_WILD = 0xFFFF
_best_auth = xauth.Xauthority.get_best_auth


def best_auth(self, family, address, dispno, types=(b"MIT-MAGIC-COOKIE-1",)):
    """The test server's cookie is of the "wild" family, for any display,
    which python-xlib does not look at."""
    for entry_family, _, _, name, data in self.entries:
        if entry_family == FAMILY_WILD and name in types:
            return name, data
    return _best_auth(self, family, address, dispno, types)


xauth.Xauthority.get_best_auth = best_auth


def main(argv):
    target_id, path = int(argv[1], 0), argv[2]
    d = display.Display()
    root = d.screen().root
    target = d.create_resource_object("window", target_id)
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOutput, X.CopyFromParent)
    atom = d.intern_atom
    selection, uri_list, targets = atom("XdndSelection"), atom("text/uri-list"), atom("TARGETS")
    copy = atom("XdndActionCopy")
    uris = ("file://" + urllib.parse.quote(path) + "\r\n").encode()
    source.set_selection_owner(selection, X.CurrentTime)

    def send(name, data):
        message = event.ClientMessage(window=target, client_type=atom(name), data=(32, data))
        target.send_event(message, event_mask=0)
        d.flush()

    def answer(request):
        prop = request.property or request.target
        if request.target == uri_list:
            request.requestor.change_property(prop, uri_list, 8, uris)
        elif request.target == targets:
            request.requestor.change_property(prop, Xatom.ATOM, 32, [targets, uri_list])
        else:
            prop = X.NONE
        notify = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                       selection=request.selection, target=request.target,
                                       property=prop)
        request.requestor.send_event(notify)
        d.flush()

    def wait_for(name):
        wanted, end = atom(name), time.time() + TIMEOUT
        while time.time() < end:
            while d.pending_events():
                e = d.next_event()
                if e.type == X.SelectionRequest:
                    answer(e)
                elif e.type == X.ClientMessage and e.client_type == wanted:
                    return e
            select.select([d], [], [], 0.05)
        return None

    origin = target.translate_coords(root, 0, 0)
    geometry = target.get_geometry()
    x, y = -origin.x + geometry.width // 2, -origin.y + geometry.height // 2
    sid = source.id
    send("XdndEnter", [sid, 5 << 24, uri_list, 0, 0])
    send("XdndPosition", [sid, 0, (x << 16) | y, X.CurrentTime, copy])
    status = wait_for("XdndStatus")
    accepted = status is not None and status.data[1][1] & 1
    print("status accepted" if accepted else "status refused", flush=True)
    send("XdndDrop", [sid, 0, X.CurrentTime, 0, 0])
    finished = wait_for("XdndFinished")
    if finished is None:
        print("finished none")
    else:
        print("finished accepted" if finished.data[1][1] & 1 else "finished refused")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
