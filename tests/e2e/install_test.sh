# The installed program: `cmake --install` into a fresh prefix puts the
# executable, a valid desktop entry that takes one file of the text types, the
# icon in two sizes, valid AppStream metadata naming the same types in
# their places, and the manual page, copyright file and changelog; the program started as the desktop entry says shows its
# window and ends cleanly, and a file opened with the entry (gio launch, as a
# file manager does) loads.
set -uo pipefail
source "$E2E_LIB"

[ -n "${STRANDEL_BUILD:-}" ] || fail "STRANDEL_BUILD (the build folder to install from) is not set"
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps --test installs it)"
done

prefix=$E2E_TMP/prefix
cmake --install "$STRANDEL_BUILD" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

entry=$prefix/share/applications/org.strandel.Strandel.desktop
metainfo=$prefix/share/metainfo/org.strandel.Strandel.metainfo.xml
for file in "$prefix/bin/strandel" "$entry" "$metainfo" "$prefix/share/man/man1/strandel.1.gz" \
  "$prefix/share/doc/strandel/copyright" "$prefix/share/doc/strandel/changelog.gz"; do
  [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ -x "$prefix/bin/strandel" ] || fail "bin/strandel is not executable"
# man finds the page where it looks for the prefix's pages.
page=$(MANPATH=$prefix/share/man man -w strandel 2>&1) || fail "man -w strandel: $page"
[ "$page" = "$prefix/share/man/man1/strandel.1.gz" ] || fail "man finds $page"

out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"

# entry_value KEY: the value of KEY in the [Desktop Entry] group.
entry_value() {
  sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$entry"
}
[ "$(entry_value Name)" = Strandel ] || fail "the entry's name is \"$(entry_value Name)\""
[ -n "$(entry_value Comment)" ] || fail "the entry has no comment"
for category in Utility TextTools; do
  case ";$(entry_value Categories);" in
    *";$category;"*) ;;
    *) fail "the entry's categories \"$(entry_value Categories)\" lack $category" ;;
  esac
done
# One file at a time, as a path, and the text types a user cuts columns from.
exec_line=$(entry_value Exec)
[ "$exec_line" = "strandel %f" ] || fail "the entry's command is \"$exec_line\", not \"strandel %f\""
text_types="text/plain text/csv text/x-log text/tab-separated-values"
for type in $text_types; do
  case ";$(entry_value MimeType);" in
    *";$type;"*) ;;
    *) fail "the entry's MimeType \"$(entry_value MimeType)\" lacks $type" ;;
  esac
  grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metadata provides no $type"
done

# The icon the entry names, as PNG files of the theme every desktop falls back
# on: 32x32, and a larger size of the same picture.
icon=$(entry_value Icon)
# png_size FILE: prints "WIDTH HEIGHT" from the PNG header, or nothing.
png_size() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
  od -An -j16 -N8 -tu1 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'
}
for size in 32 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no ${size}x${size} icon \"$icon\" installed"
  [ "$(png_size "$png")" = "$size $size" ] || fail "${png#"$prefix"/} is not a ${size}x${size} PNG"
done

# Started as a launcher does: the entry's command, found on the PATH, with
# no file.
command=$(PATH=$prefix/bin command -v "${exec_line%% *}") || fail "Exec=$exec_line is not in $prefix/bin"
STRANDEL=$command
strandel_start
win=$(wait_for_window "Strandel Program")
assert_responsive "$win"
close_window "$win"
wait_for_exit
status=$?
[ $status -eq 0 ] || fail "the installed program ended with status $status"

# Opened with the program as a file manager does: gio launches the entry with
# the file, and the window shows it.
source "$(dirname "$E2E_LIB")/cliplib.sh"
command -v gio >/dev/null 2>&1 || fail "gio is missing (scripts/install-deps --test installs it)"
opened="$E2E_TMP/opened with gio.log"
printf 'ab\r\ncde\n' >"$opened"
PATH=$prefix/bin:$PATH gio launch "$entry" "$opened" >"$STRANDEL_LOG" 2>&1 ||
  fail "gio launch failed: $(cat "$STRANDEL_LOG")"
deadline=$((SECONDS + E2E_TIMEOUT))
until STRANDEL_PID=$(pgrep -n -f -- "$opened"); do
  [ $SECONDS -lt $deadline ] || fail "gio launched no program with the file"
  sleep 0.1
done
[ "$(readlink "/proc/$STRANDEL_PID/exe")" = "$prefix/bin/strandel" ] ||
  fail "gio started $(readlink "/proc/$STRANDEL_PID/exe"), not the installed program"
win=$(wait_for_window "Strandel Program")
clip_set "$CLIP_MARK"
send_keys "$win" ctrl+Home Right Down shift+Right shift+Down ctrl+c
clip_wait_change "$CLIP_MARK"
clip_get "$CELLS_TYPE" | cmp -s - <(printf 'ab\r\ncd\r\n') ||
  fail "the file opened with the entry shows $(clip_get "$CELLS_TYPE" | od -c | head -2)"
close_window "$win"
# Not our child: wait until it has gone.
deadline=$((SECONDS + E2E_TIMEOUT))
while kill -0 "$STRANDEL_PID" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the program opened by gio did not end"
  sleep 0.1
done
echo "PASS: installed into $prefix; entry and metadata valid; the installed program ran and ended with 0; a file opened with its entry loads"
