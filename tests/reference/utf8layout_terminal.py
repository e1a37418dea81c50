#!/usr/bin/env python3
"""Holds the UTF-8 line layout against a real terminal: tmux, fed each line
as `cat FILE` feeds it, says where its cursor stands after the bytes of each
of the layout's cells (it answers the cursor position report, ESC [ 6 n),
and that column must be the sum of the cells' columns so far.

The layout differs from a terminal on purpose in three points, which this
test says rather than leaves out: a control byte, a byte that is not UTF-8
and a character of no width with nothing to join (a byte-order mark, a
zero-width space, a combining mark first in a line or after a control)
each take one cell, shown on its own; a terminal acts on the control, drops
the byte and puts the mark on whatever cell is before it. Each of those is
found here from the text itself, must be one cell of the layout of the
right kind, and is fed to the terminal as one ASCII letter.

The cases and random lines are utf8layout_cases.py's, those on which tmux
3.3a lays out what the layout does (that file says which it does not; the
wcwidth reference holds those). Needs tmux and Python's standard library.

usage: utf8layout_terminal.py UTF8LAYOUT_DUMP
"""
import json
import os
import random
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty
import unicodedata

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from utf8layout_cases import CASES, layout, lines_of, random_lines

# Characters that form a cluster of their own whatever is around them and
# have no width: they break clusters on both sides.
ALONE = {"\u200b", "\u2028", "\u2029", "\ufeff"}
# The terminal's pane is wider than any line here, so nothing wraps.
PANE_COLUMNS = 300
TIMEOUT = 120


def joins(ch):
    """Whether a character of no width joins the character before it."""
    return unicodedata.category(ch) in ("Mn", "Me") or ch in ("\u200c", "\u200d")


def items(line):
    """The line (bytes) split where the layout and a terminal part ways:
    (kind, bytes) with kind "control" (an ASCII control byte), "invalid" (a
    byte that is not UTF-8), "lone" (characters of no width with nothing to
    join) or "text" (the rest, one character at a time)."""
    out = []
    after_break = True  # at the line's start, or after a control or an invalid byte
    for ch in line.decode("utf-8", "surrogateescape"):
        if 0xDC80 <= ord(ch) <= 0xDCFF:
            out.append(("invalid", bytes([ord(ch) - 0xDC00])))
            after_break = True
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out.append(("control", ch.encode()))
            after_break = True
        elif ch in ALONE:
            out.append(("lone", ch.encode()))
            after_break = True
        elif joins(ch) and after_break:
            if out and out[-1][0] == "lone" and out[-1][1].decode() not in ALONE:
                out[-1] = ("lone", out[-1][1] + ch.encode())  # marks after marks: one cluster
            else:
                out.append(("lone", ch.encode()))
        else:
            out.append(("text", ch.encode()))
            after_break = False
    return out


def plan(line, cells):
    """What to feed the terminal for one line, and after which of its bytes
    to ask where the cursor stands: (fed bytes, [(fed offset, column the
    layout has reached)]), or a message saying why the layout's cells cannot
    be the terminal's."""
    fed = b""
    ends = {}  # the line's offsets where an item ends -> the fed offsets there
    must = {}  # the line's offsets where a replaced item starts -> (kind, length)
    at = 0
    for kind, data in items(line):
        if kind != "text":
            must[at] = (kind, len(data))
            fed += b"x"
        else:
            fed += data
        at += len(data)
        ends[at] = len(fed)
    queries = []
    at = 0
    column = 0
    for columns, length, kind in cells:
        if at in must:
            want_kind = "p" if must[at][0] == "lone" else "b"
            if (columns, length, kind) != (1, must[at][1], want_kind):
                return "%s item at byte %d: the layout makes %d:%d:%s of it, not 1:%d:%s" % (
                    must[at][0], at, columns, length, kind, must[at][1], want_kind)
        elif kind == "p":
            return "placeholder at byte %d, where a character has something to join" % at
        at += length
        column += columns
        if at not in ends:
            return "a cell ends at byte %d, inside a control, invalid or lone item" % at
        queries.append((ends[at], column))
    if at != len(line):
        return "the cells end at byte %d of %d" % (at, len(line))
    return fed, queries


