# The grid as a screen reader reads it, through a real AT-SPI client: a
# private D-Bus session with the accessibility bus of at-spi2-core, the
# program started with Qt's accessibility on, and pyatspi reading the window
# (tests/e2e/atspi_probe.py). After a small file loads, the window holds a
# table of the grid's counts, cell (1, 1) is named by its character (an empty
# cell by its place: "blank", "margin row, line 0") and is
# focused once current, rows and columns have headers naming the line and the
# byte (what Orca's Where Am I reads), and after Shift+Right both cells of the
# block are selected, described by the block, and the new one raised its
# selected state (Shift+Left takes it back). With the whole grid selected, a row or
# column outside it answers for no cell: index -1, not selected, no cell
# object. The font chooser's script box gives its entry as a text, selected
# while it has the focus. In the UTF-8 script a byte order mark is named and
# the columns of a file laid out in characters are character columns. The
# hidden clipboard buffer is nowhere in the tree.
set -uo pipefail
source "$E2E_LIB"

# Everything below runs on a session bus of its own, ended with the script.
on_own_session_bus "$@"

/usr/bin/python3 -c "import pyatspi" 2>/dev/null || fail "pyatspi is missing (scripts/install-deps --test)"
probe=$(dirname "$0")/atspi_probe.py
fixture=$(cd "$(dirname "$0")/../fixtures/read" && pwd)/sample.txt

start_atspi_bus
trap 'kill "$ATSPI_LAUNCHER_PID" 2>/dev/null' EXIT

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The C locale: the font chooser starts in the Western script.
LC_ALL=C strandel_start
win=$(wait_for_window "Strandel Program")
expect_probe "20 20" table

# --- Read File of sample.txt: "ab", "cde", "", "x TAB yz" ------------------
open_read_file "$win"
type_file_name "$fixture"
# 4 lines, the longest of 4 bytes: 6 rows and 6 columns.
expect_probe "6 6" table
expect_probe "x|showing|4,1" cell 4 1
expect_probe "tab|showing|4,2" cell 4 2
# An empty cell says what it is: blank inside the text, the margin, the
# spare row after the last line.
expect_probe "blank|showing|3,1" cell 3 1
expect_probe "margin row, line 0|showing|0,2" cell 0 2
expect_probe "margin column, byte 0|showing|2,0" cell 2 0
expect_probe "after the last line|showing|5,2" cell 5 2

# --- Where a cell lies in the file: its row's line, its column's byte ------
expect_probe "line 4|byte 2" place 4 2
expect_probe "margin row|margin column" place 0 0
expect_probe "table row header line 4|table column header byte 2" headers 4 2
expect_probe "table row header margin row|table column header margin column" headers 0 0

# --- The current cell, then a block of two -------------------------------
send_keys "$win" ctrl+Home Right Down
expect_probe "a|focused,selected,showing|1,1" cell 1 1
expect_probe "b|showing|1,2" cell 1 2
expect_probe "inside" extents 1 1
expect_probe "" described 1 1 # a lone current cell
# events N KEY: presses KEY in the active window and prints the first N
# selected-state events that follow.
events() {
  local got
  got=$(/usr/bin/python3 "$probe" "$STRANDEL_PID" events "$@" 2>"$E2E_TMP/probe.log") ||
    fail "atspi_probe events $* failed: $(cat "$E2E_TMP/probe.log")"
  echo "$got"
}
got=$(events 1 shift+Right)
[ "$got" = "selected 1 1,2" ] || fail "Shift+Right raised \"$got\", not cell 1,2 selected"
expect_probe "b|focused,selected,showing|1,2" cell 1 2
expect_probe "a|selected,showing|1,1" cell 1 1
expect_probe "selected, line 1, bytes 1 to 2" described 1 2
expect_probe "selected, line 1, bytes 1 to 2" described 1 1
got=$(events 1 shift+Left)
[ "$got" = "selected 0 1,2" ] || fail "Shift+Left raised \"$got\", not cell 1,2 unselected"
expect_probe "" described 1 1
send_keys "$win" shift+Right
expect_probe "blank|showing|1,3" cell 1 3 # "ab" has no third byte
expect_probe "c|showing|2,1" cell 2 1

# --- Only real cells answer, with the whole grid selected -----------------
send_keys "$win" ctrl+Home ctrl+shift+End
expect_probe "35|true|5,5" at 5 5
expect_probe "5|true|0,5" at 0 5
expect_probe "30|true|5,0" at 5 0
# INDEX|SELECTED|CELL: no index, not selected, no cell, for each side.
for rowcol in "0 6" "6 0" "-1 -1" "0 -1" "-1 0" "6 6" "-2147483648 2147483647"; do
  expect_probe "-1|false|none" at $rowcol
done
expect_probe "5 5 1 1 true" extents-at 35
# Past the children, and before them: row and column -1, spanning nothing.
expect_probe "-1 -1 0 0 false" extents-at 36
expect_probe "-1 -1 0 0 false" extents-at -1
strandel_alive || fail "the program ended after the out-of-range requests"

# --- The font chooser's drop-down lists: the entry as a text --------------
# Selected while the box has the focus, as the box shows it; a key changes it.
send_keys "$win" alt+f
dialog=$(wait_for_window "Font")
expect_probe "Western|" combo "Script:"
activate_window "$dialog"
xdotool key alt+r
expect_probe "Western|0-7" combo "Script:"
xdotool key Down
expect_probe "Central European|0-16" combo "Script:"
xdotool key Escape
wait_for_no_window "Font"

# --- In the UTF-8 script a byte order mark is named -----------------------
# A character per cell: the mark, a, b, and a wide character across two.
send_keys "$win" ctrl+Home
choose_script "$win" UTF-8
printf '\xef\xbb\xbfab\xe4\xb8\xad\n' >"$E2E_TMP/bom.txt"
open_read_file "$win"
type_file_name "$E2E_TMP/bom.txt"
expect_probe "3 7" table
expect_probe "byte order mark|showing|1,1" cell 1 1
expect_probe "a|showing|1,2" cell 1 2
expect_probe "$(printf '\xe4\xb8\xad')|showing|1,4" cell 1 4
expect_probe "part of $(printf '\xe4\xb8\xad')|showing|1,5" cell 1 5
# Laid out in characters, a column is a character column, not a byte.
expect_probe "table row header line 1|table column header column 4" headers 1 4
expect_probe "line 1|column 4" place 1 4
expect_probe "margin column, column 0|showing|1,0" cell 1 0

# --- Nothing of the hidden clipboard buffer -------------------------------
roles=$(/usr/bin/python3 "$probe" "$STRANDEL_PID" roles) || fail "no accessible tree"
echo "$roles" | grep -qx "table" || fail "no table among: $roles"
if echo "$roles" | grep -qxE "text|entry|paragraph|document text|terminal"; then
  fail "a text object is exposed: $roles"
fi

assert_responsive "$win"
close_window "$win"
wait_for_exit || fail "exit status $?"
