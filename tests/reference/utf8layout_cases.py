"""The lines both references of the UTF-8 layout are held against, and how
the layout is read back from utf8layout_dump.

Each case says whether the terminal reference (utf8layout_terminal.py, tmux
3.3a) holds it too. tmux lays out the same clusters and widths as the layout
for all of them but these, which only the wcwidth reference
(utf8layout_reference.py) holds:
  - an emoji with a skin tone: tmux gives the modifier two columns of its own;
  - a character in emoji style (U+FE0F after a pictograph or a keycap base):
    tmux keeps the width the character has without it, one column;
  - a regional indicator without its pair: tmux gives it one column, the
    layout two, as wide as the flags it makes in pairs;
  - a zero-width joiner before a character that is no pictograph: tmux puts
    that character in the joiner's cell, the layout in a cell of its own.
"""
import os
import subprocess
import tempfile

# (name, bytes, held by the terminal reference too)
CASES = [
    ("ASCII", b"plain text", True),
    ("accented Latin, composed", "Köln Łódź São Paulo".encode(), True),
    ("accented Latin, NFD combining marks", "Ko\u0308ln e\u0301e\u0300\u0323".encode(), True),
    ("Greek and Cyrillic", "Αθήνα Москва".encode(), True),
    ("CJK", "東京 中文字 한국어".encode(), True),
    ("a table padded by characters", "Ort       | Land\nKöln      | DE\n東京      | JP\n".encode(), True),
    ("fullwidth forms", "ＡＢＣ　１２".encode(), True),
    ("emoji", "👍 😀x".encode(), True),
    ("emoji with skin tone", "👍🏽👋🏿".encode(), False),
    ("ZWJ sequence", "👨\u200d👩\u200d👧 x".encode(), True),
    ("ZWJ sequences side by side", "👩\u200d💻👨\u200d🍳|".encode(), True),
    ("joiner before a letter", "👩\u200dx 中\u200d👩".encode(), False),
    ("flags", "🇩🇪🇫🇷🇯🇵".encode(), True),
    ("flags between letters", "a🇩🇪b🇫🇷".encode(), True),
    ("keycap and a lone regional indicator", "1\ufe0f\u20e3 \U0001F1E9x".encode(), False),
    ("heart in emoji style", "\u2764\ufe0f \u2764".encode(), False),
    ("heart in text style", "\u2764 x\u2764".encode(), True),
    ("byte-order mark first", "\ufeffid,name".encode(), True),
    ("lone combining mark first", "\u0301abc".encode(), True),
    ("combining marks after a wide character", "中\u0301\u0308x".encode(), True),
    ("combining mark after a tab", "a\t\u0301".encode(), True),
    ("zero-width space and joiner", "a\u200bb\u200d".encode(), True),
    ("combining mark after a byte-order mark", "\ufeff\u0301x".encode(), True),
    ("invalid bytes", b"caf\xe9 \xff\xfe \xc3 \x80x \xe2\x82", True),
    ("invalid byte before a combining mark", b"\xff\xcc\x81", True),
    ("overlong and surrogate forms", b"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80", True),
    ("CR LF line ends", "Köln\r\nМосква\r\n".encode(), True),
    ("lone CR inside", "a\rб".encode(), True),
    ("Ctrl-Z ends the text", "Köln\n\x1aМосква\n".encode(), True),
    ("control bytes", b"\x00\x01\x7f tab\there", True),
    ("Hangul syllables and jamo", "\u1100\u1161\u11a8 가".encode(), True),
]

# Random lines are drawn from these. Left out are the sequences on which
# terminals themselves differ: an emoji modifier after a letter. The pieces
# marked False are left out of the terminal reference's lines (see above).
POOL = [
    ("a", True), ("Z", True), (" ", True), ("1", True), (",", True), ("é", True),
    ("ß", True), ("Ł", True), ("Ж", True), ("Ω", True), ("ή", True), ("中", True),
    ("文", True), ("한", True), ("\u0301", True), ("\u0308", True), ("\u0323", True),
    ("👍", True), ("👍🏽", False), ("\u200d", False), ("👩", True), ("👩\u200d💻", True), ("🇩🇪", True),
    ("🇫🇷", True), ("\U0001F1EF", False), ("\ufeff", True), ("\u200b", True),
    ("\ufe0f", False), ("\u2764", True), ("\t", True), ("Ａ", True), ("\u3000", True),
]
# Bytes that are not UTF-8: a Windows-1252 letter, a truncated sequence, a
# stray continuation byte, a surrogate.
RAW = [b"\xff", b"\xc3", b"\x80", b"\xe2\x82", b"\xed\xa0\x80"]


def random_lines(rng, count, terminal):
    """`count` random lines of pieces from POOL and RAW, as (name, bytes);
    with `terminal`, of the pieces the terminal reference holds."""
    pool = [piece for piece, held in POOL if held or not terminal]
    lines = []
    for k in range(count):
        parts = []
        for _ in range(rng.randint(1, 12)):
            if rng.random() < 0.1:
                parts.append(RAW[rng.randrange(len(RAW))])
            else:
                parts.append(pool[rng.randrange(len(pool))].encode())
        lines.append(("random line %d" % k, b"".join(parts)))
    return lines


def lines_of(data):
    """The lines as a load reads them: LF ends a line, CRs are left out and a
    Ctrl-Z ends the text."""
    data = data.split(b"\x1a")[0]
    lines = data.replace(b"\r", b"").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return lines


def layout(dump, data):
    """The cells utf8layout_dump makes of each line of `data`: a list per
    line of (columns, bytes, kind), kind "b" (a byte), "c" (a character) or
    "p" (a placeholder)."""
    with tempfile.NamedTemporaryFile(delete=False) as f:
        f.write(data)
        path = f.name
    try:
        out = subprocess.run([dump, path], check=True, capture_output=True).stdout
    finally:
        os.unlink(path)
    lines = []
    for text in out.decode().splitlines():
        cells = []
        for cell in text.split():
            columns, length, kind = cell.split(":")
            cells.append((int(columns), int(length), kind))
        lines.append(cells)
    return lines
