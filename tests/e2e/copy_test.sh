# Copy Selection in the real program on a real X server: a fixture loaded
# through the open-file dialog, a block dragged with the real mouse from its
# bottom-right to its top-left cell, Ctrl+C, and the clipboard read by another
# program (xclip): the exact bytes, each line ended by CR LF, under our own
# type, and as text (UTF8_STRING, STRING, text/plain) with each line ended by
# LF; the targets offered; a block of bytes 0x80 to 0xFF, whose text pastes
# back as the same bytes; the largest block the buffer takes.
set -uo pipefail
# Western, the script of every locale that is not UTF-8.
export LC_ALL=C
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"

fixtures=$(cd "$(dirname "$0")/../fixtures/clip" && pwd)

# expected_block FILE COL1 COL2 ROW1 ROW2: bytes COL1..COL2 of lines
# ROW1..ROW2 of FILE (cells count from 1 in a loaded file), each + CR LF.
expected_block() {
  sed -n "$4,$5p" "$1" | tr -d '\r' | LC_ALL=C cut -b "$2-$3" | sed 's/$/\r/'
}

strandel_start
win=$(wait_for_window "Strandel Program")

# --- A block of printable text -------------------------------------------
load_file "$win" "$fixtures/grid.txt"
# Where the cells of the load lie depends on the font and on what the window
# manager did: measure them, then find cells (3, 2) and (12, 9).
measure_text_cells "$win" || fail "the cells of the load could not be measured"
p=$(cell_point "$win" 3 2) || fail "cell (3, 2) not found"
read -r x3 y2 <<<"$p"
p=$(cell_point "$win" 12 9) || fail "cell (12, 9) not found"
read -r x12 y9 <<<"$p"

drag_copy "$win" "$x12" "$y9" "$x3" "$y2"
expected_block "$fixtures/grid.txt" 3 12 2 9 >"$E2E_TMP/expected"
clip_get "$CELLS_TYPE" >"$E2E_TMP/cells"
clip_get UTF8_STRING >"$E2E_TMP/utf8"
clip_get STRING >"$E2E_TMP/string"
cmp "$E2E_TMP/cells" "$E2E_TMP/expected" || fail "our type: $(od -c "$E2E_TMP/cells" | head)"
# The plain text ends each line with LF; our own type keeps CR LF.
sed 's/\r$//' "$E2E_TMP/expected" >"$E2E_TMP/expected.lf"
cmp "$E2E_TMP/utf8" "$E2E_TMP/expected.lf" || fail "UTF8_STRING: $(od -c "$E2E_TMP/utf8" | head)"
cmp "$E2E_TMP/string" "$E2E_TMP/expected.lf" || fail "STRING: $(od -c "$E2E_TMP/string" | head)"
for target in text/plain "text/plain;charset=utf-8"; do
  clip_get "$target" | cmp -s - "$E2E_TMP/expected.lf" ||
    fail "$target: $(clip_get "$target" | od -c | head)"
done

targets=$(clip_get TARGETS)
grep -qx "$CELLS_TYPE" <<<"$targets" || fail "TARGETS lacks $CELLS_TYPE: $targets"
grep -qx UTF8_STRING <<<"$targets" || fail "TARGETS lacks UTF8_STRING: $targets"

# The other way round gives the same block.
drag_copy "$win" "$x3" "$y2" "$x12" "$y9"
clip_get "$CELLS_TYPE" | cmp - "$E2E_TMP/expected" || fail "the drag top-left to bottom-right differs"

# A single cell copies nothing: the clipboard keeps what it held.
clip_set "kept"
click_cell "$win" "$x3" "$y2"
send_keys "$win" ctrl+c
assert_responsive "$win"
[ "$(clip_get)" = "kept" ] || fail "a single cell changed the clipboard to \"$(clip_get)\""

