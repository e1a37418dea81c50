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
measure_text_cells "$win" || fail "the cells of the load could not be measured"
p=$(cell_point "$win" 4 3) || fail "cell (4, 3) not found"
read -r x4 y3 <<<"$p"

# Esc: nothing changes. A copy of the same cells still gives the fixture.
clip_set $'one\ntwo\nsix\n'
click_cell "$win" "$x4" "$y3"
paste_and_answer "$win" Escape
probe=$(probe_cell "$win" "$x4" "$y3") || exit 1
[ "$probe" = "4 3" ] || fail "after Esc the layout changed: probe gave $probe"
# The probe copied cells (0, 0) to (4, 3): still the fixture's.
{ printf '\r\n'; sed -n '1,3p' "$fixtures/grid.txt" | LC_ALL=C cut -b 1-4 | sed 's/$/\r/'; } |
  cmp - <(clip_get "$CELLS_TYPE") || fail "Esc changed the grid"

# Enter: the three lines go in from cell (4, 3); the grid is refitted.
clip_set $'one\ntwo\nsix\n'
click_cell "$win" "$x4" "$y3"
paste_and_answer "$win" Return

# Copy the pasted block, and the fixture's column to its right, back.
# The refit has changed the sizes: measure again.
measure_text_cells "$win" || fail "the cells after the refit could not be measured"
p=$(cell_point "$win" 4 3) || fail "cell (4, 3) not found after the paste"
read -r x4 y3 <<<"$p"
p=$(cell_point "$win" 7 5) || fail "cell (7, 5) not found after the paste"
read -r x7 y5 <<<"$p"
drag_copy "$win" "$x7" "$y5" "$x4" "$y3"
LC_ALL=C paste -d '\0' <(printf 'one\ntwo\nsix\n') <(sed -n '3,5p' "$fixtures/grid.txt" | LC_ALL=C cut -b 7) |
  sed 's/$/\r/' >"$E2E_TMP/expected"
clip_get "$CELLS_TYPE" | cmp - "$E2E_TMP/expected" ||
  fail "copied back: $(clip_get "$CELLS_TYPE" | od -c | head)"

# Only the pasted block without the column: exactly the pasted lines, CR LF ended.
p=$(cell_point "$win" 6 5) || fail "cell (6, 5) not found after the paste"
read -r x6 _ <<<"$p"
drag_copy "$win" "$x6" "$y5" "$x4" "$y3"
printf 'one\ntwo\nsix\n' | cmp - <(clip_get) || fail "the pasted lines do not come back"

close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: LF-ended clipboard text pasted as lines and copied back with CR LF"
