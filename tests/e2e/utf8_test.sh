# The UTF-8 script in the real program on a real X server, the clipboard
# read and set by xclip: under LC_ALL=C.UTF-8 the grid starts in it and lays
# a file out a character per cell, a wide one across two; a block of a file
# with é, ß, Greek, Cyrillic, CJK and a Windows-1252 byte copies as that
# text; a block that splits a wide character gives U+FFFD for it; a byte
# order mark is kept. Random UTF-8 text copied, pasted and copied again comes
# back the same, as plain text and as our own type. Under LC_ALL=C the file
# reads a byte per cell and copies as Western text, also where its bytes form
# UTF-8, and pastes back as the same bytes. With Greek chosen, a paste of
# Greek UTF-8 text goes in as Greek bytes and copies back as the same text.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"

# Rows 1 to 5 from column 1: "café ß", "Καλη", "Жук", "中文", and "naïve"
# with ï as the Windows-1252 byte 0xEF. In the UTF-8 script "中文" takes four
# cells, each character two.
printf 'caf\xc3\xa9 \xc3\x9f\n\xce\x9a\xce\xb1\xce\xbb\xce\xb7\n\xd0\x96\xd1\x83\xd0\xba\n' \
  >"$E2E_TMP/mixed.txt"
printf '\xe4\xb8\xad\xe6\x96\x87\nna\xefve\n' >>"$E2E_TMP/mixed.txt"

# copy_block WIN COL1 ROW1 COL2 ROW2: selects the block with the keys and
# copies it.
copy_block() {
  local win=$1 keys=(ctrl+Home) i
  for ((i = 0; i < $2; i++)); do keys+=(Right); done
  for ((i = 0; i < $3; i++)); do keys+=(Down); done
  for ((i = $2; i < $4; i++)); do keys+=(shift+Right); done
  for ((i = $3; i < $5; i++)); do keys+=(shift+Down); done
  clip_set "before"
  send_keys "$win" "${keys[@]}" ctrl+c
  clip_wait_change "before"
}

# expected_bytes COL1 COL2 ROW1 ROW2: the file's bytes of that block, each
# line + CR LF, as our own type holds them (the plain text ends lines with LF).
expected_bytes() {
  sed -n "$3,$4p" "$E2E_TMP/mixed.txt" | LC_ALL=C cut -b "$1-$2" | sed 's/$/\r/'
}

# --- UTF-8, the default where the locale's character set is UTF-8 ---------
export LC_ALL=C.UTF-8
strandel_start
win=$(wait_for_window "Strandel Program")
load_file "$win" "$E2E_TMP/mixed.txt"

copy_block "$win" 1 1 8 5
clip_get "$CELLS_TYPE" | cmp - <(expected_bytes 1 8 1 5) || fail "our type: $(clip_get "$CELLS_TYPE" | od -An -tx1)"
printf 'caf\xc3\xa9 \xc3\x9f\n\xce\x9a\xce\xb1\xce\xbb\xce\xb7\n\xd0\x96\xd1\x83\xd0\xba\n\xe4\xb8\xad\xe6\x96\x87\nna\xc3\xafve\n' \
  >"$E2E_TMP/expected"
clip_get UTF8_STRING | cmp - "$E2E_TMP/expected" ||
  fail "the UTF-8 block copied as: $(clip_get UTF8_STRING | od -An -tx1)"

# Columns 1 to 3 of rows 2 to 4 split 文 (columns 3 and 4 of row 4): one
# U+FFFD for it; Καλ and Жук whole. Our type keeps the cells' bytes.
copy_block "$win" 1 2 3 4
printf '\xce\x9a\xce\xb1\xce\xbb\n\xd0\x96\xd1\x83\xd0\xba\n\xe4\xb8\xad\xef\xbf\xbd\n' >"$E2E_TMP/expected"
clip_get UTF8_STRING | cmp - "$E2E_TMP/expected" ||
  fail "the cut block copied as: $(clip_get UTF8_STRING | od -An -tx1)"
clip_get "$CELLS_TYPE" |
  cmp - <(printf '\xce\x9a\xce\xb1\xce\xbb\r\n\xd0\x96\xd1\x83\xd0\xba\r\n\xe4\xb8\xad\xe6\x96\x87\r\n') ||
  fail "our type of the cut block: $(clip_get "$CELLS_TYPE" | od -An -tx1)"
# Selecting the block offered the same text as the PRIMARY selection.
xclip -selection primary -o -t UTF8_STRING | cmp - "$E2E_TMP/expected" ||
  fail "the cut block's PRIMARY selection: $(xclip -selection primary -o -t UTF8_STRING | od -An -tx1)"

# A byte order mark is a character of the text, also where it begins it.
printf '\xef\xbb\xbfhi\n' >"$E2E_TMP/bom.txt"
load_file "$win" "$E2E_TMP/bom.txt"
copy_block "$win" 1 1 5 1
clip_get UTF8_STRING | cmp - <(printf '\xef\xbb\xbfhi\n') ||
  fail "the block of a BOM copied as: $(clip_get UTF8_STRING | od -An -tx1)"
close_window "$win"
wait_for_exit || fail "exit status $?"

# --- Copy, paste and copy again: random UTF-8 through the clipboard --------
# A file of random lines (accents, NFD marks, CJK, emoji with skin tones and
# ZWJ, flags, a BOM, Greek, Cyrillic, and bytes that are no UTF-8) is read,
# copied whole, and pasted below itself twice: once as plain text only (as
# from another program), once with our own type. Each paste copied again
# gives the same plain text, and the second the same exact bytes.
python3 - "$E2E_TMP/random.txt" <<'PY'
import random, sys
rng = random.Random(31)
pool = ["a", "Z", " ", "1", "é", "ß", "Ł", "Ж", "Ω", "中", "文", "한", "e\u0301", "o\u0308\u0323",
        "👍", "👍🏽", "👨\u200d👩\u200d👧", "🇩🇪", "\u2764\ufe0f", "Ａ", "\ufeff", "\t"]
