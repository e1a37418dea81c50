# What Orca itself says of the grid: Orca runs with its speech off and its
# debug output passed on line by line (tests/e2e/orca_log.py), where each
# utterance is logged as "SPEECH OUTPUT: '...'" all the same. On a private
# D-Bus session with the accessibility bus, the program shows sample.txt
# ("ab", "cde", ...); on line 2, byte 1, Shift+Right makes Orca say the new
# column's header, the cell and the block it is now selected in, and Where Am
# I (KP_Enter in Orca's desktop layout) says the cell's byte and line before
# the table's own counts, which include the margin and start from one.
# Shift+Down and Shift+Up grow the block by line 3 and take it out again, and
# Orca says each time what the block now holds. Back to one cell, the cell is
# no longer said to be selected. After Read File with a name typed into the
# chooser and Enter, the main window is active again: Orca speaks the next
# key, typed into whatever window has the focus.
set -uo pipefail
source "$E2E_LIB"

if [ -z "${STRANDEL_A11Y_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null 2>&1 || fail "dbus-run-session is missing (scripts/install-deps --test)"
  STRANDEL_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v '^dbus-daemon\[' >&2)
fi

command -v orca >/dev/null 2>&1 || fail "orca is missing (scripts/install-deps --test)"
fixture=$(cd "$(dirname "$0")/../fixtures/read" && pwd)/sample.txt

# Orca keeps its settings in a home of this run's own.
export HOME=$E2E_TMP/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

orca_pid=
finish() {
  [ -n "$orca_pid" ] && kill "$orca_pid" 2>/dev/null && wait "$orca_pid"
  kill "$ATSPI_LAUNCHER_PID" 2>/dev/null
}
start_atspi_bus
trap finish EXIT

speech=$E2E_TMP/orca-debug.log
# spoken: what Orca has said so far, one utterance a line.
spoken() {
  sed -n "s/.* - SPEECH OUTPUT: '\(.*\)'\( *{.*}\)\? *$/\1/p" "$speech" 2>/dev/null
}
# expect_speech FROM TEXT...: waits until Orca has said each TEXT, in this
# order, after its first FROM utterances (with or without the full stop Orca
# adds before a pause).
expect_speech() {
  local from=$1 deadline=$((SECONDS + E2E_TIMEOUT)) said
  shift
  local wanted
  wanted=$(printf '%s\n' "$@")
  while :; do
    said=$(spoken | tail -n +$((from + 1)))
    if printf '%s\n' "$said" | awk -v want="$wanted" '
        BEGIN { n = split(want, w, "\n"); i = 1 }
        { sub(/\.$/, "") }
        i <= n && $0 == w[i] { i++ }
        END { exit !(i > n) }'; then
      return 0
    fi
    [ $SECONDS -lt $deadline ] || fail "Orca did not say \"$*\"; it said: $(printf '%s|' "$said")"
    sleep 0.2
  done
}
# said_count: how many utterances Orca has made so far.
said_count() {
  spoken | wc -l
}
# where_am_i: Orca's Where Am I (KP_Enter in its desktop layout), pressed as
# a user does, with no modifier cleared around it.
where_am_i() {
  activate_window "$win"
  xdotool key KP_Enter
}

# Orca will not start while another Orca of the same user runs (it looks for
# one by name): wait for any other to end, as a second run of this test does.
deadline=$((SECONDS + 3 * E2E_TIMEOUT))
while pgrep -u "$(id -u)" -x orca >/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "another Orca of this user is running: $(pgrep -a -u "$(id -u)" -x orca)"
  sleep 0.5
done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
strandel_start "$fixture"
win=$(wait_for_window "Strandel Program")
# Orca's speech and braille output are off: what it would say is in its
# debug output all the same, which tests/e2e/orca_log.py passes on line by
# line.
/usr/bin/python3 "$(dirname "$0")/orca_log.py" "$speech" --disable speech --disable braille \
  >"$E2E_TMP/orca.out" 2>&1 &
orca_pid=$!
# Orca has found the grid once it names the table.
expect_speech 0 "table with 6 rows 6 columns"

# Line 2, byte 1: Orca reads the row as the current cell moves down to it.
send_keys "$win" ctrl+Home Right Down
expect_speech 0 "a" "b"
n=$(said_count)
send_keys "$win" Down
expect_speech "$n" "c" "d" "e"

# Shift+Right: the new column, the cell, and the block it is selected in.
n=$(said_count)
send_keys "$win" shift+Right
expect_speech "$n" "byte 2 column header d" "selected, line 2, bytes 1 to 2"

# Where Am I: the byte and the line, then the table's own counts.
n=$(said_count)
where_am_i
expect_speech "$n" "byte 2" "line 2" "d" "column 3 of 6 row 3 of 6" \
  "selected, line 2, bytes 1 to 2"

# Line 3 joins the block and leaves it again: Orca says the block each time
# (line 3 is empty; back on line 2 Orca reads the line's cells first).
n=$(said_count)
send_keys "$win" shift+Down
expect_speech "$n" "selected, lines 2 to 3, bytes 1 to 2"
n=$(said_count)
send_keys "$win" shift+Up
expect_speech "$n" "c" "d" "e" "selected, line 2, bytes 1 to 2"

# Back to one cell: "selected" no more.
n=$(said_count)
send_keys "$win" shift+Left
expect_speech "$n" "byte 1 column header c"
n=$(said_count)
where_am_i
expect_speech "$n" "byte 1" "line 2" "c" "column 2 of 6 row 3 of 6"
# Anything more it had to say of that cell comes before the next move.
send_keys "$win" Right
expect_speech "$n" "byte 1" "byte 2 column header d"
if spoken | tail -n +$((n + 1)) | grep -q "^selected"; then
  fail "a lone current cell is said to be selected: $(spoken | tail -n +$((n + 1)) | tr '\n' '|')"
fi

# A typed name and Enter: "pq", "rs", "tu". The current cell, (2, 2), stays;
# Down, sent to the focused window, reads line 3.
printf 'pq\nrs\ntu\n' >"$E2E_TMP/typed.txt"
open_read_file "$win"
type_file_name "$E2E_TMP/typed.txt"
wait_for_window_count 1
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(/usr/bin/python3 "$(dirname "$0")/atspi_probe.py" "$STRANDEL_PID" table 2>/dev/null)" = "5 4" ]; do
  [ $SECONDS -lt $deadline ] || fail "the typed file did not load"
  sleep 0.2
done
sleep 1 # what Orca says of the window's return comes first
n=$(said_count)
xdotool key Down
expect_speech "$n" "t" "u"

close_window "$win"
wait_for_exit || fail "exit status $?"
