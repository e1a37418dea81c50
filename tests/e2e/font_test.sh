# The Font command in the real program: Alt+F opens the font chooser preset
# to the grid's font ("Courier New", 8 points), Escape closes it, and the
# program goes on answering input.
set -uo pipefail
source "$E2E_LIB"

command -v xclip >/dev/null 2>&1 || fail "xclip is missing (scripts/install-deps --test installs it)"

# What the focused line edit holds, read through the clipboard as a user
# would copy it: a mark goes on the clipboard first, and the copy is there
# once the mark is gone.
copy_focused_text() {
  local mark="strandel-e2e-mark-$RANDOM" deadline=$((SECONDS + E2E_TIMEOUT))
  printf '%s' "$mark" | xclip -i -selection clipboard >/dev/null 2>&1
  until [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$mark" ]; do
    [ $SECONDS -lt $deadline ] || fail "xclip did not take the clipboard"
    sleep 0.02
  done
  xdotool key --clearmodifiers ctrl+a ctrl+c
  while [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$mark" ]; do
    [ $SECONDS -lt $deadline ] || fail "Ctrl+C in the focused box did not change the clipboard"
    sleep 0.02
  done
  xclip -o -selection clipboard 2>/dev/null
}

# open_chooser WIN: the Font command; the chooser it opens gets the keys.
open_chooser() {
  local dialog
  send_keys "$1" alt+f
  dialog=$(wait_for_window "Font") || exit 1
  activate_window "$dialog"
}
# escape_chooser WIN: Escape closes the chooser, and the program still answers.
escape_chooser() {
  xdotool key --clearmodifiers Escape
  wait_for_no_window "Font"
  assert_responsive "$1"
}

strandel_start
win=$(wait_for_window "Strandel Program")
assert_responsive "$win"

open_chooser "$win"

# The face box has the focus when the chooser opens.
face=$(copy_focused_text)
[ "$face" = "Courier New" ] || fail "the face box shows \"$face\", expected \"Courier New\""
# Alt+S moves to the size box.
xdotool key --clearmodifiers alt+s
size=$(copy_focused_text)
[ "$size" = "8" ] || fail "the size box shows \"$size\", expected \"8\""

escape_chooser "$win"

# A second run opens a new chooser again.
open_chooser "$win"
escape_chooser "$win"

close_window "$win"
wait_for_exit || fail "exit status $? after closing, expected 0"
echo "PASS: the font chooser opened preset to \"$face\" $size, closed on Escape, twice; the program still answers"

# --- The script box decides how bytes are shown and copied ----------------
# A file of the bytes E1 E2 E3; Greek chosen with Alt+R and its typed name:
# Copy gives other programs the text "αβγ", our own type the bytes.
source "$(dirname "$0")/cliplib.sh"
printf '\xe1\xe2\xe3\n' >"$E2E_TMP/greek.txt"
strandel_start
win=$(wait_for_window "Strandel Program")
load_file "$win" "$E2E_TMP/greek.txt"
choose_script "$win" Greek
clip_set "before"
send_keys "$win" ctrl+Home Right Down shift+Right shift+Right ctrl+c
clip_wait_change "before"
clip_get | cmp -s - <(printf '\xce\xb1\xce\xb2\xce\xb3\n') ||
  fail "the Greek block copied as \"$(clip_get | od -An -tx1)\", expected the text αβγ"
clip_get application/x-strandel-cells | cmp -s - <(printf '\xe1\xe2\xe3\r\n') ||
  fail "our own type holds \"$(clip_get application/x-strandel-cells | od -An -tx1)\""
close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: with Greek chosen by Alt+R and its name, E1 E2 E3 copy as αβγ, our type keeps the bytes"

# On a screen of 120 pixels per inch the window scales the grid's font: the
# layout's text height of 13 becomes 17, so the grid's 8 points (6.6 at this
# setting, 7 whole) become 9, and the chooser opens at 9.
export QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=120
strandel_start
unset QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI
win=$(wait_for_window "Strandel Program")
open_chooser "$win"
xdotool key --clearmodifiers alt+s
size=$(copy_focused_text)
[ "$size" = "9" ] || fail "at 120 pixels per inch the size box shows \"$size\", expected \"9\""
escape_chooser "$win"
close_window "$win"
wait_for_exit || fail "exit status $? after closing, expected 0"
echo "PASS: at 120 pixels per inch the chooser opened at the scaled size $size"
