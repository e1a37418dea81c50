# How long a screen reader's query takes while Read File waits for its reads
# (not part of `make test` or `make bench`: a measurement, printed, never
# asserted). Run it on the test X server:
#   tests/e2e/with-xvfb bench/atspi_during_load.sh build/debug/app/strandel
# It starts a private D-Bus session with the AT-SPI bus, mounts the FUSE file
# system of tests/e2e/stallfs.py, and times queries of the grid's table
# through pyatspi (bench/atspi_timing.py): idle, during a load whose reads
# stall (before and while its progress dialog shows), and during a load whose
# every read takes 40 ms.
set -uo pipefail
source "$E2E_LIB"
if [ -z "${STRANDEL_A11Y_SESSION:-}" ]; then
  STRANDEL_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v '^dbus-daemon\[' >&2)
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/stallfslib.sh"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/launcher.log" 2>&1 &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null; fs_stop' EXIT
until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null 2>&1; do sleep 0.1; done
fs_start
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
timing() { /usr/bin/python3 "$here/atspi_timing.py" "$STRANDEL_PID" "$1" "$2"; }

strandel_start
win=$(wait_for_window "Strandel Program")
until timing idle 1 >/dev/null 2>&1; do sleep 0.2; done
timing idle 100
close_window "$win"
wait_for_exit

strandel_start "$mnt/stalled.txt"
win=$(wait_for_window "Strandel Program")
timing "stalled, before the dialog" 20
wait_for_active_dialog "$win" >/dev/null
timing "stalled, the dialog shown" 100
close_window "$win"
wait_for_no_window "Strandel Program"
fs_stop
wait_for_exit
fs_start

strandel_start "$mnt/slow.txt"
win=$(wait_for_window "Strandel Program")
timing "40 ms reads" 100
close_window "$win"
wait_for_exit
