#!/usr/bin/env python3
"""Holds the UTF-8 line layout against an outside reference: the clusters and
columns Python's wcwidth gives (iter_graphemes, width), the way a terminal
lays out `cat FILE`. Every byte that is not UTF-8 takes a cell of its own
(surrogateescape); so does each ASCII control byte and each cluster of width
0 (shown as a placeholder). A table of cases, then random lines drawn from
the same kinds of text.

usage: utf8layout_reference.py UTF8LAYOUT_DUMP
"""
import os
import random
import subprocess
import sys
import tempfile

try:
    import wcwidth
except ImportError:
    print("SKIP: no Python wcwidth")
    sys.exit(77)

CASES = [
    ("ASCII", b"plain text"),
    ("accented Latin, composed", "Köln Łódź São Paulo".encode()),
    ("accented Latin, NFD combining marks", "Ko\u0308ln e\u0301e\u0300\u0323".encode()),
    ("Greek and Cyrillic", "Αθήνα Москва".encode()),
    ("CJK", "東京 中文字 한국어".encode()),
    ("fullwidth forms", "ＡＢＣ　１２".encode()),
    ("emoji", "👍 😀x".encode()),
    ("emoji with skin tone", "👍🏽👋🏿".encode()),
    ("ZWJ sequence", "👨\u200d👩\u200d👧 x".encode()),
    ("flags", "🇩🇪🇫🇷🇯🇵".encode()),
    ("keycap and a lone regional indicator", "1\ufe0f\u20e3 \U0001F1E9x".encode()),
    ("heart in emoji style", "\u2764\ufe0f \u2764".encode()),
    ("byte-order mark first", "\ufeffid,name".encode()),
    ("lone combining mark first", "\u0301abc".encode()),
    ("combining mark after a tab", "a\t\u0301".encode()),
    ("zero-width space and joiner", "a\u200bb\u200d".encode()),
    ("invalid bytes", b"caf\xe9 \xff\xfe \xc3 \x80x \xe2\x82"),
    ("invalid byte before a combining mark", b"\xff\xcc\x81"),
    ("overlong and surrogate forms", b"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80"),
    ("CR LF line ends", "Köln\r\nМосква\r\n".encode()),
    ("lone CR inside", "a\rб".encode()),
    ("control bytes", b"\x00\x01\x7f tab\there"),
    ("Hangul syllables and jamo", "\u1100\u1161\u11a8 가".encode()),
]

# Random lines are drawn from these. Left out are the sequences on which
# terminals themselves differ: an emoji modifier after a letter.
POOL = [
    "a", "Z", " ", "1", ",", "é", "ß", "Ł", "Ж", "Ω", "ή", "中", "文", "한",
    "\u0301", "\u0308", "\u0323", "👍", "👍🏽", "\u200d", "👩", "🇩🇪", "🇫🇷",
    "\ufeff", "\u200b", "\ufe0f", "\u2764", "\t", "Ａ", "\u3000",
]
RAW = [b"\xff", b"\xc3", b"\x80", b"\xe2\x82", b"\xed\xa0\x80"]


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


def lines_of(data):
    """The lines as a load reads them: LF ends a line, CRs are left out."""
    data = data.split(b"\x1a")[0]
    lines = data.replace(b"\r", b"").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return lines


def main():
    dump = sys.argv[1]
    if not hasattr(wcwidth, "iter_graphemes"):
        # Debian 12's python3-wcwidth (0.2.5) has widths but no clusters.
        print("SKIP: wcwidth %s has no iter_graphemes (pip install 'wcwidth>=0.3')" % wcwidth.__version__)
        return 77
    rng = random.Random(31)
    randoms = []
    for k in range(400):
        parts = []
        for _ in range(rng.randint(1, 12)):
            if rng.random() < 0.1:
                parts.append(RAW[rng.randrange(len(RAW))])
            else:
                parts.append(POOL[rng.randrange(len(POOL))].encode())
        randoms.append(("random line %d" % k, b"".join(parts)))
    failures = 0
    for name, data in CASES + randoms:
        with tempfile.NamedTemporaryFile(delete=False) as f:
            f.write(data)
            path = f.name
        try:
            got = subprocess.run([dump, path], check=True, capture_output=True).stdout
        finally:
            os.unlink(path)
        got_lines = got.decode().splitlines()
        want_lines = [reference(line) for line in lines_of(data)]
        if got_lines != want_lines:
            failures += 1
            print("FAIL %s: %r\n  layout:    %s\n  reference: %s" % (name, data, got_lines, want_lines))
    if failures:
        print("%d of %d cases differ" % (failures, len(CASES) + len(randoms)))
        return 1
    print("all %d cases match the reference" % (len(CASES) + len(randoms)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
