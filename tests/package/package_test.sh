#!/usr/bin/env bash
# Usage: tests/package/package_test.sh BUILD VERSION SOURCE
#
# The Debian package of the build folder BUILD, made by CPack as
# `make package` makes it: lintian, in its default profile, reports no error
# and no warning; the package holds a copyright file in Debian's
# machine-readable form with the project's license text, a changelog that
# dpkg reads with an entry for each version of CHANGELOG.md, and a manual page
# that man formats without a warning and that names every option of --help;
# and the package, its changelog, manual page, AppStream metadata and the
# program's --version all give the project's VERSION.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 BUILD VERSION SOURCE" >&2; exit 2; }
build=$1
version=$2
source=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in cpack lintian dpkg-deb dpkg-parsechangelog man; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps --test installs it)"
done
/usr/bin/python3 -c "import debian.copyright" 2>/dev/null ||
  fail "python3-debian is missing (scripts/install-deps --test installs it)"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/strandel-package-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$tmp/cpack.log")"
debs=("$tmp"/cpack/strandel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: $(ls "$tmp/cpack")"
deb=${debs[0]}

# --- lintian, the default profile: no error, no warning (its notice about
# running as root is no finding)
status=0
lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 || status=$?
findings=$(grep -v '^running with root privileges is not recommended!$' "$tmp/lintian.log" || true)
[ $status -eq 0 ] && [ -z "$findings" ] || fail "lintian (status $status): $findings"

root=$tmp/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/strandel
for file in usr/bin/strandel usr/share/doc/strandel/copyright usr/share/doc/strandel/changelog.gz \
  usr/share/man/man1/strandel.1.gz; do
  [ -f "$root/$file" ] || fail "the package lacks $file"
done

# --- one version everywhere
deb_version=$(dpkg-deb -f "$deb" Version)
[ "$deb_version" = "$version" ] || fail "the package's version is $deb_version, not $version"
program_version=$("$root/usr/bin/strandel" --version) || fail "strandel --version failed"
[ "$program_version" = "strandel $version" ] || fail "strandel --version prints \"$program_version\""
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
  "$root/usr/share/metainfo/org.strandel.Strandel.metainfo.xml" | head -1)
[ "$release" = "$version" ] || fail "the AppStream metadata's newest release is \"$release\", not $version"

# --- the changelog: dpkg reads every entry without a warning, the newest is
# the package's version, signed by its maintainer, and each version of
# CHANGELOG.md has its entry
zcat "$doc/changelog.gz" >"$tmp/changelog"
dpkg-parsechangelog -l "$tmp/changelog" --all >/dev/null 2>"$tmp/parse.err" ||
  fail "dpkg-parsechangelog: $(cat "$tmp/parse.err")"
[ ! -s "$tmp/parse.err" ] || fail "dpkg-parsechangelog: $(cat "$tmp/parse.err")"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's newest entry is $(dpkg-parsechangelog -l "$tmp/changelog" -S Version), not $version"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Maintainer)" = "$(dpkg-deb -f "$deb" Maintainer)" ] ||
  fail "the changelog is signed by $(dpkg-parsechangelog -l "$tmp/changelog" -S Maintainer), the package's maintainer is $(dpkg-deb -f "$deb" Maintainer)"
expected=$(sed -n 's/^## \[\([0-9][0-9.]*\)\] - [0-9-]*$/\1/p' "$source/CHANGELOG.md")
entries=$(dpkg-parsechangelog -l "$tmp/changelog" --all --format rfc822 | sed -n 's/^Version: //p')
[ "$entries" = "$expected" ] || fail "the changelog's versions are $(echo $entries), CHANGELOG.md's $(echo $expected)"

# --- the copyright file: machine-readable (strictly), every license named has
# its text, and the text of Expat is that of LICENSE
/usr/bin/python3 - "$doc/copyright" "$source/LICENSE" <<'PY' || fail "the copyright file does not hold"
import sys
from debian import copyright

with open(sys.argv[1]) as f:
    c = copyright.Copyright(f, strict=True)
texts = {p.license.synopsis: p.license.text for p in c.all_license_paragraphs()}
for files in c.all_files_paragraphs():
    name = files.license.synopsis
    if not files.license.text and not texts.get(name):
        sys.exit(f"no text for the license {name} of {' '.join(files.files)}")
if c.find_files_paragraph("app/main.cpp").license.synopsis != "Expat":
    sys.exit("the sources are not under Expat")
license_text = open(sys.argv[2]).read()
expat = texts["Expat"]
start = license_text.index("Permission is hereby granted")
if " ".join(license_text[start:].split()) != " ".join(expat.split()):
    sys.exit("the Expat text differs from LICENSE")
PY

# --- the manual page: no warning from man (as lintian runs it), the sections
# a reader looks for, the version, and every option --help lists
page=$root/usr/share/man/man1/strandel.1.gz
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$tmp/man.err" ||
  fail "man failed: $(cat "$tmp/man.err")"
[ ! -s "$tmp/man.err" ] || fail "man warns: $(cat "$tmp/man.err")"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | col -b >"$tmp/page.txt"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILE CLIPBOARD ENVIRONMENT "EXIT STATUS" FILES "SEE ALSO"; do
  grep -qx "$section" "$tmp/page.txt" || fail "the manual page has no section $section"
done
grep -qE "^strandel $version[[:space:]]" "$tmp/page.txt" || fail "the manual page's footer does not name version $version"
options=$("$root/usr/bin/strandel" --help | grep -oE '(^|[ [,])--?[a-z][a-z-]*' | tr -d ' [,' | sort -u)
[ -n "$options" ] || fail "strandel --help lists no option"
for option in $options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" "$tmp/page.txt" || fail "the manual page does not name $option"
done

echo "PASS: $(basename "$deb"): lintian clean; copyright, changelog and manual page hold; version $version everywhere"
