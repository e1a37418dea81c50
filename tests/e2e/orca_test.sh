# What Orca itself says of the grid and the font chooser. Orca runs with its
# debug output passed on line by line (tests/e2e/orca_log.py), where each
# utterance is logged as "SPEECH OUTPUT: '...'" whether or not a speech server
# answers (none does on this private session bus; speech stays on, since Orca
# logs some messages only while it is), and with the one setting the README
# asks of a screen reader user: "Speak full row" off for GUI tables
# (readFullRowInGUITable), so that a vertical move speaks the new cell, not
# the whole line. On a private D-Bus session with the accessibility bus, the
# program shows a file of 32 lines ("ab", "cde", "", "x TAB yz", " five",
# then a letter and the line number).
#
# Thirty Down presses are thirty utterances, each the new line and its
# cell ("line 3 row header blank", "line 5 row header space"); Ctrl+Home and
# Ctrl+End name the margin and the spare row. On line 2, byte 1, Shift+Right
# makes Orca say the new column's header, the cell and the block it is now
# selected in, and Where Am I (KP_Enter in Orca's desktop layout) says the
# cell's byte and line before the table's own counts, which include the
# margin and start from one. Shift+Down and Shift+Up grow the block by line 3
# and take it out again, and Orca says each time what the block now holds.
# Back to one cell, the cell is no longer said to be selected. In the font
# chooser the script and colour boxes say their entry when they gain the
# focus and each new entry as a key changes it.
# After Read File with a name typed into the chooser and Enter, the main
# window is active again: Orca speaks the next key, typed into whatever
# window has the focus.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/orcalib.sh"

# Everything below runs on a session bus of its own, ended with the script.
on_own_session_bus "$@"

command -v orca >/dev/null 2>&1 || fail "orca is missing (scripts/install-deps --test)"
fixture=$E2E_TMP/lines.txt
{
  printf 'ab\ncde\n\nx\tyz\n five\n'
  for ((line = 6; line <= 32; line++)); do
    printf "\\x$(printf %x $((97 + (line - 6) % 26)))%d\n" "$line"
  done
} >"$fixture"

# Orca keeps its settings in a home of this run's own: the default profile
# with full rows off in GUI tables.
export HOME=$E2E_TMP/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/orca"
cat >"$XDG_DATA_HOME/orca/user-settings.conf" <<'EOF'
{
    "general": {},
    "profiles": {"default": {"profile": ["Default", "default"],
                             "readFullRowInGUITable": false,
                             "pronunciations": {}, "keybindings": {}}},
    "pronunciations": {},
    "keybindings": {}
}
EOF

start_atspi_bus
trap 'orca_stop; kill "$ATSPI_LAUNCHER_PID" 2>/dev/null' EXIT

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
# said_after COMMAND TEXT...: runs COMMAND (its words: a helper or xdotool
# and their arguments) and waits until Orca has said each TEXT after it.
said_after() {
  local n
  n=$(said_count)
  $1
  shift
  expect_speech "$n" "$@"
}
# where_am_i: Orca's Where Am I (KP_Enter in its desktop layout), pressed as
# a user does, with no modifier cleared around it.
where_am_i() {
  activate_window "$win"
  xdotool key KP_Enter
}

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The C locale: the font chooser starts in the Western script.
LC_ALL=C strandel_start "$fixture"
win=$(wait_for_window "Strandel Program")
orca_start "$E2E_TMP/orca-debug.log" --disable braille
# Orca has found the grid once it names the table: 32 lines, the margin and
# the spare row; the longest line and the margin and spare columns.
expect_speech 0 "table with 34 rows 7 columns"

# The spare row after the last line, then the margin, then line 1, byte 1.
said_after "send_keys $win ctrl+End" "line 33 row header byte 6 column header after the last line"
said_after "send_keys $win ctrl+Home" "margin row row header margin column column header margin row, line 0"
# Down once Orca has spoken of Right, so that it names the new line alone.
n=$(said_count)
send_keys "$win" Right
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(said_count)" -gt "$n" ]; do
  [ $SECONDS -lt $deadline ] || fail "Orca said nothing of Right"
  sleep 0.2
done
said_after "send_keys $win Down" "line 1 row header a"

