# The open dialog reads nothing but folder listings and the chosen file, and
# writes no settings: the real program runs under strace (every openat
# logged) while a folder's path is typed in the dialog, its listing shown,
# and one file chosen. The folder holds a FIFO (opening it would hang the
# window), an unreadable file and plain files; only the chosen one is opened,
# and no QtProject.conf appears in the temporary home's config folder.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"

command -v strace >/dev/null 2>&1 || fail "strace is missing (scripts/install-deps --test installs it)"
export HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/home/.config
mkdir -p "$XDG_CONFIG_HOME"
folder=$E2E_TMP/folder
mkdir "$folder"
printf 'chosen\n' >"$folder/chosen.txt"
printf 'other\n' >"$folder/other.txt"
printf '#!/bin/sh\n' >"$folder/run.sh"
printf 'x\n' >"$folder/Xauthority"
printf '1\n' >"$folder/daemon.pid"
mkfifo "$folder/pipe.txt"
printf 's\n' >"$folder/secret.txt"
chmod 000 "$folder/secret.txt"

trace=$E2E_TMP/trace
strace -f -qq -e trace=openat -o "$trace" "$STRANDEL" >"$STRANDEL_LOG" 2>&1 &
tracer=$!
deadline=$((SECONDS + E2E_TIMEOUT))
until STRANDEL_PID=$(pgrep -P "$tracer" | head -n 1) && [ -n "$STRANDEL_PID" ]; do
  [ $SECONDS -lt $deadline ] || fail "the program did not start under strace"
  sleep 0.1
done
win=$(wait_for_window "Strandel Program")

before=$(visible_window_count)
send_keys "$win" alt+r
wait_for_window_count $((before + 1))
wait_for_active_dialog "$win" >/dev/null
# The folder typed: the dialog lists it (the completer shows its names).
xdotool type --delay 5 "$folder/"
deadline=$((SECONDS + E2E_TIMEOUT))
until grep -q "\"$folder\".*O_DIRECTORY\|\"$folder/\".*O_DIRECTORY" "$trace"; do
  [ $SECONDS -lt $deadline ] || fail "the dialog did not list the folder"
  sleep 0.1
done
xdotool type --delay 5 "chosen.txt"
xdotool key Return
wait_for_window_count "$before"
deadline=$((SECONDS + E2E_TIMEOUT))
until grep -q "\"$folder/chosen.txt\"" "$trace"; do
  [ $SECONDS -lt $deadline ] || fail "the chosen file was not opened"
  sleep 0.1
done
assert_responsive "$win"
close_window "$win"
wait "$tracer" || fail "exit status $? under strace"

# Every open of a name in the folder, but for listings and the chosen file.
stray=$(grep -o "openat([^\"]*\"$folder/[^\"]*\", [^)]*" "$trace" |
  grep -v "O_DIRECTORY" | grep -v "\"$folder/chosen.txt\"")
[ -z "$stray" ] || fail "the dialog opened files the user did not choose:
$stray"
[ ! -e "$XDG_CONFIG_HOME/QtProject.conf" ] || fail "a settings file was written: $(ls -l "$XDG_CONFIG_HOME")"
written=$(grep "QtProject.conf" "$trace" | grep -E "O_WRONLY|O_RDWR|O_CREAT")
[ -z "$written" ] || fail "a settings file was opened for writing:
$written"
echo "PASS: the dialog opened only the listing and the chosen file, and wrote no settings"
