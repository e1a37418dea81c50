# The installed program: `cmake --install` into a fresh prefix puts the
# executable, a valid desktop entry, the icon in two sizes and valid AppStream
# metadata in their places, and the program started as the desktop entry
# says shows its window and ends cleanly.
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
for file in "$prefix/bin/strandel" "$entry" "$metainfo"; do
  [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ -x "$prefix/bin/strandel" ] || fail "bin/strandel is not executable"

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
exec_line=$(entry_value Exec)
case "$exec_line" in
  *%*) fail "the entry passes files to a program that takes none: Exec=$exec_line" ;;
esac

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

# Started as a launcher does: the entry's command, found on the PATH.
command=$(PATH=$prefix/bin command -v "${exec_line%% *}") || fail "Exec=$exec_line is not in $prefix/bin"
STRANDEL=$command
strandel_start
win=$(wait_for_window "Strandel Program")
assert_responsive "$win"
close_window "$win"
wait_for_exit
status=$?
[ $status -eq 0 ] || fail "the installed program ended with status $status"
echo "PASS: installed into $prefix; entry and metadata valid; the installed program ran and ended with 0"
