# Read File on a file system whose reads are slow or stall (tests/e2e/stallfs.py,
# on FUSE), in the real program on a real X server:
# - keys typed into the grid once a load through the open dialog is over
#   reach it (checked through the real clipboard): after a load that waited
#   for its reads but ended before the progress dialog was due, after one
#   that showed the dialog and ended on its own, and after a stalled one
#   cancelled with Esc; the last line of the grid tells which file the grid
#   holds, so a finished load is told from a cancelled one;
# - closing the main window through the window manager (WM_DELETE_WINDOW, as
#   its close box does) while the progress dialog shows cancels the load and
#   closes the window, and the program ends with status 0: a stalled load
#   named on the command line, a slow one through the open dialog, and a
#   stalled one closed before its dialog was due, which closes at once.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"
source "$(dirname "$0")/stallfslib.sh"
fs_start

# read_through_dialog WIN NAME: Read File of $mnt/NAME through the open dialog.
read_through_dialog() {
  local win=$1
  open_read_file "$win"
  type_file_name "$mnt/$2"
}

# assert_keys_reach_grid WIN: Ctrl+Home, Down, Right and Shift+Right, Shift+Down
# select cells (1, 1) to (2, 2), and Ctrl+C copies them: "xx" twice, as every
# file here begins.
assert_keys_reach_grid() {
  local win=$1
  clip_set "before"
  send_keys "$win" ctrl+Home Down Right shift+Right shift+Down ctrl+c
  clip_wait_change "before"
  [ "$(clip_get)" = $'xx\nxx' ] || fail "the keys copied \"$(clip_get | od -c | head -3)\", not cells (1, 1) to (2, 2)"
}

# assert_last_line WIN LENGTH: the grid's last line, copied from the cell
# before the spare row's last column back to column 0, is LENGTH x's: 44
# for brief.txt (256 KiB of 100-byte lines), 52 for slow.txt (2 MiB).
assert_last_line() {
  local win=$1 length=$2 want
  want=$(head -c "$length" /dev/zero | tr '\0' 'x')
  clip_set "before"
  send_keys "$win" ctrl+End Up shift+Home ctrl+c
  clip_wait_change "before"
  [ "$(clip_get)" = "$want" ] ||
    fail "the grid's last line is $(clip_get | wc -c) bytes, not the $length x's of the file expected"
}

strandel_start
win=$(wait_for_window "Strandel Program")

# --- Keys after a load that waited for its reads, without the dialog -------
read_through_dialog "$win" brief.txt
wait_for_window_count 1
assert_responsive "$win"
assert_keys_reach_grid "$win"
assert_last_line "$win" 44

# --- Keys after a load that showed the progress dialog ----------------------
read_through_dialog "$win" slow.txt
wait_for_active_dialog "$win" >/dev/null # the progress dialog
wait_for_window_count 1
assert_responsive "$win"
assert_keys_reach_grid "$win"
assert_last_line "$win" 52 # finished: slow.txt's

# --- Keys after a stalled load cancelled with Esc ---------------------------
# The cancel leaves the grid as slow.txt left it. Esc goes to the focused
# window, the dialog: sent to a window by its id, a key can stay held on the
# server once that window closes on its press.
read_through_dialog "$win" stalled.txt
wait_for_active_dialog "$win" >/dev/null
xdotool key Escape
wait_for_window_count 1
assert_responsive "$win"
assert_keys_reach_grid "$win"
assert_last_line "$win" 52 # cancelled: still slow.txt's
# The abandoned read holds the process until the file system answers it.
close_window "$win"
wait_for_no_window "Strandel Program"
fs_stop
wait_for_exit || fail "exit status $? after the close box"
fs_start

# --- The close box while a slow load's dialog shows -------------------------
strandel_start
win=$(wait_for_window "Strandel Program")
read_through_dialog "$win" slow.txt
wait_for_active_dialog "$win" >/dev/null
close_window "$win"
wait_for_no_window "Strandel Program"
wait_for_exit
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close box during a slow load, not 0"

# --- The close box while a stalled load's dialog shows ----------------------
strandel_start "$mnt/stalled.txt"
win=$(wait_for_window "Strandel Program")
wait_for_active_dialog "$win" >/dev/null
close_window "$win"
wait_for_no_window "Strandel Program"
# The stalled read holds the process until the file system answers it.
fs_stop
wait_for_exit
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close box during a stalled load, not 0"

# --- The close box before a stalled load's dialog is due --------------------
fs_start
strandel_start "$mnt/stalled.txt"
win=$(wait_for_window "Strandel Program")
close_window "$win"
wait_for_no_window "Strandel Program"
fs_stop
wait_for_exit
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the close box early in a stalled load, not 0"
echo "PASS: keys reach the grid after slow, shown and cancelled loads; the close box during a load cancels it and the program ends with 0"
