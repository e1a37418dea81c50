# The UTF-8 script in the real program on a real X server, the clipboard
# read and set by xclip: under LC_ALL=C.UTF-8 the grid starts in it, and a
# block of a file with é, ß, Greek, Cyrillic, CJK and a Windows-1252 byte
# copies as that text; a block that cuts a character gives U+FFFD for it and
# its other rows whole; a byte order mark is kept. Under LC_ALL=C the same
# block copies as Western text, also where its bytes form UTF-8, and pastes
# back as the same bytes. With Greek chosen, a paste of Greek UTF-8 text goes in as
# Greek bytes and copies back as the same text.
set -uo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/cliplib.sh"

# Rows 1 to 5 from column 1: "café ß", "Καλη", "Жук", "中文", and "naïve"
# with ï as the Windows-1252 byte 0xEF.
printf 'caf\xc3\xa9 \xc3\x9f\n\xce\x9a\xce\xb1\xce\xbb\xce\xb7\n\xd0\x96\xd1\x83\xd0\xba\n' \
  >"$E2E_TMP/mixed.txt"
printf '\xe4\xb8\xad\xe6\x96\x87\nna\xefve\n' >>"$E2E_TMP/mixed.txt"

# copy_block WIN COL1 ROW1 COL2 ROW2: selects the block with the keys and
# copies it.
copy_block() {
  local win=$1 keys=(ctrl+Home) i
  for ((i = 0; i < $2; i++)); do keys+=(Right); done
  for ((i = 0; i < $3; i++)); do keys+=(Down); done
  for ((i = $2; i < $4; i++)); do keys+=(shift+Right); done
  for ((i = $3; i < $5; i++)); do keys+=(shift+Down); done
  clip_set "before"
  send_keys "$win" "${keys[@]}" ctrl+c
  clip_wait_change "before"
}

# expected_bytes COL1 COL2 ROW1 ROW2: the file's bytes of that block, each
# line + CR LF, as our own type holds them (the plain text ends lines with LF).
expected_bytes() {
  sed -n "$3,$4p" "$E2E_TMP/mixed.txt" | LC_ALL=C cut -b "$1-$2" | sed 's/$/\r/'
}

# --- UTF-8, the default where the locale's character set is UTF-8 ---------
export LC_ALL=C.UTF-8
strandel_start
win=$(wait_for_window "Strandel Program")
load_file "$win" "$E2E_TMP/mixed.txt"

copy_block "$win" 1 1 8 5
clip_get "$CELLS_TYPE" | cmp - <(expected_bytes 1 8 1 5) || fail "our type: $(clip_get "$CELLS_TYPE" | od -An -tx1)"
printf 'caf\xc3\xa9 \xc3\x9f\n\xce\x9a\xce\xb1\xce\xbb\xce\xb7\n\xd0\x96\xd1\x83\xd0\xba\n\xe4\xb8\xad\xe6\x96\x87\nna\xc3\xafve\n' \
  >"$E2E_TMP/expected"
clip_get UTF8_STRING | cmp - "$E2E_TMP/expected" ||
  fail "the UTF-8 block copied as: $(clip_get UTF8_STRING | od -An -tx1)"

# Columns 1 to 4 of rows 2 to 4 cut 文 (columns 4 to 6 of row 4): one U+FFFD
# for it; Κα and Жу whole.
copy_block "$win" 1 2 4 4
printf '\xce\x9a\xce\xb1\n\xd0\x96\xd1\x83\n\xe4\xb8\xad\xef\xbf\xbd\n' >"$E2E_TMP/expected"
clip_get UTF8_STRING | cmp - "$E2E_TMP/expected" ||
  fail "the cut block copied as: $(clip_get UTF8_STRING | od -An -tx1)"
clip_get "$CELLS_TYPE" | cmp - <(expected_bytes 1 4 2 4) || fail "our type of the cut block"
# Selecting the block offered the same text as the PRIMARY selection.
xclip -selection primary -o -t UTF8_STRING | cmp - "$E2E_TMP/expected" ||
  fail "the cut block's PRIMARY selection: $(xclip -selection primary -o -t UTF8_STRING | od -An -tx1)"

# A byte order mark is a character of the text, also where it begins it.
printf '\xef\xbb\xbfhi\n' >"$E2E_TMP/bom.txt"
load_file "$win" "$E2E_TMP/bom.txt"
copy_block "$win" 1 1 5 1
clip_get UTF8_STRING | cmp - <(printf '\xef\xbb\xbfhi\n') ||
  fail "the block of a BOM copied as: $(clip_get UTF8_STRING | od -An -tx1)"
close_window "$win"
wait_for_exit || fail "exit status $?"

# --- Western under LC_ALL=C, as before there was a UTF-8 script -----------
export LC_ALL=C
strandel_start
win=$(wait_for_window "Strandel Program")
load_file "$win" "$E2E_TMP/mixed.txt"
copy_block "$win" 1 1 8 5
expected_bytes 1 8 1 5 | iconv -f WINDOWS-1252 -t UTF-8 | sed 's/\r$//' >"$E2E_TMP/expected"
clip_get UTF8_STRING | cmp - "$E2E_TMP/expected" ||
  fail "under LC_ALL=C the block copied as: $(clip_get UTF8_STRING | od -An -tx1)"
# Row 1 alone is valid UTF-8 too: still the Windows-1252 characters the grid
# shows ("cafÃ© ÃŸ"), so that the text pastes back as the same eight bytes
# (here at cell (1, 6), the spare row), not as six.
copy_block "$win" 1 1 8 1
expected_bytes 1 8 1 1 | iconv -f WINDOWS-1252 -t UTF-8 | sed 's/\r$//' >"$E2E_TMP/expected"
clip_get UTF8_STRING | cmp - "$E2E_TMP/expected" ||
  fail "under LC_ALL=C row 1 copied as: $(clip_get UTF8_STRING | od -An -tx1)"
clip_set "$(cat "$E2E_TMP/expected")"
before=$(visible_window_count)
send_keys "$win" ctrl+Home Right Down Down Down Down Down Down ctrl+v
wait_for_window_count $((before + 1))
box=$(wait_for_window "Confirm")
activate_window "$box"
xdotool key Return
wait_for_window_count "$before"
copy_block "$win" 1 6 8 6
clip_get "$CELLS_TYPE" | cmp - <(expected_bytes 1 8 1 1) ||
  fail "row 1's text pasted back as $(clip_get "$CELLS_TYPE" | od -An -tx1)"

# --- Greek: a paste of Greek text round-trips ----------------------------
choose_script "$win" Greek
greek=$'\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1'  # Καλημέρα
clip_set "$greek"
before=$(visible_window_count)
send_keys "$win" ctrl+Home Right Down Down Down Down Down Down ctrl+v
wait_for_window_count $((before + 1))
box=$(wait_for_window "Confirm")
activate_window "$box"
xdotool key Return
wait_for_window_count "$before"
copy_block "$win" 1 7 8 7
clip_get "$CELLS_TYPE" | cmp - <(printf '\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1\r\n') ||
  fail "the Greek paste holds the bytes $(clip_get "$CELLS_TYPE" | od -An -tx1)"
clip_get UTF8_STRING | cmp - <(printf '%s\n' "$greek") ||
  fail "the Greek paste copied back as $(clip_get UTF8_STRING | od -An -tx1)"
close_window "$win"
wait_for_exit || fail "exit status $?"
echo "PASS: UTF-8 text copies as characters, cut ones as U+FFFD; Western under LC_ALL=C; Greek round-trips"
