# The program as a native Wayland client: a weston compositor runs in a
# window of the test's X server (its X11 backend gives it a seat, so the keys
# xdotool types reach the focused Wayland window), and Strandel runs on it
# with QT_QPA_PLATFORM=wayland and no DISPLAY, so it cannot fall back to X11.
# A file given on the command line loads; a block copied with the keys is on
# the Wayland clipboard under our own type and as text/plain (wl-paste); a
# second Strandel window pastes it byte for byte through our own type; text
# offered with wl-copy pastes into the grid.
#
# Wayland windows are not X windows, so where the program's windows stand is
# read from its protocol log (WAYLAND_DEBUG=client): the titles of its
# toplevels and which of its surfaces has the keyboard.
set -uo pipefail
source "$E2E_LIB"

for tool in weston wl-copy wl-paste; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps --test installs it)"
done

export WAYLAND_DISPLAY=wayland-strandel-e2e
weston_pid=
pids=()
logs=()
# On a failure the end of each program's protocol log is shown.
cleanup_wayland() {
  local status=$? log
  if [ $status -ne 0 ]; then
    for log in "${logs[@]}"; do
      echo "--- end of $(basename "$log") ---" >&2
      tail -n 30 "$log" >&2
    done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
}
trap cleanup_wayland EXIT

weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 \
  --idle-time=0 >"$E2E_TMP/weston.log" 2>&1 &
weston_pid=$!
deadline=$((SECONDS + E2E_TIMEOUT))
until [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; do
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended: $(cat "$E2E_TMP/weston.log")"
  [ $SECONDS -lt $deadline ] || fail "weston made no socket: $(cat "$E2E_TMP/weston.log")"
  sleep 0.1
done
# Its window on the X server, which takes the keys for the Wayland windows.
compositor=
until compositor=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -1) &&
  [ -n "$compositor" ]; do
  [ $SECONDS -lt $deadline ] || fail "weston showed no window: $(cat "$E2E_TMP/weston.log")"
  sleep 0.1
done

# wayland_start LOG [ARGS...]: the program on the compositor, its protocol
# log in LOG; sets STRANDEL_PID.
wayland_start() {
  local log=$1
  shift
  env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$STRANDEL" "$@" >"$log" 2>&1 &
  STRANDEL_PID=$!
  pids+=("$STRANDEL_PID")
  logs+=("$log")
}

# focus LOG: prints "SURFACE" when the keyboard is on one of the program's
# surfaces, "none" when it left them; the main window's surface is the one
# the keyboard entered first.
focus() {
  sed -n 's/.*wl_keyboard@[0-9]*\.\(enter\|leave\)([0-9]*, \(wl_surface@[0-9]*\|nil\).*/\1 \2/p' "$1" |
    awk 'NR == 1 {main = $2} {last = $1; surface = $2}
      END {if (last == "enter") print (surface == main ? "main" : surface); else print "none"}'
}

# wait_for_focus LOG WHAT: WHAT is "main" (the main window has the keyboard)
# or "box" (the newest toplevel titled "Confirm" has it).
wait_for_focus() {
  local log=$1 what=$2 deadline=$((SECONDS + E2E_TIMEOUT)) now
  while :; do
    now=$(focus "$log")
    if [ "$what" = main ] && [ "$now" = main ]; then return 0; fi
    if [ "$what" = box ] && [ "$now" != main ] && [ "$now" != none ] &&
      grep -q 'set_title("Confirm")' "$log"; then return 0; fi
    strandel_alive || fail "the program ended"
    [ $SECONDS -lt $deadline ] || fail "no keyboard focus on the $what window (now: $now)"
    sleep 0.05
  done
}

# keys LOG KEY...: once the main window has the keyboard, types the keys in
# the compositor's window.
keys() {
  local log=$1
  shift
  wait_for_focus "$log" main
  xdotool key --clearmodifiers "$@"
}

# confirm LOG: answers the "Overwrite existing text?" box with Enter (Yes).
confirm() {
  local titles
  wait_for_focus "$1" box
  titles=$(grep -c 'set_title("Confirm")' "$1")
  xdotool key Return
  wait_for_focus "$1" main
  [ "$(grep -c 'set_title("Confirm")' "$1")" -eq "$titles" ] || fail "a second question box opened"
}

wl_get() { env -u DISPLAY wl-paste -n "$@" 2>/dev/null; }
wl_set() { printf '%s' "$1" | env -u DISPLAY wl-copy; }

