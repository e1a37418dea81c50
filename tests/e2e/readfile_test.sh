# Read File in the real program on a real X server: Alt+R opens the
# open-file dialog, the typed path and Enter load a fixture (checked by
# copying a block of it to the clipboard with the keys), and a path that
# does not exist gives the "File Loading Error" box, after which the
# program goes on.
set -uo pipefail
source "$E2E_LIB"

command -v xclip >/dev/null 2>&1 || fail "xclip is missing (scripts/install-deps --test installs it)"
fixture=$(cd "$(dirname "$0")/../fixtures/read" && pwd)/sample.txt

# choose_file WIN PATH: Alt+R, the path typed into the dialog, Enter. Sets
# BEFORE to the number of windows before the dialog opened.
BEFORE=0
choose_file() {
  local win=$1 path=$2 before
  before=$(visible_window_count)
  BEFORE=$before
  send_keys "$win" alt+r
  wait_for_window_count $((before + 1))
  wait_for_active_dialog "$win" >/dev/null
  type_file_name "$path"
}

strandel_start
win=$(wait_for_window "Strandel Program")

# --- A fixture loads ------------------------------------------------------
# sample.txt: "ab" CR LF, "cde" LF, ...: cells (1, 1) to (2, 2) hold a b / c d.
choose_file "$win" "$fixture"
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(visible_window_count)" -le "$BEFORE" ]; do
  [ $SECONDS -lt $deadline ] || fail "the dialog did not close after Enter"
  sleep 0.1
done
printf 'before' | xclip -i -selection clipboard
send_keys "$win" ctrl+Home Right Down shift+Right shift+Down ctrl+c
deadline=$((SECONDS + E2E_TIMEOUT))
while [ "$(xclip -o -selection clipboard 2>/dev/null)" = "before" ]; do
  [ $SECONDS -lt $deadline ] || fail "Ctrl+C after the load did not change the clipboard"
  sleep 0.05
done
xclip -o -selection clipboard | cmp - <(printf 'ab\ncd\n') ||
  fail "the loaded block reads \"$(xclip -o -selection clipboard | od -c | head -3)\""

# --- Names without an extension ------------------------------------------
# LICENSE exists and opens as typed; "notes" is no file, so notes.txt opens.
# Each is checked by the first two cells of its first line.
printf 'GPL\n' >"$E2E_TMP/LICENSE"
printf 'no\n' >"$E2E_TMP/notes.txt"
for typed in LICENSE notes; do
  want=$([ $typed = LICENSE ] && echo GP || echo no)
  choose_file "$win" "$E2E_TMP/$typed"
  deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(visible_window_count)" -le "$BEFORE" ]; do
    [ $SECONDS -lt $deadline ] || fail "the dialog did not close after typing $typed"
    sleep 0.1
  done
  printf 'before' | xclip -i -selection clipboard
  send_keys "$win" ctrl+Home Right Down shift+Right ctrl+c
  deadline=$((SECONDS + E2E_TIMEOUT))
  while [ "$(xclip -o -selection clipboard 2>/dev/null)" = "before" ]; do
    [ $SECONDS -lt $deadline ] || fail "typing $typed loaded nothing (Ctrl+C copied nothing)"
    sleep 0.05
  done
  xclip -o -selection clipboard | cmp -s - <(printf '%s\n' "$want") ||
    fail "typing $typed loaded \"$(xclip -o -selection clipboard | od -c | head -2)\", expected $want"
done

# --- A path that does not exist ------------------------------------------
missing=$E2E_TMP/no-such-file.txt
choose_file "$win" "$missing"
box=$(wait_for_window "File Loading Error")
activate_window "$box"
xdotool key Return
wait_for_no_window "File Loading Error"
assert_responsive "$win"

close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: a fixture, LICENSE and notes (as notes.txt) loaded through the dialog; a missing file gave the load-error box"
