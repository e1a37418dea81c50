#!/usr/bin/env python3
"""Holds the UTF-8 line layout against an outside reference: the clusters and
columns Python's wcwidth gives (iter_graphemes, width), the way a terminal
lays out `cat FILE`. Every byte that is not UTF-8 takes a cell of its own
(surrogateescape); so does each ASCII control byte and each cluster of width
0 (shown as a placeholder). Every case of utf8layout_cases.py, then random
lines drawn from the same kinds of text. utf8layout_terminal.py holds most of
them against a terminal too, which needs no wcwidth.

usage: utf8layout_reference.py UTF8LAYOUT_DUMP
"""
import random
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from utf8layout_cases import CASES, layout, lines_of, random_lines

try:
    import wcwidth
except ImportError:
    print("SKIP: no Python wcwidth")
    sys.exit(77)

CONTROLS = {chr(c) for c in list(range(0x20)) + [0x7F, 0x200B, 0x2028, 0x2029, 0xFEFF]}


def reference(line):
    """The "columns:bytes" of each cell of one line (bytes, no line end)."""
    text = line.decode("utf-8", "surrogateescape")
    out = []
    segment = ""

    def flush(seg):
        for g in wcwidth.iter_graphemes(seg):
            length = len(g.encode("utf-8"))
            if len(g) == 1 and (ord(g) < 0x20 or ord(g) == 0x7F):
                out.append("1:1")
                continue
            w = wcwidth.width(g)
            out.append("%d:%d" % (2 if w >= 2 else 1, length))

    for ch in text:
        if 0xDC80 <= ord(ch) <= 0xDCFF:  # a byte that is not UTF-8
            flush(segment)
            segment = ""
            out.append("1:1")
        elif ch in CONTROLS:
            # Clusters break on both sides of these (rules GB4 and GB5); said
            # here, since wcwidth 0.7 forgets the regional indicators' pairs
            # after them.
            flush(segment)
            segment = ""
            flush(ch)
        else:
            segment += ch
    flush(segment)
    return " ".join(out)


def main():
    dump = sys.argv[1]
    if not hasattr(wcwidth, "iter_graphemes"):
        # Debian 12's python3-wcwidth (0.2.5) has widths but no clusters.
        print("SKIP: wcwidth %s has no iter_graphemes (pip install 'wcwidth>=0.3')" % wcwidth.__version__)
        return 77
    cases = [(name, data) for name, data, _ in CASES] + random_lines(random.Random(31), 400, False)
    failures = 0
    for name, data in cases:
        got_lines = [" ".join("%d:%d" % (columns, length) for columns, length, _ in cells)
                     for cells in layout(dump, data)]
        want_lines = [reference(line) for line in lines_of(data)]
        if got_lines != want_lines:
            failures += 1
            print("FAIL %s: %r\n  layout:    %s\n  reference: %s" % (name, data, got_lines, want_lines))
    if failures:
        print("%d of %d cases differ" % (failures, len(cases)))
        return 1
    print("all %d cases match the reference" % (len(cases)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
