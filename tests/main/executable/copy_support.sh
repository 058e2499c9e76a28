# Shared by the tests of the program's copies as processes (sourced).

# wait_seconds <seconds> <command...>: true once the command succeeds.
wait_seconds() {
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $until ] && return 1
    sleep 0.005
  done
}

# copy_under_way <folder>: a copy in the folder, whatever its name, holds 20 MB.
copy_under_way() {
  local f
  for f in "$1"/* "$1"/.*; do
    [ -f "$f" ] && [ "$(stat -c %s "$f" 2>/dev/null || echo 0)" -gt 20000000 ] && return 0
  done
  return 1
}
