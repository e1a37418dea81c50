# Go to Line, Find and the status line in the real program on a real X
# server, on a private D-Bus session with the accessibility bus: a log of
# 3,000 lines given on the command line; Ctrl+G with "2500:9" typed into
# its dialog makes line 2500, byte 9 current, and the status bar that
# pyatspi finds in the window says so; Ctrl+F with "ERROR" selects the first
# match, which Ctrl+C copies (read with xclip); F3 goes to the next and past
# the last wraps round, with the note on the status line; Shift+F3 goes
# back. Orca's "speak the status bar" (Insert+KP_Enter twice in its desktop
# layout) says the parts of the status line. Under LC_ALL=C.UTF-8 and
# LC_ALL=C the grid's script, and with it what the status line shows and
# what Find looks for, follow the locale.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"
source "$(dirname "$0")/orcalib.sh"

# Everything below runs on a session bus of its own, ended with the script.
on_own_session_bus "$@"
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || fail "pyatspi is missing (scripts/install-deps --test)"
command -v orca >/dev/null 2>&1 || fail "orca is missing (scripts/install-deps --test)"

# Orca keeps its settings in a home of this run's own.
export HOME=$E2E_TMP/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
start_atspi_bus
trap 'orca_stop; kill "$ATSPI_LAUNCHER_PID" 2>/dev/null' EXIT

# A log whose lines 700, 1800 and 2900 say ERROR at byte 11 (lines 1000 to
# 2999 have four digits, so there it is byte 11; "line 700 " is 9 bytes).
log=$E2E_TMP/app.log
awk 'BEGIN { for (n = 1; n <= 3000; n++) print "line " n " " (n == 700 || n == 1800 || n == 2900 ? "ERROR here" : "ok") }' >"$log"

# status: the texts of the status bar's parts on screen, joined by " | ".
status() {
  /usr/bin/python3 - "$STRANDEL_PID" <<'EOF'
import sys
import pyatspi

pid = int(sys.argv[1])
for app in pyatspi.Registry.getDesktop(0):
    if app is None or app.get_process_id() != pid:
        continue
    queue = [app]
    while queue:
        acc = queue.pop(0)
        if acc.getRole() == pyatspi.ROLE_STATUS_BAR:
            parts = [c.name for c in acc
                     if c is not None and c.name and c.getState().contains(pyatspi.STATE_SHOWING)]
            print(" | ".join(parts))
            sys.exit(0)
        if acc.getRole() != pyatspi.ROLE_TABLE:
            queue.extend(c for c in acc if c is not None)
sys.exit(3)
EOF
}
# expect_status TEXT: waits until the status bar reads TEXT.
expect_status() {
  local got deadline=$((SECONDS + E2E_TIMEOUT))
  while :; do
    got=$(status 2>"$E2E_TMP/status.log")
    [ "$got" = "$1" ] && return 0
    [ $SECONDS -lt $deadline ] || fail "the status bar reads \"$got\", not \"$1\" $(cat "$E2E_TMP/status.log")"
    sleep 0.2
  done
}
# fill_dialog TITLE KEYS FILL...: opens a dialog with KEYS on the main
# window, runs the command FILL in it, presses Return and waits until it has
# closed.
fill_dialog() {
  local title=$1 keys=$2 dialog
  shift 2
  send_keys "$win" "$keys"
  dialog=$(wait_for_window "$title")
  activate_window "$dialog"
  "$@"
  xdotool key --clearmodifiers Return
  wait_for_no_window "$title"
}
# in_dialog TITLE KEYS TEXT: fill_dialog, TEXT typed into the dialog.
in_dialog() { fill_dialog "$1" "$2" xdotool type --delay 20 "$3"; }
# in_dialog_pasting TITLE KEYS TEXT: fill_dialog, TEXT pasted into the
# dialog from the clipboard (Ctrl+V), for a character the keymap lacks:
# xdotool types one by mapping it to a spare key for a moment, and on a busy
# server the program can read that key before it has heard of the mapping,
# and the character is lost.
in_dialog_pasting() {
  clip_set "$3"
  fill_dialog "$1" "$2" xdotool key --clearmodifiers ctrl+v
}

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
strandel_start "$log"
win=$(wait_for_window "Strandel Program")
expect_status "Margin row, margin column | empty | app.log, 3,000 lines"

# --- Go to Line ---------------------------------------------------------------
in_dialog "Go to Line" ctrl+g "2500:9"
expect_status "Line 2500, Byte 9 | 0 U+0030 | app.log, 3,000 lines"
# Out of range: a box says why, the dialog stays, Esc leaves all as it was.
send_keys "$win" ctrl+g
dialog=$(wait_for_window "Go to Line")
activate_window "$dialog"
xdotool type --delay 20 "9999"
xdotool key --clearmodifiers Return
box=$(wait_for_active_dialog "$dialog")
[ "$box" != "$win" ] || fail "no box over the Go to Line dialog"
xdotool key --clearmodifiers Return
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(xdotool getactivewindow 2>/dev/null)" = "$dialog" ]; do
  [ $SECONDS -lt $deadline ] || fail "the Go to Line dialog did not come back after its box"
  sleep 0.05
