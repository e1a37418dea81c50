# Helpers of the scripts that run Orca itself (orca_test.sh, findgoto_test.sh),
# sourced after $E2E_LIB, on the private D-Bus session with the accessibility
# bus.
#
#   orca_start LOG ORCA-OPTIONS...  Orca, its debug output passed on to LOG line
#                                   by line (orca_log.py), once no other Orca of
#                                   this user runs; sets ORCA_PID
#   orca_stop                       ends it within a few seconds, whatever state
#                                   it is in (call it from the EXIT trap too)
#   spoken                          what Orca has said so far, an utterance a line

ORCA_PID=
ORCA_LOG=

# orca_start LOG ORCA-OPTIONS...: Orca will not start while another Orca of
# the same user runs (it looks for one by name): waits for any other to end,
# as a second run of the same test does, then starts it.
orca_start() {
  local deadline=$((SECONDS + 3 * E2E_TIMEOUT))
  while pgrep -u "$(id -u)" -x orca >/dev/null; do
    [ $SECONDS -lt $deadline ] ||
      fail "another Orca of this user is running: $(pgrep -a -u "$(id -u)" -x orca)"
    sleep 0.5
  done
  ORCA_LOG=$1
  shift
  /usr/bin/python3 "$(dirname "$E2E_LIB")/orca_log.py" "$ORCA_LOG" "$@" >"$E2E_TMP/orca.out" 2>&1 &
  ORCA_PID=$!
}

# orca_stop: asks orca_log.py to end Orca (it gives Orca a few seconds, then
# kills it); should it not have ended a few seconds after that, both are
# killed, so that a failing script ends at once and no Orca is left to make
# the next run wait.
orca_stop() {
  [ -n "$ORCA_PID" ] || return 0
  local orca deadline=$((SECONDS + 10))
  orca=$(pgrep -P "$ORCA_PID" -x orca)
  kill "$ORCA_PID" 2>/dev/null
  while kill -0 "$ORCA_PID" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
      echo "note: Orca did not end when asked; killed" >&2
      kill -9 "$ORCA_PID" $orca 2>/dev/null
      break
    fi
    sleep 0.1
  done
  wait "$ORCA_PID" 2>/dev/null
  ORCA_PID=
}

# spoken: each utterance is logged as "SPEECH OUTPUT: '...'"; a message Orca
# speaks by itself, as a combo box's new entry, with its voice after it,
# alone or in a list: "'Black'[{...}]".
spoken() {
  sed -n "s/.* - SPEECH OUTPUT: '\(.*\)'\( *\[\?{.*}\]\?\)\? *$/\1/p" "$ORCA_LOG" 2>/dev/null
}
