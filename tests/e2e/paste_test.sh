# Paste Selection in the real program on a real X server: text with LF line
# ends, as Linux programs put it on the clipboard (xclip), pasted with Ctrl+V
# and confirmed with Enter; the pasted block, dragged with the real mouse and
# copied back with Ctrl+C, returns with CR LF line ends. Esc leaves the grid
# unchanged.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"

fixtures=$(cd "$(dirname "$0")/../fixtures/clip" && pwd)

strandel_start
win=$(wait_for_window "Strandel Program")

# A loaded text to paste over, and the place of cell (4, 3).
load_file "$win" "$fixtures/grid.txt"
read -r ox oy <<<"$(window_origin "$win")"
mid_y=$((oy + 150))
mid_x=$((ox + 250))
x4=$(col_x "$win" 4 "$mid_y") || exit 1
y3=$(row_y "$win" 3 "$mid_x") || exit 1

# paste_and_answer KEY: Ctrl+V at the current cell, KEY in the dialog.
paste_and_answer() {
  local before
  before=$(visible_window_count)
  send_keys "$win" ctrl+v
  wait_for_window_count $((before + 1))
  local box
  box=$(wait_for_window "Confirm")
  activate_window "$box"
  xdotool key "$1"
  wait_for_window_count "$before"
}

# Esc: nothing changes. A copy of the same cells still gives the fixture.
clip_set $'one\ntwo\nsix\n'
click_cell "$win" "$x4" "$y3"
paste_and_answer Escape
probe=$(probe_cell "$win" "$x4" "$y3") || exit 1
[ "$probe" = "4 3" ] || fail "after Esc the layout changed: probe gave $probe"
# The probe copied cells (0, 0) to (4, 3): still the fixture's.
{ printf '\r\n'; sed -n '1,3p' "$fixtures/grid.txt" | LC_ALL=C cut -b 1-4 | sed 's/$/\r/'; } |
  cmp - <(clip_get "$CELLS_TYPE") || fail "Esc changed the grid"

# Enter: the three lines go in from cell (4, 3); the grid is refitted.
clip_set $'one\ntwo\nsix\n'
click_cell "$win" "$x4" "$y3"
paste_and_answer Return

# Copy the pasted block, and the fixture's column to its right, back.
x4=$(col_x "$win" 4 "$mid_y") || exit 1
x7=$(col_x "$win" 7 "$mid_y") || exit 1
y3=$(row_y "$win" 3 "$mid_x") || exit 1
y5=$(row_y "$win" 5 "$mid_x") || exit 1
clip_set "before"
drag "$win" "$x7" "$y5" "$x4" "$y3"
send_keys "$win" ctrl+c
clip_wait_change "before"
LC_ALL=C paste -d '\0' <(printf 'one\ntwo\nsix\n') <(sed -n '3,5p' "$fixtures/grid.txt" | LC_ALL=C cut -b 7) |
  sed 's/$/\r/' >"$E2E_TMP/expected"
clip_get "$CELLS_TYPE" | cmp - "$E2E_TMP/expected" ||
  fail "copied back: $(clip_get "$CELLS_TYPE" | od -c | head)"

# Only the pasted block without the column: exactly the pasted lines, CR LF ended.
x6=$(col_x "$win" 6 "$mid_y") || exit 1
clip_set "before"
drag "$win" "$x6" "$y5" "$x4" "$y3"
send_keys "$win" ctrl+c
clip_wait_change "before"
printf 'one\r\ntwo\r\nsix\r\n' | cmp - <(clip_get) || fail "the pasted lines do not come back"

close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: LF-ended clipboard text pasted as lines and copied back with CR LF"