done
xdotool key --clearmodifiers Escape
wait_for_no_window "Go to Line"
expect_status "Line 2500, Byte 9 | 0 U+0030 | app.log, 3,000 lines"

# --- Find, Find Next, Find Previous ----------------------------------------------
in_dialog "Find" ctrl+f "ERROR"
expect_status "Line 2900, Byte 11 | E U+0045 | 1 × 5 cells, 5 bytes | app.log, 3,000 lines"
clip_set "before"
send_keys "$win" ctrl+c
clip_wait_change "before"
[ "$(clip_get UTF8_STRING)" = "ERROR" ] || fail "the match copied as \"$(clip_get UTF8_STRING)\""
send_keys "$win" F3
expect_status "Passed the end of the grid; found from the top. | Line 700, Byte 10 | E U+0045 | 1 × 5 cells, 5 bytes | app.log, 3,000 lines"
send_keys "$win" F3
expect_status "Line 1800, Byte 11 | E U+0045 | 1 × 5 cells, 5 bytes | app.log, 3,000 lines"
send_keys "$win" shift+F3
expect_status "Line 700, Byte 10 | E U+0045 | 1 × 5 cells, 5 bytes | app.log, 3,000 lines"
in_dialog "Find" ctrl+f "WARNING"
expect_status "“WARNING” not found. | Line 700, Byte 10 | E U+0045 | 1 × 5 cells, 5 bytes | app.log, 3,000 lines"

# --- Orca reads the status bar ----------------------------------------------------
orca_start "$E2E_TMP/orca-debug.log" --disable speech --disable braille
# Orca is ready once it speaks of the window it finds focused.
deadline=$((SECONDS + E2E_TIMEOUT))
until [ -n "$(spoken)" ]; do
  [ $SECONDS -lt $deadline ] || fail "Orca said nothing"
  sleep 0.2
done
send_keys "$win" Right
deadline=$((SECONDS + E2E_TIMEOUT))
while :; do
  activate_window "$win"
  xdotool keydown Insert key KP_Enter key KP_Enter keyup Insert
  sleep 1
  said=$(spoken | tr '\n' '|')
  case $said in
    *"Line 700, Byte 11"*"R U+0052"*"app.log, 3,000 lines"*) break ;;
  esac
  [ $SECONDS -lt $deadline ] || fail "Orca did not read the status bar; it said: $said"
done

close_window "$win"
wait_for_exit || fail "exit status $?"
orca_stop

# --- The grid's script follows the locale -------------------------------------
# "café ok" in UTF-8: é is bytes 4 and 5 of line 1. Under C.UTF-8 the grid
# starts in the UTF-8 script, whose load lays é out in one cell, column 4,
# so the space after it is byte 6 in column 5, and Go to Line's bytes 4 and
# 5 both go to é's cell; Find takes an é given to it as its two bytes.
# Under C in Western each byte is a cell, é two characters, and an é given
# to Find is the one byte 0xE9, which the file does not hold.
printf 'caf\xc3\xa9 ok\n' >"$E2E_TMP/cafe.txt"
for locale in C.UTF-8 C; do
  LC_ALL=$locale strandel_start "$E2E_TMP/cafe.txt"
  win=$(wait_for_window "Strandel Program")
  in_dialog "Go to Line" ctrl+g "1:4"
  if [ $locale = C ]; then
    expect_status "Line 1, Byte 4 | Ã U+00C3 | cafe.txt, 1 line"
    in_dialog "Go to Line" ctrl+g "1:5"
    expect_status "Line 1, Byte 5 | © U+00A9 | cafe.txt, 1 line"
  else
    expect_status "Line 1, Byte 4, Column 4 | é U+00E9 | cafe.txt, 1 line"
    in_dialog "Go to Line" ctrl+g "1:6"
    expect_status "Line 1, Byte 6, Column 5 | space U+0020 | cafe.txt, 1 line"
    in_dialog "Go to Line" ctrl+g "1:5"
    expect_status "Line 1, Byte 4, Column 4 | é U+00E9 | cafe.txt, 1 line"
  fi
  in_dialog "Go to Line" ctrl+g "0"
  in_dialog_pasting "Find" ctrl+f "é"
  if [ $locale = C ]; then
    expect_status "“é” not found. | Margin row, Byte 1 | empty | cafe.txt, 1 line"
  else
    expect_status "Line 1, Byte 4, Column 4 | é U+00E9 | cafe.txt, 1 line"
  fi
  close_window "$win"
  wait_for_exit || fail "exit status $? under LC_ALL=$locale"
done