# Thirty lines down: thirty utterances, the new line and its cell each, the
# next key pressed once Orca has spoken.
n=$(said_count)
for ((line = 2; line <= 31; line++)); do
  case $line in
    2) cell=c ;;
    3) cell=blank ;;
    4) cell=x ;;
    5) cell=space ;;
    *) cell=$(printf "\\x$(printf %x $((97 + (line - 6) % 26)))") ;;
  esac
  activate_window "$win"
  xdotool key Down
  expect_speech $((n + line - 2)) "line $line row header $cell"
done
sleep 1
[ $(($(said_count) - n)) -eq 30 ] ||
  fail "30 Down presses made $(($(said_count) - n)) utterances: $(spoken | tail -n +$((n + 1)) | tr '\n' '|')"

# Back to the margin, and to line 2, byte 1 (Orca may skip what a key
# pressed before it has spoken makes stale).
said_after "send_keys $win ctrl+Home" "margin row row header margin column column header margin row, line 0"
said_after "send_keys $win Right" "byte 1 column header margin row, line 0"
said_after "send_keys $win Down Down" "line 2 row header c"

# Shift+Right: the new column, the cell, and the block it is selected in.
said_after "send_keys $win shift+Right" "byte 2 column header d" "selected, line 2, bytes 1 to 2"

# Where Am I: the byte and the line, then the table's own counts.
said_after "where_am_i" "byte 2" "line 2" "d" "column 3 of 7 row 3 of 34" \
  "selected, line 2, bytes 1 to 2"

# Line 3 joins the block and leaves it again: Orca says the block each time.
said_after "send_keys $win shift+Down" "selected, lines 2 to 3, bytes 1 to 2"
said_after "send_keys $win shift+Up" "selected, line 2, bytes 1 to 2"

# Back to one cell: "selected" no more.
said_after "send_keys $win shift+Left" "byte 1 column header c"
n=$(said_count)
where_am_i
expect_speech "$n" "byte 1" "line 2" "c" "column 2 of 7 row 3 of 34"
# Anything more it had to say of that cell comes before the next move.
send_keys "$win" Right
expect_speech "$n" "byte 1" "byte 2 column header d"
if spoken | tail -n +$((n + 1)) | grep -q "^selected"; then
  fail "a lone current cell is said to be selected: $(spoken | tail -n +$((n + 1)) | tr '\n' '|')"
fi

# The font chooser's drop-down lists: the entry on focus, each new entry on
# a key.
n=$(said_count)
send_keys "$win" alt+f
dialog=$(wait_for_window "Font")
expect_speech "$n" "Font dialog"
n=$(said_count)
activate_window "$dialog"
xdotool key alt+r
expect_speech "$n" "Script: combo box" "Western"
said_after "xdotool key Down" "Central European"
said_after "xdotool key Up" "Western"
said_after "xdotool key alt+c" "Color: combo box" "Window Text"
said_after "xdotool key Down" "Black"
xdotool key Escape
wait_for_no_window "Font"

# A typed name and Enter: "pq", "rs", "tu". The current cell, (2, 2), stays;
# Down, sent to the focused window, reads line 3.
printf 'pq\nrs\ntu\n' >"$E2E_TMP/typed.txt"
open_read_file "$win"
type_file_name "$E2E_TMP/typed.txt"
wait_for_window_count 1
expect_probe "5 4" table
expect_probe "active|focused" focus
# What Orca says of the window's return comes first: until it has been
# quiet for a second.
deadline=$((SECONDS + E2E_TIMEOUT))
n=$(said_count)
while :; do
  sleep 1
  [ "$(said_count)" -eq "$n" ] && break
  n=$(said_count)
  [ $SECONDS -lt $deadline ] || fail "Orca did not fall quiet after the load"
done
# Down reads line 3's cell with its row header, and the column's too unless
# Orca has read a cell of byte 2 on the window's return. On a busy machine
# Orca can hear of that return only after Down, and then says the frame
# alone: its Where Am I must then say the cell.
n=$(said_count)
xdotool key Down
deadline=$((SECONDS + E2E_TIMEOUT))
while :; do
  said=$(spoken | tail -n +$((n + 1)) | sed 's/\.$//')
  grep -qx -e "line 3 row header byte 2 column header u" -e "line 3 row header u" <<<"$said" && break
  if grep -qx "Strandel Program frame" <<<"$said"; then
    said_after where_am_i "byte 2" "line 3" "u"
    break
  fi
  [ $SECONDS -lt $deadline ] || fail "Orca did not read line 3 after Down; it said: $(printf '%s|' "$said")"
  sleep 0.2
done

close_window "$win"
wait_for_exit || fail "exit status $?"
