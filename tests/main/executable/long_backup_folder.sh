#!/bin/bash
# The built program started three times on one day with a backup folder whose
# copies SQLite could not open (486 bytes; "auto-…" names are 32, the limit
# is 504): each start shows its warning and runs, and no copy and no folder
# is made. In a folder of 471 bytes the first start makes the day's copy and
# the next two find it. Offscreen, the warning box waits until SIGTERM
# cancels it.
#   long_backup_folder.sh <duvadiz-udu> <baza-template.db>
set -u
PROGRAM=$1
TEMPLATE=$2
T=$(mktemp -d /tmp/duvadiz-long-XXXXXX)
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
. "$(dirname "$0")/private_folders.sh"
fail() {
  echo "FAIL: $*"
  exit 1
}
mkdir -p "$DATA"
cp "$TEMPLATE" "$DATA/baza.db"

# folder_of <bytes>: a path under $T of exactly that many bytes, in folders of 100.
folder_of() {
  local path="$T/kopije"
  while [ $(($1 - ${#path})) -gt 103 ]; do path="$path/$(printf 'k%.0s' $(seq 100))"; done
  echo "$path/$(printf 'z%.0s' $(seq $(($1 - ${#path} - 1))))"
}

for bytes in 486 471; do
  FOLDER=$(folder_of $bytes)
  [ ${#FOLDER} = $bytes ] || fail "the folder has ${#FOLDER} bytes, not $bytes"
  printf '[Backup]\nDirectory=%s\n' "$FOLDER" >"$INI"
  for start in 1 2 3; do
    "$PROGRAM" >"$T/start.log" 2>&1 &
    PID=$!
    wait_for 100 running || fail "start $start in $bytes bytes did not run: $(cat "$T/start.log")"
    sleep 1  # the daily copy of a small database is done by then, and its box stands
    kill -0 "$PID" 2>/dev/null || fail "start $start in $bytes bytes ended: $(cat "$T/start.log")"
    kill -TERM "$PID"
    wait "$PID"
    code=$?
    PID=
    [ $code = 0 ] || fail "start $start in $bytes bytes ended with $code"
  done
  if [ $bytes = 486 ]; then
    [ -e "$FOLDER" ] && fail "a folder where no copy opens was made: $(ls -A "$FOLDER")"
  else
    copies=$(ls -A "$FOLDER")
    [ "$(echo "$copies" | wc -l)" = 1 ] || fail "not one daily copy in $bytes bytes: $copies"
    [ "$(sqlite3 "$FOLDER/$copies" "pragma integrity_check")" = ok ] || fail "the copy does not open"
  fi
done
echo "ok: no copy where none opens, one copy where it does, after three starts each"
