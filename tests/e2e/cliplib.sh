# Helpers of the clipboard end-to-end scripts (copy_test.sh, paste_test.sh),
# sourced after $E2E_LIB. They drive the real program with the real mouse and
# keys and read the real clipboard with xclip.
#
#   load_file WIN PATH           Read File through its dialog (Alt+R, path, Enter)
#   probe_cell WIN X Y           prints "COL ROW" of the cell under screen point X Y
#   first_xy_of_cell / cell_bounds
#                                the one search for where a cell begins, both
#                                axes at once from the same probes
#   measure_text_cells WIN / cell_point WIN COL ROW
#                                where text cells of one size lie, found by few
#                                probes; "X Y" of the middle of a cell, checked
#   drag WIN X1 Y1 X2 Y2         a real drag with the left button
#   drag_copy WIN X1 Y1 X2 Y2    that drag, then Ctrl+C; waits for the copy
#   click_cell WIN X Y           a real click
#   clip_set TEXT / clip_get [TARGET] / clip_wait_change OLD
#   paste_and_answer WIN ANSWER [KEYS...]
#                                KEYS then Ctrl+V, ANSWER in the Confirm box
#   primary_set / primary_get / primary_wait_change / primary_wait_empty
#
# Where the cells lie depends on the font and the sizes a load or a refit
# gives, so the scripts do not assume them: probe_cell selects from cell
# (0, 0) to the point with Ctrl+Home and a Shift+click, copies with Ctrl+C
# and reads the block back. Its line count less one is the row; its longest
# line is the column, as long as the lines under the probe are filled up to
# it (column 0 and row 0 are never written by a load).

command -v xclip >/dev/null 2>&1 || fail "xclip is missing (scripts/install-deps --test installs it)"

CLIP_MARK="strandel-e2e-probe-mark"

# The helpers below work on the CLIPBOARD (clip_*) or on the PRIMARY
# selection (primary_*), each through the same selection_* helper.

# selection_set SEL TEXT: puts TEXT (as it is, no newline added) into the
# selection SEL (clipboard or primary) and waits until it is there: xclip
# takes it in a background process of its own, after it has returned.
selection_set() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  printf '%s' "$2" | xclip -i -selection "$1" >/dev/null 2>&1
  until selection_get "$1" | cmp -s - <(printf '%s' "$2"); do
    [ $SECONDS -lt $deadline ] || fail "xclip did not take the $1 selection"
    sleep 0.02
  done
}
clip_set() { selection_set clipboard "$1"; }
primary_set() { selection_set primary "$1"; }

# clip_set_file FILE: the same for the bytes of a file.
clip_set_file() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  xclip -i -selection clipboard "$1" >/dev/null 2>&1
  until clip_get | cmp -s - "$1"; do
    [ $SECONDS -lt $deadline ] || fail "xclip did not take the clipboard"
    sleep 0.02
  done
}

# selection_get SEL [TARGET]: the selection's content as bytes, on stdout.
selection_get() {
  if [ -n "${2:-}" ]; then
    xclip -o -selection "$1" -t "$2" 2>/dev/null
  else
    xclip -o -selection "$1" 2>/dev/null
  fi
}
clip_get() { selection_get clipboard "$@"; }
primary_get() { selection_get primary "$@"; }

# selection_wait_change SEL OLD: waits until the selection's text is no
# longer OLD.
selection_wait_change() {
  local old=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  while [ "$(selection_get "$1")" = "$old" ]; do
    [ $SECONDS -lt $deadline ] || fail "the $1 selection did not change within ${E2E_TIMEOUT}s"
    sleep 0.05
  done
}
clip_wait_change() { selection_wait_change clipboard "$1"; }
primary_wait_change() { selection_wait_change primary "$1"; }

# primary_wait_empty: waits until no program holds the PRIMARY selection
# (xclip then finds not even its TARGETS).
primary_wait_empty() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while xclip -o -selection primary -t TARGETS >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] ||
      fail "the primary selection still holds $(primary_get | head -c 40 | od -c | head -2)"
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
  open_read_file "$win"
  type_file_name "$path"
  # The load runs once the dialog has closed; the Edit menu opens only when
  # it is over, so the file may then change and keys reach the loaded grid.
  wait_for_window_count "$before"
  assert_responsive "$win"
  # A box the load ended with (an error) is up by now.
  [ "$(visible_window_count)" -eq "$before" ] ||
    fail "after loading $path the program shows $(visible_window_names)"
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

