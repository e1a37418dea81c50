# Nothing on standard error: the real program started with a file, then a
# Read File through its dialog and a copy with the keys, write nothing there
# (no warning of Qt's either: a null icon in the dialog's places list printed
# "QPixmap::scaleWidth: Pixmap is a null pixmap" once per place).
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/cliplib.sh"

fixture=$(cd "$(dirname "$0")/../fixtures/read" && pwd)/sample.txt

strandel_start "$fixture"
win=$(wait_for_window "Strandel Program")
assert_responsive "$win"
load_file "$win" "$fixture"
clip_set "$CLIP_MARK"
send_keys "$win" ctrl+Home Right Down shift+Right shift+Down ctrl+c
clip_wait_change "$CLIP_MARK"
clip_get "$CELLS_TYPE" | cmp -s - <(printf 'ab\r\ncd\r\n') || fail "the copy reads $(clip_get | od -c | head -2)"
close_window "$win"
wait_for_exit || fail "exit status $?"
[ ! -s "$STRANDEL_LOG" ] || fail "the program wrote: $(cat "$STRANDEL_LOG")"
echo "PASS: a start with a file, a Read File and a copy write nothing on standard error"
