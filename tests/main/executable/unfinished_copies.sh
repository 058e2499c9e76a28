#!/bin/bash
# What a start may remove of the unfinished copies beside it, with the built
# program as processes.
#
#   unfinished_copies.sh other-user <duvadiz-udu> <baza-template.db>
#     A backup folder shared by the office's users (mode 0777): while the
#     first user's large daily copy is being written there, a second user
#     ("nobody") starts. The copy in progress stays, and ends whole. Needs
#     root to start the second user; skipped (77) otherwise.
#   unfinished_copies.sh linked-restore <duvadiz-udu> <baza-template.db> <restore_tool>
#     baza.db is a link into another folder; a restore of a large backup is
#     killed (SIGKILL) while it prepares its copy beside the link's target.
#     The next start leaves nothing of the copy there, and the database whole.
set -u
SCENARIO=$1
PROGRAM=$2
TEMPLATE=$3
RESTORE_TOOL=${4:-}
T=$(mktemp -d /tmp/duvadiz-copies-XXXXXX)
PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do
    kill -CONT "$p" 2>/dev/null
    kill -9 "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  rm -rf "$T"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
. "$(dirname "$0")/copy_support.sh"
WATCHED=$T
fail() {
  echo "FAIL: $*"
  echo "$WATCHED:"
  ls -la "$WATCHED" 2>/dev/null
  exit 1
}
stop() {
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# The hidden unfinished copies in a folder (not their SQLite side files).
unfinished() { ls -A "$1" | grep -E '^\..*\.[0-9A-F]{8}\.part$'; }
# make_user <folder>: a data folder of the program under <folder>, with the
# template as its database; prints the data folder.
make_user() {
  local data="$1/home/Bravon/DUVADIZ UDU/data"
  mkdir -p "$data" "$1/run"
  chmod 700 "$1/run"
  cp "$TEMPLATE" "$data/baza.db"
  echo "$data"
}
# fill <database>: about 100 MB of orders, so that a copy takes a measurable time.
fill() {
  sqlite3 "$1" >/dev/null <<'SQL' || fail "cannot fill $1"
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90000)
INSERT INTO nalozi (id_vrste, platilac, opis, iznos, id_statusa)
SELECT 1, 'Platilac ' || i, printf('%.1000c', 'o'), i, 1 FROM n;
SQL
}
# daily_of <folder> <owner>: prints the owner's daily copy in the folder;
# false while there is none.
daily_of() {
  local f
  for f in "$1"/auto-*.db; do
    [ -f "$f" ] && [ "$(stat -c %U "$f")" = "$2" ] && echo "$f" && return 0
  done
  return 1
}
rows() { sqlite3 "$1" "select count(*) from nalozi"; }
whole() { [ "$(sqlite3 "$1" "pragma integrity_check")" = ok ] && [ "$(rows "$1")" = "$2" ]; }
# env_of <folder>: the environment of the user whose folder it is, for env,
# in USER_ENV (started straight from env, so that $! is the program itself).
env_of() {
  USER_ENV=(LOCALAPPDATA="$1/home" HOME="$1/home" XDG_RUNTIME_DIR="$1/run" QT_QPA_PLATFORM=offscreen)
}

