# Helpers of the clipboard end-to-end scripts (copy_test.sh, paste_test.sh),
# sourced after $E2E_LIB. They drive the real program with the real mouse and
# keys and read the real clipboard with xclip.
#
#   load_file WIN PATH           Read File through its dialog (Alt+R, path, Enter)
#   probe_cell WIN X Y           prints "COL ROW" of the cell under screen point X Y
#   col_x WIN COL Y / row_y WIN ROW X
#                                a screen x (y) inside that column (row), found
#                                by probing along the line Y (column X)
#   drag WIN X1 Y1 X2 Y2         a real drag with the left button
#   click_cell WIN X Y           a real click
#   clip_set TEXT / clip_get [TARGET] / clip_wait_change OLD
#
# Where the cells lie depends on the font and the sizes a load or a refit
# gives, so the scripts do not assume them: probe_cell selects from cell
# (0, 0) to the point with Ctrl+Home and a Shift+click, copies with Ctrl+C
# and reads the block back. Its line count less one is the row; its longest
# line is the column, as long as the lines under the probe are filled up to
# it (column 0 and row 0 are never written by a load).

command -v xclip >/dev/null 2>&1 || fail "xclip is missing (scripts/install-deps --test installs it)"

CLIP_MARK="strandel-e2e-probe-mark"

# clip_set TEXT: puts TEXT (as it is, no newline added) on the clipboard
# and waits until it is there: xclip takes the clipboard in a background
# process of its own, after it has returned.
clip_set() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  printf '%s' "$1" | xclip -i -selection clipboard >/dev/null 2>&1
  until clip_get | cmp -s - <(printf '%s' "$1"); do
    [ $SECONDS -lt $deadline ] || fail "xclip did not take the clipboard"
    sleep 0.02
  done
}

# clip_set_file FILE: the same for the bytes of a file.
clip_set_file() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  xclip -i -selection clipboard "$1" >/dev/null 2>&1
  until clip_get | cmp -s - "$1"; do
    [ $SECONDS -lt $deadline ] || fail "xclip did not take the clipboard"
    sleep 0.02
  done
}

# clip_get [TARGET]: the clipboard's content as bytes, on stdout.
clip_get() {
  if [ -n "${1:-}" ]; then
    xclip -o -selection clipboard -t "$1" 2>/dev/null
  else
    xclip -o -selection clipboard 2>/dev/null
  fi
}

# clip_wait_change OLD: waits until the clipboard's text is no longer OLD.
clip_wait_change() {
  local old=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  while [ "$(clip_get)" = "$old" ]; do
    [ $SECONDS -lt $deadline ] || fail "the clipboard did not change within ${E2E_TIMEOUT}s"
    sleep 0.05
  done
}

# window_origin WIN: prints "X Y" of the window's client area on the screen.
window_origin() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/ {x=$2} /^Y=/ {y=$2} END {print x, y}'
}

# window_size WIN: prints "WIDTH HEIGHT" of the client area.
window_size() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2} END {print w, h}'
}

# wait_for_window_count N: waits until the program shows N windows.
wait_for_window_count() {
  local want=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(visible_window_count)" -eq "$want" ]; do
    [ $SECONDS -lt $deadline ] || fail "expected $want windows, have $(visible_window_count)"
    sleep 0.1
  done
}

# load_file WIN PATH: Read File through the real open-file dialog.
load_file() {
  local win=$1 path=$2 before
  before=$(visible_window_count)
  send_keys "$win" alt+r
  wait_for_window_count $((before + 1))
  sleep 0.3
  xdotool type --delay 5 "$path"
  xdotool key Return
  wait_for_window_count "$before"
  activate_window "$win"
  sleep 0.3
}

# click_elsewhere WIN X Y: a click in the grid far from X Y. Clicks of a
# search lie close together; one elsewhere in between keeps the next click at
# X Y from being taken as the second click of a double-click, which the grid
# does not treat as a press.
click_elsewhere() {
  local win=$1 x=$2 y=$3 ox oy w h nx ny
  read -r ox oy <<<"$(window_origin "$win")"
  read -r w h <<<"$(window_size "$win")"
  nx=$((ox + w / 2)) ny=$((oy + h / 2))
  if [ $(((x - nx) * (x - nx) + (y - ny) * (y - ny))) -lt 900 ]; then nx=$((ox + w / 4)); fi
  xdotool mousemove "$nx" "$ny" click 1
}