# --- A block of bytes 0x80 to 0xFF ---------------------------------------
load_file "$win" "$fixtures/high.txt"
measure_text_cells "$win" || fail "the cells of the load could not be measured"
p=$(cell_point "$win" 1 2) || fail "cell (1, 2) not found"
read -r x1 y2 <<<"$p"
p=$(cell_point "$win" 16 9) || fail "cell (16, 9) not found"
read -r x16 y9 <<<"$p"
drag_copy "$win" "$x16" "$y9" "$x1" "$y2"
expected_block "$fixtures/high.txt" 1 16 2 9 >"$E2E_TMP/expected"
clip_get "$CELLS_TYPE" >"$E2E_TMP/cells"
cmp "$E2E_TMP/cells" "$E2E_TMP/expected" || fail "high bytes: $(od -An -tx1 "$E2E_TMP/cells" | head)"
# All 128 of them are in it.
n=$(LC_ALL=C tr -d '\r\n' <"$E2E_TMP/cells" | od -An -v -tx1 | tr -s ' ' '\n' | grep . | sort -u | wc -l)
[ "$n" -eq 128 ] || fail "the block holds $n distinct bytes, expected 128"
# As text, other programs get the Windows-1252 characters: row 2 starts with
# 0x90 (undefined: the C1 control U+0090) and 0x91 (U+2018).
clip_get UTF8_STRING | head -c 5 | cmp - <(printf '\xc2\x90\xe2\x80\x98') ||
  fail "UTF8_STRING: $(clip_get UTF8_STRING | head -c 12 | od -An -tx1)"
# What another program gives back of that text pastes as the same bytes: set
# by xclip as text alone, pasted at cell (1, 31) (the spare row), copied back.
clip_get UTF8_STRING >"$E2E_TMP/high.utf8"
clip_set_file "$E2E_TMP/high.utf8"
keys=(ctrl+Home Right)
for ((i = 0; i < 31; i++)); do keys+=(Down); done
paste_and_answer "$win" Return "${keys[@]}"
keys=()
for ((i = 0; i < 15; i++)); do keys+=(shift+Right); done
for ((i = 0; i < 7; i++)); do keys+=(shift+Down); done
clip_set "before"
send_keys "$win" "${keys[@]}" ctrl+c
clip_wait_change "before"
clip_get "$CELLS_TYPE" | cmp - "$E2E_TMP/expected" ||
  fail "the text pasted back holds $(clip_get "$CELLS_TYPE" | od -An -tx1 | head -3)"

# --- The largest block the buffer takes: 65,536 characters ---------------
# Rows 0 to 13 of the grid: row 0 and the spare row 13 are empty (2 + 2),
# 12 lines of 5,459 bytes + CR LF make 65,532. Every other byte is one of
# 0xA0 to 0xFF, so that as text (Windows-1252 decoded) the block is larger
# still and goes to other programs in pieces.
LC_ALL=C awk 'BEGIN {
  for (r = 0; r < 12; r++) {
    line = ""
    for (k = 0; k < 5459; k++)
      line = line sprintf("%c", k % 2 ? 160 + (r + k) % 96 : 33 + (r * 5 + k) % 94)
    print line
  }
}' >"$E2E_TMP/large.txt"
load_file "$win" "$E2E_TMP/large.txt"
clip_set "before"
send_keys "$win" ctrl+Home ctrl+shift+End ctrl+c
clip_wait_change "before"
{ printf '\r\n'; sed 's/$/\r/' "$E2E_TMP/large.txt"; printf '\r\n'; } >"$E2E_TMP/expected"
[ "$(stat -c %s "$E2E_TMP/expected")" -eq 65536 ] || fail "the large fixture is not 65,536 bytes"
clip_get "$CELLS_TYPE" | cmp - "$E2E_TMP/expected" || fail "the largest block differs under our type"
sed 's/\r$//' "$E2E_TMP/expected" | iconv -f WINDOWS-1252 -t UTF-8 >"$E2E_TMP/expected.utf8"
clip_get UTF8_STRING | cmp - "$E2E_TMP/expected.utf8" || fail "the largest block differs as text"

# One more character does not fit: the error box, the clipboard kept.
printf 'x\n' >>"$E2E_TMP/large.txt"
load_file "$win" "$E2E_TMP/large.txt"
clip_set "kept"
before=$(visible_window_count)
send_keys "$win" ctrl+Home ctrl+shift+End ctrl+c
# The error box is captioned with the application title: the program file's
# name cut at its first ".", all but its first character in lower case.
name=$(basename "$STRANDEL")
name=${name%%.*}
title="${name:0:1}$(tr '[:upper:]' '[:lower:]' <<<"${name:1}")"
box=$(wait_for_window "$title") || exit 1
activate_window "$box"
xdotool key Return
wait_for_window_count "$before"
[ "$(clip_get)" = "kept" ] || fail "a failed copy changed the clipboard"

close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: copied blocks reach other programs exactly"
