#!/bin/bash
# The program itself killed (SIGKILL) in the middle of the daily copy of a
# large database, then started again: the cut copy never looks like a
# backup, the next start removes what it left and makes a whole copy. The
# database is in WAL mode, whose copies keep no -wal or -shm beside them.
#   kill_daily_copy.sh <duvadiz-udu> <baza-template.db>
set -u
PROGRAM=$1
TEMPLATE=$2
T=$(mktemp -d /tmp/duvadiz-kill-XXXXXX)
PID=
cleanup() {
  if [ -n "$PID" ]; then
    kill -9 "$PID" 2>/dev/null
    wait "$PID" 2>/dev/null
  fi
  rm -rf "$T"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
. "$(dirname "$0")/copy_support.sh"
fail() {
  echo "FAIL: $*"
  echo "backups:"
  ls -la "$BACKUPS" 2>/dev/null
  exit 1
}
export LOCALAPPDATA=$T/home XDG_RUNTIME_DIR=$T/run HOME=$T/home QT_QPA_PLATFORM=offscreen
DATA="$LOCALAPPDATA/Bravon/DUVADIZ UDU/data"
BACKUPS="$DATA/backups"
mkdir -p "$DATA" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$TEMPLATE" "$DATA/baza.db"
# About 100 MB, so that the copy takes a measurable time.
sqlite3 "$DATA/baza.db" >/dev/null <<'SQL' || fail "cannot fill the database"
PRAGMA journal_mode=WAL;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90000)
INSERT INTO nalozi (id_vrste, platilac, opis, iznos, id_statusa)
SELECT 1, 'Platilac ' || i, printf('%.1000c', 'o'), i, 1 FROM n;
SQL
ROWS=$(sqlite3 "$DATA/baza.db" "select count(*) from nalozi")

"$PROGRAM" >"$T/first.log" 2>&1 &
PID=$!
wait_seconds 20 copy_under_way "$BACKUPS" || fail "no copy under way: $(cat "$T/first.log")"
kill -9 "$PID"
wait "$PID" 2>/dev/null
PID=

# What a user choosing a copy to restore, and the retention, would see.
shown=$(ls "$BACKUPS")
[ -z "$shown" ] || fail "the cut copy shows as: $shown"
ls -A "$BACKUPS" | grep -Eq '^\..*\.[0-9A-F]{8}\.part$' || fail "no unfinished copy left to clear"

"$PROGRAM" >"$T/second.log" 2>&1 &
PID=$!
daily_made() { compgen -G "$BACKUPS/auto-*.db" >/dev/null; }
wait_seconds 30 daily_made || fail "no daily copy after the restart: $(cat "$T/second.log")"
sleep 0.5  # the start goes on to open the database
kill -0 "$PID" 2>/dev/null || fail "the second start ended: $(cat "$T/second.log")"
kill -9 "$PID"
wait "$PID" 2>/dev/null
PID=

all=$(ls -A "$BACKUPS")
[ "$(echo "$all" | wc -l)" = 1 ] || fail "more than the day's copy: $all"
case "$all" in auto-*.db) ;; *) fail "not a daily copy: $all" ;; esac
ls -A "$DATA" | grep -q '\.part' && fail "left in the data folder: $(ls -A "$DATA")"
COPY="$BACKUPS/$all"
[ "$(od -An -tu1 -j18 -N2 "$COPY" | tr -s ' ')" = " 1 1" ] || fail "the copy is in WAL mode"
[ "$(sqlite3 "$COPY" "pragma integrity_check")" = ok ] || fail "the copy is damaged"
[ "$(sqlite3 "$COPY" "select count(*) from nalozi")" = "$ROWS" ] || fail "the copy is not whole"
echo "ok: killed copy cleared, daily copy whole ($ROWS orders)"
