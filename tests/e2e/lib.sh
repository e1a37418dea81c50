# Helpers for end-to-end scripts run by tests/e2e/with-xvfb. Source them:
#   source "$E2E_LIB"
#   strandel_start                      # the program, in the background
#   win=$(wait_for_window "Strandel Program")
#   assert_responsive "$win"
#   close_window "$win"                 # a real close request
#   wait_for_exit || fail "exit status $?"
# Every helper that waits gives up after a timeout (seconds, E2E_TIMEOUT,
# default 20) and then fails the script.

E2E_TIMEOUT=${E2E_TIMEOUT:-20}
STRANDEL_PID=
STRANDEL_LOG=${E2E_TMP:-/tmp}/strandel.log

# fail MESSAGE: ends the script with status 1; shows the program's output.
fail() {
  # Where it was called from, innermost first: script:line of each caller.
  local i where=""
  for ((i = 1; i < ${#BASH_SOURCE[@]}; i++)); do
    where+=" $(basename "${BASH_SOURCE[i]}"):${BASH_LINENO[i - 1]}"
  done
  echo "FAIL: $* (at$where)" >&2
  if [ -s "$STRANDEL_LOG" ]; then
    echo "--- program output ---" >&2
    cat "$STRANDEL_LOG" >&2
  fi
  exit 1
}

# strandel_start [ARGS...]: starts $STRANDEL in the background, output to
# $STRANDEL_LOG; sets STRANDEL_PID.
strandel_start() {
  "$STRANDEL" "$@" >"$STRANDEL_LOG" 2>&1 &
  STRANDEL_PID=$!
}

# strandel_alive: true while the program runs.
strandel_alive() {
  [ -n "$STRANDEL_PID" ] && kill -0 "$STRANDEL_PID" 2>/dev/null
}

# wait_for_window TITLE [PID]: prints the id of the visible window of the
# program (PID, default STRANDEL_PID) whose title is exactly TITLE.
wait_for_window() {
  local title=$1 pid=${2:-$STRANDEL_PID} deadline=$((SECONDS + E2E_TIMEOUT)) id
  while [ $SECONDS -lt $deadline ]; do
    for id in $(xdotool search --all --onlyvisible --pid "$pid" --name . 2>/dev/null); do
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ]; then
        echo "$id"
        return 0
      fi
    done
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing \"$title\""
    sleep 0.1
  done
  fail "no window titled \"$title\" within ${E2E_TIMEOUT}s"
}

# wait_for_no_window TITLE [PID]: waits until no visible window of PID has
# that title.
wait_for_no_window() {
  local title=$1 pid=${2:-$STRANDEL_PID} deadline=$((SECONDS + E2E_TIMEOUT)) id found
  while [ $SECONDS -lt $deadline ]; do
    found=
    for id in $(xdotool search --all --onlyvisible --pid "$pid" --name . 2>/dev/null); do
      [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && found=1
    done
    [ -z "$found" ] && return 0
    sleep 0.1
  done
  fail "window \"$title\" still open after ${E2E_TIMEOUT}s"
}

# activate_window ID: raises the window and gives it the keyboard focus.
activate_window() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
}

# send_keys ID KEY...: activates the window and types xdotool key names
# (ctrl+c, alt+e, Escape, ...).
send_keys() {
  local id=$1
  shift
  activate_window "$id"
  xdotool key --clearmodifiers "$@"
}

# wait_for_active_dialog MAIN: waits until a window of the program other
# than MAIN (a dialog or box it opened) is the active window, so that typed
# keys reach it; prints its id.
wait_for_active_dialog() {
  local main=$1 deadline=$((SECONDS + E2E_TIMEOUT)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool getactivewindow 2>/dev/null)
    if [ -n "$id" ] && [ "$id" != "$main" ] &&
      [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$STRANDEL_PID" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  fail "no dialog of the program became active within ${E2E_TIMEOUT}s"
}

# open_dialog_shown: whether the program's open dialog ("Open") is mapped.
open_dialog_shown() {
  [ -n "$(xdotool search --all --onlyvisible --pid "$STRANDEL_PID" --name '^Open$' 2>/dev/null)" ]
}

# choose_script WIN NAME: the Font command, the script NAME typed into its
# script box (Alt+R), then OK; waits until the chooser has closed.
choose_script() {
  local dialog
  send_keys "$1" alt+f
  dialog=$(wait_for_window "Font")
  activate_window "$dialog"
  xdotool key --clearmodifiers alt+r
  xdotool type --delay 20 "$2"
  xdotool key --clearmodifiers Return
  wait_for_no_window "Font"
}

# open_read_file WIN: chooses Read File with Alt+R and waits until its open
# dialog is the active window, so that a typed name reaches it.
open_read_file() {
  local before
  before=$(visible_window_count)
  send_keys "$1" alt+r
  wait_for_window_count $((before + 1))
  wait_for_active_dialog "$1" >/dev/null
}

# type_file_name PATH: types PATH into the name box of the program's active
# open dialog and presses Return, as a user does, and waits for the dialog
# to close. On a loaded machine Qt's dialog can lose a race with itself: it
# selects the file typed in its list and writes the selection's bare name
# over the box's text whenever the box is without the focus for a moment
# (while its completer's popup opens), and Return then leaves the dialog
# open. A user types the path again; so does this, three times at most.
type_file_name() {
  local path=$1 try deadline
  for try in 1 2 3; do
    [ "$try" -eq 1 ] || xdotool key ctrl+a # what is typed replaces the box's text
    xdotool type --delay 5 "$path"
    xdotool key Return
    deadline=$((SECONDS + 5))
    while open_dialog_shown && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    open_dialog_shown || return 0
    echo "note: the open dialog was still open after Return (try $try)" >&2
  done
  fail "the open dialog did not take the path $path"
}

# visible_window_count [PID]: how many windows of the program are mapped
# (the main window, an open menu, dialogs).
# xdotool's search ends on an X error, printing nothing, when a window goes
# away while it looks at it (a menu or dialog closing): such a search is
# tried again, so that a window that is still there is not missed.
visible_window_count() {
  local out tries=0
  while :; do
    out=$(xdotool search --onlyvisible --pid "${1:-$STRANDEL_PID}" 2>"$E2E_TMP/.search-errors")
    grep -qE 'X Error|BadWindow|BadMatch' "$E2E_TMP/.search-errors" && [ $((++tries)) -lt 10 ] || break
  done
  printf '%s\n' "$out" | grep -c .
}

# visible_window_names: the titles of the program's visible windows, for a
# failure's message.
visible_window_names() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$STRANDEL_PID" 2>/dev/null); do
    printf '"%s" ' "$(xdotool getwindowname "$id" 2>/dev/null)"
  done
}

# wait_for_window_count N: waits until the program shows N windows.
wait_for_window_count() {
  local want=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(visible_window_count)" -eq "$want" ]; do
    [ $SECONDS -lt $deadline ] || fail "expected $want windows, have $(visible_window_count): $(visible_window_names)"
    sleep 0.1
  done
}

# menu_shown [PID]: true while one of the program's visible windows is a
# pop-up (override-redirect, as Qt maps its menus), not a dialog or a box.
# Neither the count of windows nor the window type tells: Qt maps a menu
# shown again with the type of a normal window.
menu_shown() {
  local id info
  for id in $(xdotool search --onlyvisible --pid "${1:-$STRANDEL_PID}" 2>/dev/null); do
    info=$(xwininfo -id "$id" 2>/dev/null)
    [[ $info == *"Override Redirect State: yes"* ]] && return 0
  done
  return 1
}

# assert_responsive ID: proves the program's event loop runs, and takes
# keys, by opening the Edit menu with Alt+E, seeing the menu appear, and
# closing it with Escape. A load drops the keys typed while it runs: Alt+E
# goes again every 5 seconds until the menu opens (a busy server can take a
# few seconds to show it; a second Alt+E over an open menu could leave it
# open). Only a menu counts: Escape over a load's progress dialog would
# cancel the load, and over a box would answer it unseen.
assert_responsive() {
  local id=$1 deadline tries=0
  strandel_alive || fail "the program is not running"
  send_keys "$id" alt+e
  deadline=$((SECONDS + E2E_TIMEOUT))
  until menu_shown; do
    strandel_alive || fail "the program ended before its Edit menu opened"
    [ $SECONDS -lt $deadline ] ||
      fail "the program does not respond: Alt+E opened no menu (windows: $(visible_window_names))"
    sleep 0.1
    if [ $((++tries % 50)) -eq 0 ]; then send_keys "$id" alt+e; fi
  done
  xdotool key Escape Escape
  # On a busy server the menu's keyboard grab can come after the keys (they
  # went to the window below): Escape again each second until it closes.
  tries=0
  deadline=$((SECONDS + E2E_TIMEOUT))
  while menu_shown; do
    [ $SECONDS -lt $deadline ] || fail "the Edit menu did not close on Escape: $(visible_window_names)"
    sleep 0.1
    if [ $((++tries % 10)) -eq 0 ]; then xdotool key Escape; fi
  done
}

# close_window ID: asks the window to close as its close box does (the window
# manager sends it WM_DELETE_WINDOW).
close_window() {
  wmctrl -i -c "$1" || fail "wmctrl could not ask window $1 to close"
}

# wait_for_exit [PID]: waits for the program to end; returns its exit status.
# Fails when it is still running after the timeout (and then kills it).
wait_for_exit() {
  local pid=${1:-$STRANDEL_PID} deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$pid" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
      kill -9 "$pid" 2>/dev/null
      fail "the program did not end within ${E2E_TIMEOUT}s"
    fi
    sleep 0.1
  done
  wait "$pid"
}

# outer_geometry ID: prints "X Y WIDTH HEIGHT" of the window with its frame.
outer_geometry() {
  local id=$1 x y w h l=0 r=0 t=0 b=0 extents
  eval "$(xwininfo -id "$id" | awk -F: '
    /Absolute upper-left X/ {print "x=" $2+0}
    /Absolute upper-left Y/ {print "y=" $2+0}
    /^ *Width/ {print "w=" $2+0}
    /^ *Height/ {print "h=" $2+0}')"
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
  if [ -n "$extents" ]; then
    IFS=', ' read -r l r t b <<<"$extents"
  fi
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# app_title: the application title, which captions the error display's box:
# the program file's name cut at its first ".", all but its first character
# in lower case.
app_title() {
  local name
  name=$(basename "$STRANDEL")
  name=${name%%.*}
  echo "${name:0:1}$(tr '[:upper:]' '[:lower:]' <<<"${name:1}")"
}

# answer_box TITLE KEY: waits for the box titled TITLE, presses KEY in it and
# waits until it has closed.
answer_box() {
  local box
  box=$(wait_for_window "$1") || exit 1
  activate_window "$box"
  xdotool key "$2"
  wait_for_no_window "$1"
}

# strandel_start_limited KB [ARGS...]: strandel_start with the address space
# limited to KB kibibytes (ulimit -v) from the program's first instruction.
strandel_start_limited() {
  local kb=$1
  shift
  (ulimit -v "$kb" && exec "$STRANDEL" "$@") >"$STRANDEL_LOG" 2>&1 &
  STRANDEL_PID=$!
}

# vm_peak_kb [PID]: the most address space the program has had mapped, in
# kibibytes.
vm_peak_kb() {
  awk '/^VmPeak:/ {print $2}' "/proc/${1:-$STRANDEL_PID}/status"
}

# on_own_session_bus ARGS...: the script runs again, with ARGS, on a session
# bus of its own (dbus-run-session), which ends with it; the bus daemon's
# notes on its own start are left out of the output. Call it first, with the
# script's arguments; in the run on that bus it returns at once.
on_own_session_bus() {
  [ -z "${STRANDEL_A11Y_SESSION:-}" ] || return 0
  command -v dbus-run-session >/dev/null 2>&1 || fail "dbus-run-session is missing (scripts/install-deps --test)"
  STRANDEL_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v '^dbus-daemon\[' >&2)
}

# start_atspi_bus: starts the accessibility bus of at-spi2-core and waits
# until the session bus hands out its address; sets ATSPI_LAUNCHER_PID (the
# caller ends it). Run the script on a session bus of its own first
# (on_own_session_bus).
start_atspi_bus() {
  local launcher=/usr/libexec/at-spi-bus-launcher deadline=$((SECONDS + E2E_TIMEOUT))
  [ -x "$launcher" ] || fail "$launcher is missing (scripts/install-deps --test installs at-spi2-core)"
  "$launcher" --launch-immediately >"$E2E_TMP/launcher.log" 2>&1 &
  ATSPI_LAUNCHER_PID=$!
  until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || fail "the accessibility bus did not come up: $(cat "$E2E_TMP/launcher.log")"
    sleep 0.1
  done
}

# expect_probe WANTED ARGS...: waits until tests/e2e/atspi_probe.py, asked
# ARGS of the program over the accessibility bus, prints WANTED.
expect_probe() {
  local wanted=$1 got deadline=$((SECONDS + E2E_TIMEOUT))
  shift
  while :; do
    got=$(/usr/bin/python3 "$(dirname "$E2E_LIB")/atspi_probe.py" "$STRANDEL_PID" "$@" 2>"$E2E_TMP/probe.log")
    [ "$got" = "$wanted" ] && return 0
    [ $SECONDS -lt $deadline ] ||
      fail "atspi_probe $* gives \"$got\", not \"$wanted\" $(cat "$E2E_TMP/probe.log")"
    sleep 0.2
  done
}
