# The PRIMARY selection in the real program, read by another program with
# `xclip -selection primary`: a block dragged with the mouse, and one changed
# with Shift and the arrow keys, is offered in the forms of a copy (our own
# type with CR LF, the text with LF) while the clipboard keeps what it held;
# a single cell offers nothing; a block over the buffer's capacity and a block
# holding a NUL show no box and give the primary selection up when the program
# holds it (another program's is left alone); a middle click on the grid
# changes nothing.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"

fixtures=$(cd "$(dirname "$0")/../fixtures/clip" && pwd)

# primary_is CRLF-BYTES: the primary selection holds them under our type and
# the same with LF line ends as each text target.
primary_is() {
  local target
  primary_get "$CELLS_TYPE" | cmp -s - <(printf '%s' "$1") ||
    fail "our type reads $(primary_get "$CELLS_TYPE" | od -c | head -3)"
  for target in UTF8_STRING STRING text/plain "text/plain;charset=utf-8"; do
    primary_get "$target" | cmp -s - <(printf '%s' "$1" | sed 's/\r$//') ||
      fail "$target reads $(primary_get "$target" | od -c | head -3)"
  done
}

strandel_start
win=$(wait_for_window "Strandel Program")
load_file "$win" "$fixtures/grid.txt"
measure_text_cells "$win" || fail "the cells of the load could not be measured"
read -r x3 y2 <<<"$(cell_point "$win" 3 2)" || fail "cell (3, 2) not found"
read -r x5 y4 <<<"$(cell_point "$win" 5 4)" || fail "cell (5, 4) not found"
block() { sed -n "$3,$4p" "$fixtures/grid.txt" | LC_ALL=C cut -b "$1-$2" | sed 's/$/\r/'; }

# --- A drag: the block is the primary selection, the clipboard is kept ------
clip_set "clipboard kept"
primary_set "before"
drag "$win" "$x5" "$y4" "$x3" "$y2"
primary_wait_change "before"
primary_is "$(block 3 5 2 4)"$'\n'
[ "$(clip_get)" = "clipboard kept" ] || fail "selecting changed the clipboard to $(clip_get | head -2)"
targets=$(primary_get TARGETS)
grep -qx "$CELLS_TYPE" <<<"$targets" || fail "TARGETS lacks $CELLS_TYPE: $targets"

# --- Shift and an arrow key change the block: offered again -----------------
# After the drag the current cell is (5, 4); Shift+Left makes the block 3..4.
primary_set "before"
send_keys "$win" shift+Left
primary_wait_change "before"
primary_is "$(block 3 4 2 4)"$'\n'
[ "$(clip_get)" = "clipboard kept" ] || fail "Shift+Left changed the clipboard"

# --- A single cell offers nothing; a middle click changes nothing -----------
primary_set "kept"
click_cell "$win" "$x3" "$y2"
xdotool mousemove "$x5" "$y4" click 2
assert_responsive "$win"
[ "$(primary_get)" = "kept" ] || fail "a single cell changed the primary selection"
[ "$(grid_text "$win" | od -An -tx1)" = "$({ printf '\r\n'; sed 's/$/\r/' "$fixtures/grid.txt"; printf '\r\n'; } | od -An -tx1)" ] ||
  fail "a middle click changed the grid"

# --- Blocks a copy refuses: PRIMARY given up, no box ------------------------
# 65,536 characters with their CR LFs fit: rows 0 and 513 are empty (2 + 2),
# 511 lines of 126 bytes and one of 122, each + CR LF, make 65,532. One more
# character does not.
awk 'BEGIN { for (i = 0; i < 511; i++) { s = ""; for (j = 0; j < 126; j++) s = s "w"; print s } }' \
  >"$E2E_TMP/large.txt"
printf '%s\n' "$(head -c 122 /dev/zero | tr '\0' 'w')" >>"$E2E_TMP/large.txt"
load_file "$win" "$E2E_TMP/large.txt"
primary_set "before"
send_keys "$win" ctrl+Home ctrl+shift+End
primary_wait_change "before"
[ "$(primary_get "$CELLS_TYPE" | wc -c)" -eq 65536 ] || fail "the largest block is not offered whole"
printf 'x\n' >>"$E2E_TMP/large.txt"
load_file "$win" "$E2E_TMP/large.txt"
printf 'ab\0cd\nef\n' >"$E2E_TMP/nul.txt"
clip_set "clipboard kept"
for file in large nul; do
  [ $file = nul ] && load_file "$win" "$E2E_TMP/nul.txt"
  # Another program's selection is left as it is.
  primary_set "kept"
  before=$(visible_window_count)
  send_keys "$win" ctrl+Home ctrl+shift+End
  assert_responsive "$win"
  [ "$(visible_window_count)" -eq "$before" ] || fail "the $file block showed a box"
  [ "$(primary_get)" = "kept" ] || fail "the $file block changed the primary selection"
  # A block of ours held before is given up: the primary selection holds
  # nothing rather than a block no longer selected. Cells (0, 1) to (2, 1)
  # first ("ww", or "ab" before the NUL), then from there to the last cell.
  primary_set "before"
  send_keys "$win" ctrl+Home Down shift+Right shift+Right
  primary_wait_change "before"
  small=ww
  [ $file = nul ] && small=ab
  primary_get "$CELLS_TYPE" | cmp -s - <(printf '%s\r\n' "$small") ||
    fail "the small block of $file reads $(primary_get "$CELLS_TYPE" | od -c | head -2)"
  send_keys "$win" ctrl+shift+End
  primary_wait_empty
  [ "$(visible_window_count)" -eq "$before" ] || fail "the $file block showed a box"
  if [ $file = large ]; then
    # Grown past the capacity by Shift+Down: rows 1 to 513 fit (65,535
    # characters), row 514 more does not, and the block that fit is not kept.
    send_keys "$win" shift+Up
    primary_wait_change ""
    [ "$(primary_get "$CELLS_TYPE" | wc -c)" -eq 65535 ] || fail "rows 1 to 513 are not offered whole"
    send_keys "$win" shift+Down
    primary_wait_empty
  fi
done
[ "$(clip_get)" = "clipboard kept" ] || fail "selecting changed the clipboard"

close_window "$win"
wait_for_exit || fail "exit status $?"
[ ! -s "$STRANDEL_LOG" ] || fail "the program wrote: $(cat "$STRANDEL_LOG")"
echo "PASS: selected blocks are the primary selection in the forms of a copy; refused ones offer nothing"
