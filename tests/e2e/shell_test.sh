# The real program on a real X server: it starts, shows its window titled
# "Strandel Program" at the stored place and outer size, answers input, and
# ends with exit code 0 when the window is asked to close.
set -uo pipefail
source "$E2E_LIB"

strandel_start
win=$(wait_for_window "Strandel Program")

# The stored outer rectangle, frame included. The window manager may move or
# resize the window a moment after mapping it: wait for it to settle.
want="243 141 696 480"
deadline=$((SECONDS + 5))
until [ "$(outer_geometry "$win")" = "$want" ] || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
got=$(outer_geometry "$win")
[ "$got" = "$want" ] || fail "outer geometry is \"$got\", expected \"$want\""

assert_responsive "$win"

close_window "$win"
wait_for_exit
status=$?
[ $status -eq 0 ] || fail "exit status $status after closing, expected 0"
echo "PASS: started, window \"Strandel Program\" at $got, closed with exit code 0"
