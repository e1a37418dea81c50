# Helpers of the clipboard end-to-end scripts (copy_test.sh, paste_test.sh),
# sourced after $E2E_LIB. They drive the real program with the real mouse and
# keys and read the real clipboard with xclip.
#
#   load_file WIN PATH           Read File through its dialog (Alt+R, path, Enter)
#   probe_cell WIN X Y           prints "COL ROW" of the cell under screen point X Y
#   col_x WIN COL Y / row_y WIN ROW X
#                                a screen x (y) inside that column (row), found
#                                by probing along the line Y (column X)
#   measure_text_cells WIN / cell_point WIN COL ROW
#                                where text cells of one size lie, found by few
#                                probes; "X Y" of the middle of a cell, checked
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

# load_file WIN PATH: Read File through the real open-file dialog.
load_file() {
  local win=$1 path=$2 before
  before=$(visible_window_count)
  send_keys "$win" alt+r
  wait_for_window_count $((before + 1))
  wait_for_active_dialog "$win" >/dev/null
  type_file_name "$path"
  # The load runs once the dialog has closed; the Edit menu opens only when
  # it is over, so the file may then change and keys reach the loaded grid.
  wait_for_window_count "$before"
  assert_responsive "$win"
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

# first_xy_of_cell WIN COL ROW XLO XHI YLO YHI: prints "X Y", the least x in
# (XLO, XHI] whose cell lies in column COL or beyond and the least y in
# (YLO, YHI] whose cell lies in row ROW or beyond. Each probe answers a column
# and a row, so the two searches share their probes; a probe in row 0 says
# nothing of the column (its lines are all empty) and moves only the y search.
first_xy_of_cell() {
  local win=$1 col=$2 row=$3 xlo=$4 xhi=$5 ylo=$6 yhi=$7 mx my c r
  while [ $((xhi - xlo)) -gt 1 ] || [ $((yhi - ylo)) -gt 1 ]; do
    mx=$(((xlo + xhi) / 2)) my=$(((ylo + yhi) / 2))
    read -r c r <<<"$(probe_cell "$win" "$mx" "$my")"
    [ -n "$r" ] || return 1
    if [ $((yhi - ylo)) -gt 1 ]; then
      if [ "$r" -ge "$row" ]; then yhi=$my; else ylo=$my; fi
    fi
    if [ $((xhi - xlo)) -gt 1 ] && [ "$r" -ge 1 ]; then
      if [ "$c" -ge "$col" ]; then xhi=$mx; else xlo=$mx; fi
    fi
  done
  echo "$xhi $yhi"
}

# measure_text_cells WIN: for a grid whose text cells are all of one size (a
# fixed-pitch font after a load, or after a refit when every column holds a
# character), finds where column 2 and row 2 begin and the size of a cell:
# sets TEXT_X2, TEXT_Y2, TEXT_W and TEXT_H (screen pixels). Two shared
# searches of a small area take about 15 probes; one search per column and
# row would take 20 for each cell wanted.
measure_text_cells() {
  local win=$1 ox oy w h x y c r a2 b2 a3 b3
  read -r ox oy <<<"$(window_origin "$win")"
  read -r w h <<<"$(window_size "$win")"
  # The search area ends in cell (3, 3) or beyond: near the corner if the
  # cells are small, else across the client area.
  x=$((ox + 100)) y=$((oy + 100))
  read -r c r <<<"$(probe_cell "$win" "$x" "$y")"
  if [ "${c:-0}" -lt 3 ] || [ "${r:-0}" -lt 3 ]; then
    x=$((ox + w - 40)) y=$((oy + h - 40))
  fi
  read -r a2 b2 <<<"$(first_xy_of_cell "$win" 2 2 "$ox" "$x" "$oy" "$y")"
  [ -n "$b2" ] || return 1
  read -r a3 b3 <<<"$(first_xy_of_cell "$win" 3 3 "$a2" "$x" "$b2" "$y")"
  [ -n "$b3" ] || return 1
  TEXT_X2=$a2 TEXT_Y2=$b2 TEXT_W=$((a3 - a2)) TEXT_H=$((b3 - b2))
  [ -n "${E2E_TRACE:-}" ] && echo "text cells from $a2 $b2, $TEXT_W x $TEXT_H" >&2
  return 0
}

# cell_point WIN COL ROW: prints "X Y", the middle of cell (COL, ROW) (both 1
# or more) by the last measure_text_cells, checked by a probe. Where the check
# fails (cells of more than one size) the point is found by col_x and row_y.
cell_point() {
  local win=$1 col=$2 row=$3 x y ox oy
  x=$((TEXT_X2 + (col - 2) * TEXT_W + TEXT_W / 2))
  y=$((TEXT_Y2 + (row - 2) * TEXT_H + TEXT_H / 2))
  if [ "$(probe_cell "$win" "$x" "$y")" != "$col $row" ]; then
    [ -n "${E2E_TRACE:-}" ] && echo "cell ($col, $row) not at $x $y: searching" >&2
    read -r ox oy <<<"$(window_origin "$win")"
    x=$(col_x "$win" "$col" $((oy + 150))) || return 1
    y=$(row_y "$win" "$row" $((ox + 250))) || return 1
    [ "$(probe_cell "$win" "$x" "$y")" = "$col $row" ] || return 1
  fi
  echo "$x $y"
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

# grid_text WIN: every cell of the grid, row by row, as copied with Ctrl+C
# under our own type (a selection from cell (0, 0) to the last cell). Leaves
# the current cell in the last cell.
grid_text() {
  clip_set "$CLIP_MARK"
  send_keys "$1" ctrl+Home ctrl+shift+End ctrl+c
  clip_wait_change "$CLIP_MARK"
  clip_get "$CELLS_TYPE"
}