other_user() {
  if [ "$(id -u)" != 0 ] || ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    echo "SKIP: starting a second user (nobody) needs a run as root"
    exit 77
  fi
  chmod 755 "$T"
  local shared=$T/zajednicki first=$T/prvi second=$T/drugi
  WATCHED=$shared
  mkdir -m 0777 "$shared"
  chmod 0777 "$shared"
  local data1 data2
  data1=$(make_user "$first")
  data2=$(make_user "$second")
  printf '[Backup]\nDirectory=%s\n' "$shared" >"$data1/Opcije.ini"
  printf '[Backup]\nDirectory=%s\n' "$shared" >"$data2/Opcije.ini"
  fill "$data1/baza.db"
  local total
  total=$(rows "$data1/baza.db")
  # The second user runs the same program, from a folder it can read.
  mkdir -p "$T/program"
  cp "$PROGRAM" "$T/program/duvadiz-udu"
  chmod 755 "$T/program" "$T/program/duvadiz-udu"
  chown -R nobody:nogroup "$second"

  env_of "$first"
  env "${USER_ENV[@]}" "$PROGRAM" >"$T/first.log" 2>&1 &
  local pid1=$!
  PIDS+=("$pid1")
  wait_seconds 30 copy_under_way "$shared" || fail "no copy under way: $(cat "$T/first.log")"
  # Held still in the middle of its copy while the other user starts.
  kill -STOP "$pid1"
  local before
  before=$(unfinished "$shared")
  [ "$(echo "$before" | grep -c .)" = 1 ] || fail "not one copy in progress: $before"

  env_of "$second"
  env "${USER_ENV[@]}" setpriv --reuid=nobody --regid=nogroup --clear-groups "$T/program/duvadiz-udu" \
    >"$T/second.log" 2>&1 &
  local pid2=$!
  PIDS+=("$pid2")
  wait_seconds 30 daily_of "$shared" nobody >/dev/null || fail "no daily copy of the second user: $(cat "$T/second.log")"
  sleep 0.5  # the second start goes on to open its database
  kill -0 "$pid2" 2>/dev/null || fail "the second start ended: $(cat "$T/second.log")"
  stop "$pid2"
  [ "$(unfinished "$shared")" = "$before" ] || fail "the other user's start removed the copy in progress"

  kill -CONT "$pid1"
  wait_seconds 60 daily_of "$shared" root >/dev/null || fail "the first user's copy never ended: $(cat "$T/first.log")"
  sleep 0.5
  kill -0 "$pid1" 2>/dev/null || fail "the first start ended: $(cat "$T/first.log")"
  stop "$pid1"
  local copy
  copy=$(daily_of "$shared" root)
  whole "$copy" "$total" || fail "the first user's copy is not whole"
  [ -z "$(ls -A "$shared" | grep '^\.')" ] || fail "left behind in the shared folder"
  echo "ok: the second user's start left the copy in progress; it ended whole ($total orders)"
}

linked_restore() {
  local user=$T/korisnik target=$T/sinhronizovano
  WATCHED=$target
  local data
  data=$(make_user "$user")
  mkdir -p "$target"
  mv "$data/baza.db" "$target/baza.db"
  sqlite3 "$target/baza.db" "insert into nalozi (id_vrste, platilac, iznos, id_statusa) values (1, 'Sada', 5, 1)" ||
    fail "cannot write the database"
  ln -s "$target/baza.db" "$data/baza.db"
  local total
  total=$(rows "$target/baza.db")
  cp "$TEMPLATE" "$T/kopija.db"
  fill "$T/kopija.db"

  env_of "$user"
  env "${USER_ENV[@]}" "$RESTORE_TOOL" "$T/kopija.db" >"$T/restore.log" 2>&1 &
  local pid=$!
  PIDS+=("$pid")
  wait_seconds 30 copy_under_way "$target" || fail "no restore under way: $(cat "$T/restore.log")"
  stop "$pid"
  [ -n "$(unfinished "$target")" ] || fail "the killed restore left no copy to clear"

  # The start makes the day's copy once it has cleaned.
  rm -f "$data/backups/"auto-*.db
  env "${USER_ENV[@]}" "$PROGRAM" >"$T/start.log" 2>&1 &
  pid=$!
  PIDS+=("$pid")
  daily_made() { compgen -G "$data/backups/auto-*.db" >/dev/null; }
  wait_seconds 30 daily_made || fail "no daily copy at the start: $(cat "$T/start.log")"
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "the start ended: $(cat "$T/start.log")"
  stop "$pid"

  [ "$(ls -A "$target")" = baza.db ] || fail "left beside the link's target"
  [ -L "$data/baza.db" ] || fail "baza.db is no longer a link"
  whole "$target/baza.db" "$total" || fail "the database is not whole"
  echo "ok: the killed restore's copy beside the link's target cleared, the database whole"
}

case "$SCENARIO" in
  other-user) other_user ;;
  linked-restore) linked_restore ;;
  *) echo "unknown scenario: $SCENARIO"; exit 2 ;;
esac
