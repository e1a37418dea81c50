# The command line of the real program: `strandel FILE` loads FILE once the
# window is shown (read back through the clipboard), a relative name is taken
# from the current folder with no extension added, Qt's own options still
# work, a FILE that cannot be read (missing, a folder, a FIFO) gives the
# load-error box and the program goes on, "--" ends the options (Qt's too),
# and more than one file or an unknown option prints one usage line and exits
# with 2 before any window opens; --help and --version print and exit with 0.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/cliplib.sh"

fixture=$(cd "$(dirname "$0")/../fixtures/read" && pwd)/sample.txt

# top_left_block WIN: cells (1, 1) to (2, 2) as copied with the keys, in our
# own type (lines ended by CR LF).
top_left_block() {
  clip_set "$CLIP_MARK"
  send_keys "$1" ctrl+Home Right Down shift+Right shift+Down ctrl+c
  clip_wait_change "$CLIP_MARK"
  clip_get "$CELLS_TYPE"
}

# close_and_check_exit WIN: a real close request; the program ends with 0.
close_and_check_exit() {
  close_window "$1"
  wait_for_exit
  local status=$?
  [ $status -eq 0 ] || fail "exit status $status"
}

# --- A file, by its full path; Qt's -style option beside it ----------------
for args in "$fixture" "-style fusion $fixture"; do
  # shellcheck disable=SC2086  # the words of $args are the arguments
  strandel_start $args
  win=$(wait_for_window "Strandel Program")
  top_left_block "$win" | cmp -s - <(printf 'ab\r\ncd\r\n') ||
    fail "strandel $args shows $(top_left_block "$win" | od -c | head -2)"
  close_and_check_exit "$win"
done

# --- "--" ends the options, Qt's too: names that look like Qt's options ----
# are files, and Qt does not see them (-name would set the window's instance
# name in WM_CLASS, -reverse lay the window out right to left).
mkdir "$E2E_TMP/dashes"
for name in -reverse -name; do
  printf 'ab\ncd\n' >"$E2E_TMP/dashes/$name"
done
strandel_start
win=$(wait_for_window "Strandel Program")
wm_class=$(xprop -id "$win" WM_CLASS)
close_and_check_exit "$win"
for name in -reverse -name; do
  (cd "$E2E_TMP/dashes" && exec "$STRANDEL" -- "$name") >"$STRANDEL_LOG" 2>&1 &
  STRANDEL_PID=$!
  win=$(wait_for_window "Strandel Program")
  top_left_block "$win" | cmp -s - <(printf 'ab\r\ncd\r\n') ||
    fail "strandel -- $name shows $(top_left_block "$win" | od -c | head -2)"
  [ "$(xprop -id "$win" WM_CLASS)" = "$wm_class" ] ||
    fail "strandel -- $name: $(xprop -id "$win" WM_CLASS), not $wm_class"
  close_and_check_exit "$win"
done

# --- A relative name: no ".txt" is added -----------------------------------
mkdir "$E2E_TMP/here"
printf 'xy\nzw\n' >"$E2E_TMP/here/notes"
printf 'QQ\nQQ\n' >"$E2E_TMP/here/notes.txt"
(cd "$E2E_TMP/here" && exec "$STRANDEL" notes) >"$STRANDEL_LOG" 2>&1 &
STRANDEL_PID=$!
win=$(wait_for_window "Strandel Program")
top_left_block "$win" | cmp -s - <(printf 'xy\r\nzw\r\n') ||
  fail "strandel notes shows $(top_left_block "$win" | od -c | head -2)"
close_and_check_exit "$win"

# --- Files that cannot be read: the box, then the program goes on ----------
mkfifo "$E2E_TMP/fifo"
for file in "$E2E_TMP/no-such-file" "$E2E_TMP/here" "$E2E_TMP/fifo"; do
  strandel_start "$file"
  answer_box "File Loading Error" Return
  win=$(wait_for_window "Strandel Program")
  assert_responsive "$win"
  # The grid is the empty start grid: the block copies as two empty lines.
  top_left_block "$win" | cmp -s - <(printf '\r\n\r\n') ||
    fail "after $file the grid shows $(top_left_block "$win" | od -c | head -2)"
  close_and_check_exit "$win"
done

# --- Usage errors: one line on standard error, status 2, no window; with no
# display too, before Qt looks for one ----------------------------------------
for display in "$DISPLAY" none; do
  for args in "$fixture $fixture" "--bogus" "-x $fixture" "-style fusion a b" "-- -name $fixture"; do
    # shellcheck disable=SC2086
    if [ "$display" = none ]; then
      env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$STRANDEL" $args
    else
      "$STRANDEL" $args
    fi >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
    pid=$!
    wait_for_exit "$pid"
    status=$?
    where="strandel $args (DISPLAY=$display)"
    [ $status -eq 2 ] || fail "$where: exit status $status, not 2: $(cat "$E2E_TMP/err")"
    [ ! -s "$E2E_TMP/out" ] || fail "$where wrote to standard output: $(cat "$E2E_TMP/out")"
    usage=$(grep -c "usage: strandel \[--help\] \[--version\] \[FILE\]" "$E2E_TMP/err")
    [ "$usage" -eq 1 ] || fail "$where: no usage line: $(cat "$E2E_TMP/err")"
    [ "$(grep -vc QStandardPaths "$E2E_TMP/err")" -eq 1 ] ||
      fail "$where: more than one line: $(cat "$E2E_TMP/err")"
  done
done

# --- --help and --version: standard output, status 0, also with no display
for option in --help -h --version; do
  out=$(env -u DISPLAY "$STRANDEL" "$option" 2>"$E2E_TMP/err") ||
    fail "strandel $option: exit status $?"
  [ ! -s "$E2E_TMP/err" ] || fail "strandel $option wrote to standard error: $(cat "$E2E_TMP/err")"
  case "$option:$out" in
    --help:"usage: strandel [--help] [--version] [FILE]"*) ;;
    -h:"usage: strandel [--help] [--version] [FILE]"*) ;;
    --version:"strandel "[0-9]*) ;;
    *) fail "strandel $option printed: $out" ;;
  esac
done
echo "PASS: a file argument loads (full path, relative, beside -style, after --); missing, folder and FIFO give the box; usage errors exit 2, with no display too; --help, -h and --version exit 0"
