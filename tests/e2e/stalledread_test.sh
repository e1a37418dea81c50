# Read File on a file system whose reads do not return (tests/e2e/stallfs.py,
# on FUSE), in the real program on a real X server:
# - a file that reads 2 MiB and then stalls: the progress dialog shows, Esc
#   cancels at once, and the window's commands work again;
# - a file whose every read stalls: the same;
# - a file whose identity changes between the two opens: the load error;
# - SIGTERM during a stalled read closes the window; the process ends with
#   the signal once the stalled read returns (when the file system ends).
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"

source "$(dirname "$0")/stallfslib.sh"
fs_start

# cancel_stalled_load WIN: the progress dialog of a load that stalls shows;
# Esc, typed into it as the focused window, closes it, and the window's
# commands work again.
cancel_stalled_load() {
  local win=$1
  wait_for_active_dialog "$win" >/dev/null || exit 1
  xdotool key Escape
  wait_for_window_count 1
  assert_responsive "$win"
}

# --- A file that stalls after 2 MiB, named on the command line -------------
strandel_start "$mnt/blocked.txt"
win=$(wait_for_window "Strandel Program")
cancel_stalled_load "$win"

# --- A file whose every read stalls, through Read File ----------------------
open_read_file "$win"
type_file_name "$mnt/stalled.txt"
cancel_stalled_load "$win"

# --- A file whose identity changes between the two opens --------------------
open_read_file "$win"
type_file_name "$mnt/changing.txt"
answer_box "File Loading Error" Return
assert_responsive "$win"

# --- SIGTERM while a read stalls ---------------------------------------------
open_read_file "$win"
type_file_name "$mnt/stalled.txt"
wait_for_active_dialog "$win" >/dev/null  # the progress dialog
kill -TERM "$STRANDEL_PID"
wait_for_no_window "Strandel Program"
# The stalled read holds the process until the file system answers it.
fs_stop
wait_for_exit
status=$?
[ "$status" -eq 143 ] || fail "exit status $status after SIGTERM, not 143"
echo "PASS: a stalled read shows the progress dialog, Esc cancels it and the window works again; a file changed between the opens is the load error; SIGTERM closes the window during a stalled read"
