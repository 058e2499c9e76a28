#!/bin/bash
# The built program as processes: one program per database however close
# together the starts come, and SIGTERM or SIGHUP closing it as its close box
# does. Every run has its own home, data and runtime folders.
#   instance_and_end_signals.sh <duvadiz-udu>
set -u
EXE=$1
T=$(mktemp -d)
PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do kill -KILL "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in "$T"/log.*; do [[ -s "$f" ]] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done
  exit 1
}

. "$(dirname "$0")/private_folders.sh"

# start <name>: a program in the background; its pid in $STARTED.
start() {
  "$EXE" >"$T/log.$1" 2>&1 &
  STARTED=$!
  PIDS+=("$STARTED")
}
alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! alive "$1"; }
# ended <pid> <tenths>: waits for the end of pid; its exit code in $RC.
ended() {
  wait_for "$2" gone "$1" || return 1
  wait "$1" 2>/dev/null
  RC=$?
  return 0
}
# The options a normal close writes, besides the [Backup] ones.
closed_normally() {
  grep -q '^\[Program\]' "$INI" && grep -q '^ActivePage=' "$INI" &&
    grep -q '^\[Opcije\]' "$INI" && grep -q '^valuta=RSD' "$INI"
}
# start_running <name> <what>: a start that becomes the running program and
# stays; its pid in $STARTED.
start_running() {
  start "$1"
  wait_for 100 running || fail "$2 does not run"
  sleep 1
  alive "$STARTED" || fail "$2 did not stay running"
}
# end_by <signal> <pid> <what>: the signal ends the program with exit 0 and
# the options of a normal close.
end_by() {
  kill "-$1" "$2"
  ended "$2" 150 || fail "SIG$1 did not end $3"
  [[ $RC == 0 ]] || fail "SIG$1 ended $3 with $RC"
  closed_normally || fail "after SIG$1 to $3 Opcije.ini holds: $(cat "$INI" 2>/dev/null)"
}

# 1. The gap between taking the instance's place and answering held open for
#    2.5 s: a start within it hands over to the first one and ends.
DUVADIZ_TEST_BIND_DELAY_MS=2500 start first
first=$STARTED
wait_for 100 test -e "$SOCKET.lock" || fail "the first start made no lock file"
sleep 0.2
t0=$(date +%s%N)
DUVADIZ_TEST_BIND_DELAY_MS=2500 start second
second=$STARTED
ended "$second" 150 || fail "a start within the gap is still running beside the first"
ms=$((($(date +%s%N) - t0) / 1000000))
[[ $RC == 0 ]] || fail "the start within the gap ended with $RC"
# It waited for the first to answer (2.5 s), not for its own give-up time.
((ms < 8000)) || fail "the start within the gap took $ms ms: it did not hand over"
alive "$first" || fail "the first start did not stay running"
wait_for 100 listening || fail "the first start does not listen"

# 2. SIGTERM: exit 0, the options written, the socket and the lock let go.
wait_for 100 test -s "$INI" || fail "the first start wrote no options file"
end_by TERM "$first" "the first start"
! listening || fail "the socket stayed after SIGTERM"

# 3. A new start then runs; SIGHUP ends it the same way.
rm -f "$INI"
start_running third "a start after SIGTERM"
end_by HUP "$STARTED" "the start after SIGTERM"

# 4. Twenty starts at once: exactly one stays running, the others end as a
#    second start does (exit 0), and only one made the day's backup.
rm -rf "$DATA/backups"
rm -f "$INI"
many=()
for n in $(seq 20); do
  start "many$n"
  many+=("$STARTED")
done
alive_count() {
  local c=0 p
  for p in "${many[@]}"; do alive "$p" && c=$((c + 1)); done
  echo "$c"
}
one_left() { (($(alive_count) <= 1)); }
wait_for 300 one_left
running=()
for p in "${many[@]}"; do
  if alive "$p"; then
    running+=("$p")
  else
    wait "$p"
    rc=$?
    [[ $rc == 0 ]] || fail "a second start ended with $rc"
  fi
done
((${#running[@]} == 1)) || fail "${#running[@]} of 20 starts at once are running"
# The one left may still be making its copy when the others have ended.
backup_count() { find "$DATA/backups" -name 'auto-*.db' 2>/dev/null | wc -l; }
made_one() { (($(backup_count) >= 1)); }
wait_for 300 made_one
backups=$(backup_count)
((backups == 1)) || fail "20 starts at once made $backups daily backups"
end_by TERM "${running[0]}" "the one of twenty"

# 5. A killed program leaves its lock file and socket; the next start runs.
start killed
killed=$STARTED
wait_for 100 listening || fail "the start before the kill does not listen"
# (the shell's own "Killed" note is not the test's output)
{ kill -KILL "$killed" && ended "$killed" 50; } 2>/dev/null || fail "SIGKILL did not end the program"
[[ -e "$SOCKET.lock" && -S "$SOCKET" ]] || fail "the killed program left no lock file or socket"
start_running after_kill "the start after a killed program"
after_kill=$STARTED
start beside
ended "$STARTED" 150 || fail "a second start beside the one after the kill keeps running"
end_by TERM "$after_kill" "the start after the kill"

# 6. SIGTERM while the start's warning box is up (the daily backup fails
#    into a folder that is a file): the box goes, the window closes as its
#    close box closes it.
rm -rf "$DATA/backups"
: >"$T/not-a-folder"
printf '[Backup]\nDirectory=%s\n' "$T/not-a-folder" >"$INI"
start_running warned "the start with the failing backup"
end_by TERM "$STARTED" "the program behind its warning box"
grep -q "^Directory=$T/not-a-folder" "$INI" || fail "the backup folder option was lost"
echo "PASS"
