# Read File in the real program on a real X server: Alt+R opens the
# open-file dialog, the typed path and Enter load a fixture (checked by
# copying a block of it to the clipboard with the keys), and a path that
# does not exist gives the "File Loading Error" box, after which the
# program goes on.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"

fixture=$(cd "$(dirname "$0")/../fixtures/read" && pwd)/sample.txt

# copy_block WIN KEYS...: the keys that select a block from the grid's
# start, then Ctrl+C; waits until the clipboard has changed.
copy_block() {
  local win=$1
  shift
  clip_set "before"
  send_keys "$win" ctrl+Home "$@" ctrl+c
  clip_wait_change "before"
}

strandel_start
win=$(wait_for_window "Strandel Program")

# --- A fixture loads ------------------------------------------------------
# sample.txt: "ab" CR LF, "cde" LF, ...: cells (1, 1) to (2, 2) hold a b / c d.
load_file "$win" "$fixture"
copy_block "$win" Right Down shift+Right shift+Down
clip_get | cmp - <(printf 'ab\ncd\n') ||
  fail "the loaded block reads \"$(clip_get | od -c | head -3)\""

# --- Names without an extension ------------------------------------------
# LICENSE exists and opens as typed; "notes" is no file, so notes.txt opens.
# Each is checked by the first two cells of its first line.
printf 'GPL\n' >"$E2E_TMP/LICENSE"
printf 'no\n' >"$E2E_TMP/notes.txt"
for typed in LICENSE notes; do
  want=$([ $typed = LICENSE ] && echo GP || echo no)
  load_file "$win" "$E2E_TMP/$typed"
  copy_block "$win" Right Down shift+Right
  clip_get | cmp -s - <(printf '%s\n' "$want") ||
    fail "typing $typed loaded \"$(clip_get | od -c | head -2)\", expected $want"
done

# --- A path that does not exist ------------------------------------------
missing=$E2E_TMP/no-such-file.txt
open_read_file "$win"
type_file_name "$missing"
answer_box "File Loading Error" Return
assert_responsive "$win"

close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: a fixture, LICENSE and notes (as notes.txt) loaded through the dialog; a missing file gave the load-error box"
