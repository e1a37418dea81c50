#!/usr/bin/python3
"""Runs Orca with its debug output written to LOG line by line.

  orca_log.py LOG [ORCA-OPTIONS...]

Orca writes its debug file (--debug-file) through a buffer, so a reader of the
file sees its lines only in large pieces, long after they were written. Given a
terminal instead, it writes each line at once: this gives it one (a
pseudo-terminal in raw mode) and copies what comes out to LOG as it comes. It
ends when Orca ends, with Orca's exit status, and ends Orca when it is ended:
asked to end, Orca gets a few seconds to do so (with its speech on and no
speech server to leave, it may never end of itself) and is then killed.
"""
import os
import pty
import select
import signal
import subprocess
import sys
import time
import tty

GRACE_SECONDS = 5


def main(argv):
    log, options = argv[1], argv[2:]
    # The terminal stays open on this side too, until Orca has ended: with no
    # one holding it, reading it fails before Orca has opened it.
    master, slave = pty.openpty()
    tty.setraw(slave)
    asked = []  # when it was asked to end
    orca = None

    def end(*_):
        asked.append(time.monotonic())
        if orca:
            orca.terminate()

    # Before Orca starts: a request to end that came before it would leave
    # it running.
    signal.signal(signal.SIGTERM, end)
    orca = subprocess.Popen(["orca", "--debug-file=" + os.ttyname(slave)] + options)
    if asked:
        orca.terminate()
    with open(log, "wb", buffering=0) as out:
        while True:
            if asked and orca.poll() is None and time.monotonic() - asked[0] > GRACE_SECONDS:
                orca.kill()
            ended = orca.poll() is not None
            try:
                ready, _, _ = select.select([master], [], [], 0.1)
            except InterruptedError:
                continue
            if ready:
                out.write(os.read(master, 65536))
            elif ended:
                break
    return orca.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
