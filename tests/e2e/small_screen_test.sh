# On a screen smaller than the stored window (640 x 480) the main window is
# moved and shrunk to lie wholly on it, frame included; it still answers.
# e2e-screen: 640x480x24
set -uo pipefail
source "$E2E_LIB"

strandel_start
win=$(wait_for_window "Strandel Program")
# The window manager may move the window a moment after mapping it: wait
# until it lies on the screen.
on_screen() {
  read -r x y w h <<<"$(outer_geometry "$win")"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 640 ] && [ $((y + h)) -le 480 ]
}
deadline=$((SECONDS + 5))
until on_screen || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
on_screen || fail "outer geometry $(outer_geometry "$win") reaches beyond the 640x480 screen"
got=$(outer_geometry "$win")
assert_responsive "$win"
close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: on a 640x480 screen the window stands at $got"