# click_cell WIN X Y: a plain click at X Y, the current cell moves there.
click_cell() {
  activate_window "$1"
  click_elsewhere "$1" "$2" "$3"
  xdotool mousemove "$2" "$3" click 1
}

# probe_cell WIN X Y: see above.
probe_cell() {
  local win=$1 x=$2 y=$3
  [ -n "${E2E_TRACE:-}" ] && echo "probe $x $y" >&2
  clip_set "$CLIP_MARK"
  activate_window "$win"
  click_elsewhere "$win" "$x" "$y"
  # No --clearmodifiers: right after the Shift release xdotool may still see
  # Shift down and press it again when it restores the modifiers.
  xdotool key ctrl+Home
  xdotool mousemove "$x" "$y" keydown shift click 1 keyup shift
  xdotool key ctrl+c
  clip_wait_change "$CLIP_MARK"
  clip_get "$CELLS_TYPE" | LC_ALL=C awk 'BEGIN {RS = "\r\n"}
    {if (length($0) > m) m = length($0); n++}
    END {print m + 0, n - 1}'
}

CELLS_TYPE=application/x-strandel-cells

# first_x_of_col WIN COL Y LO HI: the least x in [LO, HI] whose cell lies in
# column COL or beyond; the column at LO must be less than COL, at HI not.
first_x_of_col() {
  local win=$1 col=$2 y=$3 lo=$4 hi=$5 mid c
  while [ $((hi - lo)) -gt 1 ]; do
    mid=$(((lo + hi) / 2))
    read -r c _ <<<"$(probe_cell "$win" "$mid" "$y")"
    [ -n "$c" ] || return 1
    if [ "$c" -ge "$col" ]; then hi=$mid; else lo=$mid; fi
  done
  echo "$hi"
}

first_y_of_row() {
  local win=$1 row=$2 x=$3 lo=$4 hi=$5 mid r
  while [ $((hi - lo)) -gt 1 ]; do
    mid=$(((lo + hi) / 2))
    read -r _ r <<<"$(probe_cell "$win" "$x" "$mid")"
    [ -n "$r" ] || return 1
    if [ "$r" -ge "$row" ]; then hi=$mid; else lo=$mid; fi
  done
  echo "$hi"
}

# col_x WIN COL Y: the screen x of the middle of column COL, on the line Y
# (screen coordinates), searched across the client area.
col_x() {
  local win=$1 col=$2 y=$3 ox oy w h a b
  read -r ox oy <<<"$(window_origin "$win")"
  read -r w h <<<"$(window_size "$win")"
  a=$(first_x_of_col "$win" "$col" "$y" "$ox" $((ox + w - 40))) || fail "probing column $col failed"
  b=$(first_x_of_col "$win" $((col + 1)) "$y" "$a" $((ox + w - 40))) ||
    fail "probing column $((col + 1)) failed"
  echo $(((a + b) / 2))
}

row_y() {
  local win=$1 row=$2 x=$3 ox oy w h a b
  read -r ox oy <<<"$(window_origin "$win")"
  read -r w h <<<"$(window_size "$win")"
  a=$(first_y_of_row "$win" "$row" "$x" "$oy" $((oy + h - 40))) || fail "probing row $row failed"
  b=$(first_y_of_row "$win" $((row + 1)) "$x" "$a" $((oy + h - 40))) ||
    fail "probing row $((row + 1)) failed"
  echo $(((a + b) / 2))
}

# drag WIN X1 Y1 X2 Y2: press at the first point, move with the button held,
# release at the second.
drag() {
  local win=$1
  activate_window "$win"
  click_elsewhere "$win" "$2" "$3"
  xdotool mousemove "$2" "$3" mousedown 1
  sleep 0.05
  xdotool mousemove $((($2 + $4) / 2)) $((($3 + $5) / 2))
  sleep 0.05
  xdotool mousemove "$4" "$5"
  sleep 0.05
  xdotool mouseup 1
  sleep 0.05
}
