# The real program on a real X server: it starts, shows its window titled
# "Strandel Program" at the stored place and outer size with the program's
# icon, answers input, lives through the signal a broken read lease raises
# (SIGIO, whose default action ends the process), and ends with exit code 0
# when the window is asked to close, by the close box's request and by Alt+F4.
set -uo pipefail
source "$E2E_LIB"

for how in close-request alt+F4; do
  strandel_start
  win=$(wait_for_window "Strandel Program")

  # The stored outer rectangle, frame included. The window manager may move
  # or resize the window a moment after mapping it: wait for it to settle.
  want="243 141 696 480"
  deadline=$((SECONDS + 5))
  until [ "$(outer_geometry "$win")" = "$want" ] || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
  got=$(outer_geometry "$win")
  [ "$got" = "$want" ] || fail "outer geometry is \"$got\", expected \"$want\""

  # The icon compiled into the program: a 32 by 32 picture on the window.
  icon=$(xprop -id "$win" _NET_WM_ICON 2>/dev/null | head -n 2)
  case "$icon" in
    *"Icon (32 x 32)"*) ;;
    *) fail "the window has no 32x32 icon: ${icon:-none}" ;;
  esac

  assert_responsive "$win"
  kill -IO "$STRANDEL_PID"
  assert_responsive "$win"

  case "$how" in
    close-request) close_window "$win" ;;
    alt+F4) send_keys "$win" alt+F4 ;;
  esac
  wait_for_exit
  status=$?
  [ $status -eq 0 ] || fail "exit status $status after closing by $how, expected 0"
  echo "PASS: window \"Strandel Program\" at $got, closed by $how with exit code 0"
done