# first_xy_of_cell WIN COL ROW XLO XHI YLO YHI: prints "X Y", the least x in
# (XLO, XHI] whose cell lies in column COL or beyond and the least y in
# (YLO, YHI] whose cell lies in row ROW or beyond (COL and ROW 1 or more; at
# XLO and YLO the cell lies before them, at XHI and YHI not). Each probe
# answers a column and a row, so the two searches share their probes; a probe
# in row 0 says nothing of the column (its lines are all empty) and moves only
# the y search. A search that is done probes at its HI, in the cell's column
# or row: so once the y search is done the x search always moves on; a probe
# that moves neither fails.
first_xy_of_cell() {
  local win=$1 col=$2 row=$3 xlo=$4 xhi=$5 ylo=$6 yhi=$7 mx my c r moved
  while [ $((xhi - xlo)) -gt 1 ] || [ $((yhi - ylo)) -gt 1 ]; do
    mx=$(((xlo + xhi) / 2)) my=$(((ylo + yhi) / 2))
    [ $((xhi - xlo)) -gt 1 ] || mx=$xhi
    [ $((yhi - ylo)) -gt 1 ] || my=$yhi
    read -r c r <<<"$(probe_cell "$win" "$mx" "$my")"
    [ -n "$r" ] || return 1
    moved=
    if [ $((yhi - ylo)) -gt 1 ]; then
      if [ "$r" -ge "$row" ]; then yhi=$my; else ylo=$my; fi
      moved=1
    fi
    if [ $((xhi - xlo)) -gt 1 ] && [ "$r" -ge 1 ]; then
      if [ "$c" -ge "$col" ]; then xhi=$mx; else xlo=$mx; fi
      moved=1
    fi
    [ -n "$moved" ] || return 1
  done
  echo "$xhi $yhi"
}

# cell_bounds WIN COL ROW XHI YHI: prints "X1 Y1 X2 Y2", where cell (COL, ROW)
# begins and where cell (COL + 1, ROW + 1) begins, searched from the client
# area's top-left corner to the point XHI YHI, which lies in that second cell
# or beyond.
cell_bounds() {
  local win=$1 col=$2 row=$3 xhi=$4 yhi=$5 ox oy x1 y1 x2 y2
  read -r ox oy <<<"$(window_origin "$win")"
  read -r x1 y1 <<<"$(first_xy_of_cell "$win" "$col" "$row" "$ox" "$xhi" "$oy" "$yhi")"
  [ -n "$y1" ] || return 1
  read -r x2 y2 <<<"$(first_xy_of_cell "$win" $((col + 1)) $((row + 1)) "$x1" "$xhi" "$y1" "$yhi")"
  [ -n "$y2" ] || return 1
  echo "$x1 $y1 $x2 $y2"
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
  read -r a2 b2 a3 b3 <<<"$(cell_bounds "$win" 2 2 "$x" "$y")"
  [ -n "$b3" ] || return 1
  TEXT_X2=$a2 TEXT_Y2=$b2 TEXT_W=$((a3 - a2)) TEXT_H=$((b3 - b2))
  [ -n "${E2E_TRACE:-}" ] && echo "text cells from $a2 $b2, $TEXT_W x $TEXT_H" >&2
  return 0
}

# cell_point WIN COL ROW: prints "X Y", the middle of cell (COL, ROW) (both 1
# or more) by the last measure_text_cells, checked by a probe. Where the check
# fails (cells of more than one size) the cell's bounds are searched across
# the client area.
cell_point() {
  local win=$1 col=$2 row=$3 x y ox oy w h x1 y1 x2 y2
  x=$((TEXT_X2 + (col - 2) * TEXT_W + TEXT_W / 2))
  y=$((TEXT_Y2 + (row - 2) * TEXT_H + TEXT_H / 2))
  if [ "$(probe_cell "$win" "$x" "$y")" != "$col $row" ]; then
    [ -n "${E2E_TRACE:-}" ] && echo "cell ($col, $row) not at $x $y: searching" >&2
    read -r ox oy <<<"$(window_origin "$win")"
    read -r w h <<<"$(window_size "$win")"
    read -r x1 y1 x2 y2 <<<"$(cell_bounds "$win" "$col" "$row" $((ox + w - 40)) $((oy + h - 40)))"
    [ -n "$y2" ] || return 1
    x=$(((x1 + x2) / 2)) y=$(((y1 + y2) / 2))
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

# drag_copy WIN X1 Y1 X2 Y2: drag selects the block, Ctrl+C copies it;
# waits until the clipboard holds the copy.
drag_copy() {
  clip_set "$CLIP_MARK"
  drag "$@"
  send_keys "$1" ctrl+c
  clip_wait_change "$CLIP_MARK"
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

# paste_and_answer WIN ANSWER [KEYS...]: KEYS (to move the current cell) and
# Ctrl+V in the window, then ANSWER (Return, Escape) in the Confirm box the
# paste asks; waits until the box has closed.
paste_and_answer() {
  local win=$1 answer=$2 before box
  shift 2
  before=$(visible_window_count)
  send_keys "$win" "$@" ctrl+v
  wait_for_window_count $((before + 1))
  box=$(wait_for_window "Confirm") || exit 1
  activate_window "$box"
  xdotool key "$answer"
  wait_for_window_count "$before"
}
