# Read File at the edges of memory, in the real program on a real X server:
# - the whole program under ulimit -v, with room for 64 MiB more than it
#   takes to start, use the dialog and read a file of 20 MB: a file whose
#   rows need far more gives the load-error box, the grid is kept, and a
#   small file then loads;
# - a file of one line of 100,000,000 bytes (within the grid's column
#   limit) loads; its first and last cells copy, and a small file loads
#   after it.
# The files are made in the test's scratch folder.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"

fixture=$(cd "$(dirname "$0")/../fixtures/read" && pwd)/sample.txt
# One malloc arena for every thread: otherwise each thread that first
# allocates (the file dialog's, a load's reading thread) reserves 64 MiB of
# address space of its own, as many as happen to run, and the room left under
# the limit below would depend on the timing of the run.
export MALLOC_ARENA_MAX=1

# grid_of FILE: what grid_text gives after FILE, of LF-ended lines, was
# loaded into a grid whose row 0 and column 0 are empty.
grid_of() {
  { printf '\r\n'; sed 's/$/\r/' "$1"; printf '\r\n'; }
}

# copy_keys WIN KEY...: the keys, then Ctrl+C; prints the copied text.
copy_keys() {
  local win=$1
  shift
  clip_set "$CLIP_MARK"
  send_keys "$win" "$@" ctrl+c
  clip_wait_change "$CLIP_MARK"
  clip_get
}

# --- Out of memory under ulimit -v -----------------------------------------
# What the program maps when it has shown its window and the dialog, and
# read a file of 20 MB on as many threads as it takes (their stacks stay
# mapped for the next threads); the grid the fixture gives.
yes "$(printf '%099d' 0)" | head -n 200000 >"$E2E_TMP/medium.txt"
strandel_start
win=$(wait_for_window "Strandel Program")
load_file "$win" "$E2E_TMP/medium.txt"
load_file "$win" "$fixture"
grid_text "$win" >"$E2E_TMP/fixture.grid"
peak=$(vm_peak_kb)
[ -n "$peak" ] || fail "no VmPeak of the program"
close_window "$win"
wait_for_exit || fail "exit status $?"

# 3 million lines of 99 bytes: their 300 MB of cells alone need more than
# three times the room left, however compactly rows are stored.
yes "$(printf '%099d' 0)" | head -n 3000000 >"$E2E_TMP/large.txt"
printf 'fits\nunder\nthe limit\n' >"$E2E_TMP/small.txt"

strandel_start_limited $((peak + 64 * 1024))
win=$(wait_for_window "Strandel Program")
load_file "$win" "$fixture"
grid_text "$win" | cmp -s - "$E2E_TMP/fixture.grid" || fail "the fixture did not load under the limit"

send_keys "$win" alt+r
wait_for_window_count 2
wait_for_active_dialog "$win" >/dev/null
type_file_name "$E2E_TMP/large.txt"
answer_box "File Loading Error" Return
assert_responsive "$win"
grid_text "$win" | cmp -s - "$E2E_TMP/fixture.grid" || fail "the refused load changed the grid"

load_file "$win" "$E2E_TMP/small.txt"
grid_text "$win" | cmp -s - <(grid_of "$E2E_TMP/small.txt") ||
  fail "a small file did not load after the refused one"
strandel_alive || fail "the program ended under the limit"
close_window "$win"
wait_for_exit || fail "exit status $?"

# --- One line of 100,000,000 bytes ------------------------------------------
{ printf 'A'; head -c 99999998 /dev/zero | tr '\0' 'x'; printf 'Z\n'; } >"$E2E_TMP/long.txt"
strandel_start
win=$(wait_for_window "Strandel Program")
load_file "$win" "$E2E_TMP/long.txt"
rm -f "$E2E_TMP/long.txt"
# Cells (1, 1) and (2, 1); then from the last cell, (100,000,001, 2), back
# two columns and up a row: the line's last two bytes and the empty cells
# after them.
copy_keys "$win" ctrl+Home Right Down shift+Right | cmp -s - <(printf 'Ax\n') ||
  fail "the line begins with \"$(clip_get | od -c | head -2)\""
copy_keys "$win" ctrl+End shift+Left shift+Left shift+Up | cmp -s - <(printf 'xZ\n\n') ||
  fail "the line ends with \"$(clip_get | od -c | head -2)\""
assert_responsive "$win"

load_file "$win" "$fixture"
grid_text "$win" | cmp -s - "$E2E_TMP/fixture.grid" || fail "the fixture did not load after the long line"
close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: under ulimit -v a file too large is refused and the program goes on; a 100 MB line loads"