def pane(requests_path, answers_path):
    """Runs in the terminal: writes each request's bytes at the start of a
    cleared line, asks the cursor position and notes its column."""
    signal.alarm(TIMEOUT)
    with open(requests_path) as f:
        requests = json.load(f)
    fd = sys.stdin.fileno()
    tty.setraw(fd)
    answers = []
    for hexed in requests:
        os.write(sys.stdout.fileno(), b"\r\x1b[2K" + bytes.fromhex(hexed) + b"\x1b[6n")
        reply = b""
        while not reply.endswith(b"R"):
            reply += os.read(fd, 64)
        _, column = reply[reply.rindex(b"[") + 1:-1].split(b";")
        answers.append(int(column) - 1)
    with open(answers_path + ".part", "w") as f:
        json.dump(answers, f)
    os.rename(answers_path + ".part", answers_path)


def ask_terminal(requests):
    """The cursor column tmux gives after each of `requests` (bytes)."""
    with tempfile.TemporaryDirectory() as tmp:
        requests_path = os.path.join(tmp, "requests.json")
        answers_path = os.path.join(tmp, "answers.json")
        with open(requests_path, "w") as f:
            json.dump([r.hex() for r in requests], f)
        env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        env["LC_ALL"] = "C.UTF-8"  # tmux reads UTF-8 and measures widths in its locale
        command = " ".join(shlex.quote(a) for a in [sys.executable, os.path.abspath(__file__),
                                                    "--pane", requests_path, answers_path])
        tmux = ["tmux", "-S", os.path.join(tmp, "socket"), "-f", "/dev/null"]
        subprocess.run(tmux + ["new-session", "-d", "-x", str(PANE_COLUMNS), "-y", "5", command],
                       env=env, check=True)
        try:
            deadline = time.monotonic() + TIMEOUT
            while not os.path.exists(answers_path):
                if time.monotonic() > deadline:
                    raise SystemExit("FAIL: tmux gave no cursor positions within %d s" % TIMEOUT)
                time.sleep(0.05)
            with open(answers_path) as f:
                return json.load(f)
        finally:
            subprocess.run(tmux + ["kill-server"], env=env, capture_output=True)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--pane":
        return pane(sys.argv[2], sys.argv[3])
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if shutil.which("tmux") is None:
        print("FAIL: tmux is missing (scripts/install-deps --test installs it)")
        return 1
    dump = sys.argv[1]
    cases = [(name, data) for name, data, held in CASES if held]
    cases += random_lines(random.Random(35), 400, True)
    failures = []
    checks = []  # (case name, line, fed bytes, fed offset, the layout's column)
    requests = []
    for name, data in cases:
        lines, laid_out = lines_of(data), layout(dump, data)
        if len(lines) != len(laid_out):
            failures.append("FAIL %s: %r\n  the layout has %d lines, not %d" % (name, data, len(laid_out), len(lines)))
            continue
        for line, cells in zip(lines, laid_out):
            planned = plan(line, cells)
            if isinstance(planned, str):
                failures.append("FAIL %s: %r\n  %s" % (name, line, planned))
                continue
            fed, queries = planned
            for offset, column in queries:
                checks.append((name, line, fed, offset, column))
                requests.append(fed[:offset])
    answers = ask_terminal(requests)
    reported = set()
    for (name, line, fed, offset, column), got in zip(checks, answers):
        if got != column and (name, line) not in reported:
            reported.add((name, line))
            failures.append("FAIL %s: %r\n  after its bytes %r the layout stands at column %d, "
                            "the terminal at %d" % (name, line, fed[:offset], column, got))
    for failure in failures:
        print(failure)
    if failures:
        print("%d lines differ from the terminal" % len(failures))
        return 1
    print("all %d cases match the terminal (%d cursor positions)" % (len(cases), len(checks)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
