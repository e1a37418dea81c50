# Read File as one transaction, in the real program on a real X server with
# the accessibility bus a screen reader reads (tests/e2e/atspi_probe.py):
# - a file dropped on the window over XDND (tests/e2e/xdnd_drop.py, a client
#   of the test's own) during the first second of a slow load, before the
#   progress dialog shows, is refused by the drop cursor and loads nothing:
#   the grid is the first file's alone;
# - after Read File with a name typed into the chooser and Enter, the main
#   window is active and the grid focused, so a screen reader speaks the
#   next key;
# - on a single-threaded FUSE daemon whose read stalls (every other call on
#   it, a close's flush included, then waits too), Esc in the progress
#   dialog and a close of the window, before and while the dialog shows,
#   answer within 1 s, and the program ends with status 0 once the file
#   system does;
# - on that daemon, a drag of one of its files (whose stat then waits too)
#   is refused within 1 s and the window keeps answering; once the file
#   system is back, a drag of a local file is accepted and loads.
set -uo pipefail
source "$E2E_LIB"

# Everything below runs on a session bus of its own, ended with the script.
on_own_session_bus "$@"
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || fail "pyatspi is missing (scripts/install-deps --test)"
/usr/bin/python3 -c "import Xlib" 2>/dev/null || fail "python3-xlib is missing (scripts/install-deps --test)"
source "$(dirname "$0")/stallfslib.sh"
dropper=$(dirname "$0")/xdnd_drop.py

start_atspi_bus
trap 'kill "$ATSPI_LAUNCHER_PID" 2>/dev/null; fs_stop' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# expect_within_a_second START WHAT: fails when more than 1000 ms passed
# since START (now_ms).
expect_within_a_second() {
  local took=$(($(now_ms) - $1))
  [ "$took" -le 1000 ] || fail "$2 took $took ms, more than 1 s"
  echo "$2: $took ms"
}

# Three lines of 600 bytes: 5 rows and 602 columns, far wider than the
# stalled file system's lines of 99 bytes (101 columns).
for i in 1 2 3; do head -c 600 /dev/zero | tr '\0' 'd'; echo; done >"$E2E_TMP/second.txt"

# --- A drop during a slow load's first second --------------------------------
fs_start
strandel_start "$mnt/slow.txt"
win=$(wait_for_window "Strandel Program")
drop=$(/usr/bin/python3 "$dropper" "$win" "$E2E_TMP/second.txt") || fail "the XDND client failed"
[ "$(visible_window_count)" -eq 1 ] || fail "the progress dialog showed before the drop was over"
[ "$(echo "$drop" | head -n 1)" = "status refused" ] ||
  fail "the drag during the load was answered \"$drop\", not refused"
# slow.txt: 2 MiB of lines of 99 bytes, the last one of 52: 20,972 lines.
expect_probe "20974 101" table
sleep 1
expect_probe "20974 101" table # and nothing loaded after it

# --- A typed name and Enter: the window active, the grid focused ------------
open_read_file "$win"
type_file_name "$E2E_TMP/second.txt"
expect_probe "5 602" table
expect_probe "active|focused" focus
close_window "$win"
wait_for_exit || fail "exit status $? after the close box"
fs_stop

# --- Esc on a single-threaded daemon whose read stalls -----------------------
fs_start --single-threaded
strandel_start "$mnt/stalled.txt"
win=$(wait_for_window "Strandel Program")
wait_for_active_dialog "$win" >/dev/null # the progress dialog
start=$(now_ms)
xdotool key Escape
wait_for_window_count 1
expect_within_a_second "$start" "Esc during the stalled read"
expect_probe "20 20" table # the grid as it was
assert_responsive "$win"
close_window "$win"
wait_for_no_window "Strandel Program"
fs_stop
wait_for_exit || fail "exit status $? after Esc and the close box"

# --- A close while the dialog shows, and before it is due ------------------
for when in "while the dialog shows" "before the dialog is due"; do
  fs_start --single-threaded
  strandel_start "$mnt/stalled.txt"
  win=$(wait_for_window "Strandel Program")
  [ "$when" = "before the dialog is due" ] || wait_for_active_dialog "$win" >/dev/null
  start=$(now_ms)
  close_window "$win"
  wait_for_no_window "Strandel Program"
  expect_within_a_second "$start" "the close $when"
  # The stalled read holds the process until the file system answers it.
  fs_stop
  wait_for_exit
  status=$?
  [ "$status" -eq 0 ] || fail "exit status $status after the close $when, not 0"
done
# --- A drag of a file whose stat stalls -------------------------------------
fs_start --single-threaded
strandel_start
win=$(wait_for_window "Strandel Program")
# A read of its own holds the daemon, and with it every stat on the mount.
cat "$mnt/stalled.txt" >/dev/null 2>&1 &
reader=$!
sleep 0.5
start=$(now_ms)
drop=$(/usr/bin/python3 "$dropper" "$win" "$mnt/slow.txt") || fail "the XDND client failed"
[ "$drop" = "$(printf 'status refused\nfinished refused')" ] ||
  fail "the drag of a file on the stalled mount was answered \"$drop\", not refused"
expect_within_a_second "$start" "the drag over the stalled mount"
assert_responsive "$win"
expect_probe "20 20" table
fs_stop
wait "$reader" 2>/dev/null
drop=$(/usr/bin/python3 "$dropper" "$win" "$E2E_TMP/second.txt") || fail "the XDND client failed"
[ "$drop" = "$(printf 'status accepted\nfinished accepted')" ] ||
  fail "the drag of a local file after the stall was answered \"$drop\", not accepted"
expect_probe "5 602" table
close_window "$win"
wait_for_exit || fail "exit status $? after the close box"

echo "PASS: a drop during a load is refused and loads nothing; after a typed name the window is active and the grid focused; Esc and a close answer within 1 s on a stalled single-threaded daemon; a drag of a file whose stat stalls is refused at once"
