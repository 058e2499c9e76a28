#!/bin/bash
# The built program as a process started from a parent that ignores SIGHUP
# (nohup): SIGHUP leaves it running, SIGTERM still closes it as its close box
# does. And every descriptor the running program holds is closed on exec, so
# a program it starts (the help viewer, a browser) inherits none of them.
#   nohup_and_descriptors.sh <duvadiz-udu>
set -u
EXE=$1
T=$(mktemp -d)
PID=
cleanup() {
  [[ -n "$PID" ]] && kill -KILL "$PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [[ -s "$T/log" ]] && { echo "--- program output" >&2; tail -n 20 "$T/log" >&2; }
  exit 1
}

. "$(dirname "$0")/private_folders.sh"
alive() { kill -0 "$PID" 2>/dev/null; }
gone() { ! alive; }

# Started with the standard three descriptors only: whatever else it holds,
# it opened itself.
(
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    ((fd > 2)) && eval "exec $fd>&-"
  done
  exec nohup "$EXE"
) >"$T/log" 2>&1 &
PID=$!
wait_for 100 running || fail "the program started with nohup does not run"
wait_for 100 test -s "$INI" || fail "the program wrote no options file at start"
sleep 0.5

# 1. Every descriptor but the standard three is closed on exec.
inherited=()
for fd in /proc/"$PID"/fd/*; do
  n=${fd##*/}
  ((n <= 2)) && continue
  flags=$(awk '/^flags:/ { print $2 }' "/proc/$PID/fdinfo/$n" 2>/dev/null) || continue
  [[ -z "$flags" ]] && continue
  # O_CLOEXEC is 02000000 in the octal flags the kernel shows.
  (((8#$flags & 8#2000000) != 0)) || inherited+=("$n -> $(readlink "$fd")")
done
((${#inherited[@]} == 0)) || fail "a child of the program would inherit: ${inherited[*]}"

# 2. SIGHUP, ignored by the parent that started it, stays ignored.
rm -f "$INI"
kill -HUP "$PID"
sleep 1.5
alive || fail "SIGHUP ended the program started with nohup"
running || fail "after SIGHUP the program no longer holds its place"
[[ ! -e "$INI" ]] || fail "SIGHUP closed the window of the program started with nohup"

# 3. SIGTERM closes it as its close box does: exit 0, the options written.
kill -TERM "$PID"
wait_for 150 gone || fail "SIGTERM did not end the program started with nohup"
wait "$PID"
rc=$?
PID=
[[ $rc == 0 ]] || fail "SIGTERM ended the program started with nohup with $rc"
grep -q '^\[Program\]' "$INI" && grep -q '^\[Opcije\]' "$INI" ||
  fail "after SIGTERM Opcije.ini holds: $(cat "$INI" 2>/dev/null)"
echo "PASS"