raw = [b"\xff", b"\xe9", b"\xc3"]
with open(sys.argv[1], "wb") as f:
    for _ in range(12):
        parts = [rng.choice(raw) if rng.random() < 0.05 else rng.choice(pool).encode()
                 for _ in range(rng.randint(1, 15))]
        f.write(b"".join(parts) + b"\n")
PY
lines=$(wc -l <"$E2E_TMP/random.txt")
strandel_start
win=$(wait_for_window "Strandel Program")
load_file "$win" "$E2E_TMP/random.txt"
clip_set "before"
# From (1, 1) to the last cell: the lines and the empty row after them.
send_keys "$win" ctrl+Home Right Down shift+ctrl+End ctrl+c
clip_wait_change "before"
clip_get UTF8_STRING >"$E2E_TMP/copied.txt"
clip_get "$CELLS_TYPE" >"$E2E_TMP/copied.cells"
# paste_below WIN: pastes at column 1 of the grid's last row (the empty one
# after what it holds), then copies from there to the grid's last cell: what
# was pasted, its empty last line too, and the empty row the paste adds.
paste_below() {
  paste_and_answer "$1" Return ctrl+End Home Right
  clip_set "before"
  send_keys "$1" shift+ctrl+End ctrl+c
  clip_wait_change "before"
}
# The plain text alone, as another program offers it.
printf '\n' | cat "$E2E_TMP/copied.txt" - >"$E2E_TMP/again.txt"
printf '\r\n' | cat "$E2E_TMP/copied.cells" - >"$E2E_TMP/again.cells"
clip_set_file "$E2E_TMP/copied.txt"
paste_below "$win"
clip_get UTF8_STRING | cmp - "$E2E_TMP/again.txt" ||
  fail "plain text pasted and copied again differs: $(clip_get UTF8_STRING | od -An -tx1 | head -5)"
# Our own type, the exact bytes.
xclip -i -selection clipboard -t "$CELLS_TYPE" "$E2E_TMP/copied.cells" >/dev/null 2>&1
until clip_get "$CELLS_TYPE" | cmp -s - "$E2E_TMP/copied.cells"; do sleep 0.02; done
paste_below "$win"
clip_get "$CELLS_TYPE" | cmp - "$E2E_TMP/again.cells" ||
  fail "our type pasted and copied again differs: $(clip_get "$CELLS_TYPE" | od -An -tx1 | head -5)"
clip_get UTF8_STRING | cmp - "$E2E_TMP/again.txt" ||
  fail "our type pasted copies as other text: $(clip_get UTF8_STRING | od -An -tx1 | head -5)"
[ "$lines" -gt 0 ] || fail "no random lines"
close_window "$win"
wait_for_exit || fail "exit status $?"

# --- Western under LC_ALL=C, as before there was a UTF-8 script -----------
export LC_ALL=C
strandel_start
win=$(wait_for_window "Strandel Program")
load_file "$win" "$E2E_TMP/mixed.txt"
copy_block "$win" 1 1 8 5
expected_bytes 1 8 1 5 | iconv -f WINDOWS-1252 -t UTF-8 | sed 's/\r$//' >"$E2E_TMP/expected"
clip_get UTF8_STRING | cmp - "$E2E_TMP/expected" ||
  fail "under LC_ALL=C the block copied as: $(clip_get UTF8_STRING | od -An -tx1)"
# Row 1 alone is valid UTF-8 too: still the Windows-1252 characters the grid
# shows ("cafÃ© ÃŸ"), so that the text pastes back as the same eight bytes
# (here at cell (1, 6), the spare row), not as six.
copy_block "$win" 1 1 8 1
expected_bytes 1 8 1 1 | iconv -f WINDOWS-1252 -t UTF-8 | sed 's/\r$//' >"$E2E_TMP/expected"
clip_get UTF8_STRING | cmp - "$E2E_TMP/expected" ||
  fail "under LC_ALL=C row 1 copied as: $(clip_get UTF8_STRING | od -An -tx1)"
clip_set "$(cat "$E2E_TMP/expected")"
paste_and_answer "$win" Return ctrl+Home Right Down Down Down Down Down Down
copy_block "$win" 1 6 8 6
clip_get "$CELLS_TYPE" | cmp - <(expected_bytes 1 8 1 1) ||
  fail "row 1's text pasted back as $(clip_get "$CELLS_TYPE" | od -An -tx1)"

# --- Greek: a paste of Greek text round-trips ----------------------------
choose_script "$win" Greek
greek=$'\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1'  # Καλημέρα
clip_set "$greek"
paste_and_answer "$win" Return ctrl+Home Right Down Down Down Down Down Down
copy_block "$win" 1 7 8 7
clip_get "$CELLS_TYPE" | cmp - <(printf '\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1\r\n') ||
  fail "the Greek paste holds the bytes $(clip_get "$CELLS_TYPE" | od -An -tx1)"
clip_get UTF8_STRING | cmp - <(printf '%s\n' "$greek") ||
  fail "the Greek paste copied back as $(clip_get UTF8_STRING | od -An -tx1)"
close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: UTF-8 text lays out and copies as characters, split ones as U+FFFD; random UTF-8 round-trips through the clipboard; Western under LC_ALL=C; Greek round-trips"
