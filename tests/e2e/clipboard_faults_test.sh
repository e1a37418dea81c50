# Paste Selection when the clipboard misbehaves, in the real program on a
# real X server. Each fault ends in the error box, the grid keeps every cell
# and the window answers again soon after:
# - the program that holds the clipboard (xclip) is stopped and never
#   answers: paste gives up after the platform's timeout, by Ctrl+V and by
#   the menu alike, and once the owner answers again paste works as usual;
# - another program offers 20 MB of text: too large for the buffer.
# The bounds below are generous; they tell a frozen window from one that
# gave up, and measure no speed.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"

fixture=$(cd "$(dirname "$0")/../fixtures/read" && pwd)/sample.txt
title=$(app_title)
GAVE_UP_WITHIN=15

strandel_start
win=$(wait_for_window "Strandel Program")
load_file "$win" "$fixture"
grid_text "$win" >"$E2E_TMP/before"
[ -s "$E2E_TMP/before" ] || fail "the loaded grid copied as nothing"

# paste_fails HOW: a paste by HOW (ctrl+v, or alt+e p for the menu) that
# ends in the error box within the bound and asks nothing; the window then
# answers.
paste_fails() {
  send_keys "$win" "$@"
  local deadline=$((SECONDS + GAVE_UP_WITHIN)) box=
  until [ -n "$box" ]; do
    for id in $(xdotool search --all --onlyvisible --pid "$STRANDEL_PID" --name . 2>/dev/null); do
      case "$(xdotool getwindowname "$id" 2>/dev/null)" in
        "$title") box=$id ;;
        Confirm) fail "paste by $* asked to overwrite instead of failing" ;;
      esac
    done
    [ $SECONDS -lt $deadline ] || fail "paste by $* showed no error within ${GAVE_UP_WITHIN}s"
    [ -n "$box" ] || sleep 0.1
  done
  answer_box "$title" Return
  assert_responsive "$win"
}

# --- An owner that does not answer --------------------------------------
# -quiet keeps xclip in the foreground, so that its pid is known.
printf 'never pasted' | xclip -quiet -i -selection clipboard >/dev/null 2>&1 &
owner=$!
# A stopped owner would outlive the X server: it goes whatever happens.
trap 'kill -CONT "$owner" 2>/dev/null; kill "$owner" 2>/dev/null' EXIT
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(clip_get)" = "never pasted" ]; do
  [ $SECONDS -lt $deadline ] || fail "xclip did not take the clipboard"
  sleep 0.05
done
kill -STOP "$owner"
paste_fails ctrl+v
# Asked again after a timeout, the owner is asked again, and fails alike.
paste_fails alt+e p

# Going on, the owner answers the next paste, which asks as usual; No
# leaves the grid.
kill -CONT "$owner"
send_keys "$win" ctrl+v
answer_box Confirm Escape
kill "$owner" 2>/dev/null
wait "$owner" 2>/dev/null

grid_text "$win" | cmp -s - "$E2E_TMP/before" || fail "the failed pastes changed the grid"

# --- 20 MB of text -------------------------------------------------------
LC_ALL=C awk 'BEGIN { line = sprintf("%99s", ""); gsub(/ /, "t", line)
  for (i = 0; i < 200000; i++) print line }' >"$E2E_TMP/large.txt"
clip_set_file "$E2E_TMP/large.txt"
paste_fails ctrl+v
grid_text "$win" | cmp -s - "$E2E_TMP/before" || fail "the too-large paste changed the grid"

close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: a silent clipboard owner and 20 MB of clipboard text each end in the error box, the grid kept"