# wl_wait_change OLD: waits until the clipboard's text is no longer OLD, byte
# for byte (a copy of OLD's lines differs by its last LF).
wl_wait_change() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) old
  old=$(printf '%s' "$1" | od -An -tx1)
  while [ "$(wl_get -t text/plain | od -An -tx1)" = "$old" ]; do
    [ $SECONDS -lt $deadline ] || fail "the Wayland clipboard did not change"
    sleep 0.1
  done
}

activate_window "$compositor"

# --- A file on the command line, a block copied with the keys --------------
# Bytes that are not UTF-8: our own type keeps them, text/plain gives their
# Windows-1252 characters.
printf 'ab\xe9\r\ncd\x80\nefg\n' >"$E2E_TMP/high.txt"
block=$(printf 'ab\xe9\r\ncd\x80\r\n' | od -An -tx1)
logA=$E2E_TMP/a.log
wayland_start "$logA" "$E2E_TMP/high.txt"
pidA=$STRANDEL_PID
wl_set strandel-e2e-mark
keys "$logA" ctrl+Home Right Down shift+Right shift+Right shift+Down ctrl+c
wl_wait_change strandel-e2e-mark
types=$(wl_get -l)
grep -qx 'application/x-strandel-cells' <<<"$types" || fail "wl-paste -l lists no own type: $types"
grep -qx 'text/plain' <<<"$types" || fail "wl-paste -l lists no text/plain: $types"
[ "$(wl_get -t application/x-strandel-cells | od -An -tx1)" = "$block" ] ||
  fail "own type reads $(wl_get -t application/x-strandel-cells | od -c)"
wl_get -t text/plain | cmp -s - <(printf 'ab\xc3\xa9\ncd\xe2\x82\xac\n') ||
  fail "text/plain reads $(wl_get -t text/plain | od -c)"
wl_get | cmp -s - <(printf 'ab\xc3\xa9\ncd\xe2\x82\xac\n') || fail "wl-paste reads $(wl_get | od -c)"

# --- Into a second window, byte for byte -----------------------------------
logB=$E2E_TMP/b.log
wayland_start "$logB"
keys "$logB" ctrl+Home ctrl+v
confirm "$logB"
wl_set strandel-e2e-mark
keys "$logB" ctrl+Home shift+Right shift+Right shift+Down ctrl+c
wl_wait_change strandel-e2e-mark
[ "$(wl_get -t application/x-strandel-cells | od -An -tx1)" = "$block" ] ||
  fail "the second window's copy reads $(wl_get -t application/x-strandel-cells | od -c)"

# --- Text offered by wl-copy ------------------------------------------------
wl_set "$(printf 'XYZ\nuvw')"
keys "$logB" ctrl+Home Down Down Down ctrl+v
confirm "$logB"
keys "$logB" ctrl+Home Down Down Down shift+Right shift+Right shift+Down ctrl+c
wl_wait_change "$(printf 'XYZ\nuvw')"
wl_get -t text/plain | cmp -s - <(printf 'XYZ\nuvw\n') ||
  fail "the pasted text copies back as $(wl_get -t text/plain | od -c)"

# --- The primary selection, where the compositor offers it -----------------
# The Shift+arrow selection above made the block the primary selection.
if grep -q 'zwp_primary_selection_device_manager_v1' "$logB"; then
  wl_set strandel-e2e-mark
  deadline=$((SECONDS + E2E_TIMEOUT))
  until wl_get --primary -t text/plain | cmp -s - <(printf 'XYZ\nuvw\n'); do
    [ $SECONDS -lt $deadline ] ||
      fail "the primary selection reads $(wl_get --primary -t text/plain | od -c | head -3)"
    sleep 0.1
  done
  wl_get --primary -t application/x-strandel-cells | cmp -s - <(printf 'XYZ\r\nuvw\r\n') ||
    fail "the primary selection's own type reads $(wl_get --primary -t application/x-strandel-cells | od -c)"
  [ "$(wl_get -t text/plain)" = strandel-e2e-mark ] || fail "the primary selection took the clipboard"
  primary="; the primary selection"
else
  primary="; (the compositor offers no primary selection)"
fi

for pid in "$pidA" "$STRANDEL_PID"; do
  kill -0 "$pid" 2>/dev/null || fail "a Strandel window ended early"
  kill "$pid"
done
echo "PASS: native on Wayland: a file from the command line; copy under both types; byte for byte into a second window; wl-copy text pasted$primary"
