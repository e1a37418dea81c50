# The FUSE file system of tests/e2e/stallfs.py for the end-to-end scripts of
# slow and stalled reads, sourced after $E2E_LIB:
#   fs_start [--single-threaded]
#              mounts it on $mnt ($E2E_TMP/stallfs) and waits until it answers
#   fs_stop    ends it: its stalled reads fail at once, and the mount is
#              detached even while a file of it is still open (also on the
#              script's exit), so that fs_start can mount it again
[ -e /dev/fuse ] || fail "no /dev/fuse"
/usr/bin/python3 -c "import fusepy" 2>/dev/null || fail "fusepy is missing (scripts/install-deps --test)"
command -v fusermount3 >/dev/null || fail "fusermount3 is missing (scripts/install-deps --test)"

mnt=$E2E_TMP/stallfs
mkdir -p "$mnt"
fs_pid=
fs_start() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/stallfs.py" "$mnt" "$@" >"$E2E_TMP/stallfs.log" 2>&1 &
  fs_pid=$!
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [ -e "$mnt/blocked.txt" ]; do
    [ $SECONDS -lt $deadline ] || fail "the FUSE file system did not come up: $(cat "$E2E_TMP/stallfs.log")"
    sleep 0.1
  done
}
fs_stop() {
  if [ -n "$fs_pid" ]; then
    kill -9 "$fs_pid" 2>/dev/null
    wait "$fs_pid" 2>/dev/null
    fs_pid=
  fi
  fusermount3 -u -z "$mnt" 2>/dev/null
}
trap 'fs_stop' EXIT
