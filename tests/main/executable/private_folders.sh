# Sourced by the tests of the program as processes, with $T a new folder:
# home, data and runtime folders of the run's own under it, the program's
# paths in them, and the waiting helpers.

mkdir -p "$T/home" "$T/config" "$T/cache" "$T/data" "$T/run"
chmod 700 "$T/run"
export HOME="$T/home" XDG_CONFIG_HOME="$T/config" XDG_CACHE_HOME="$T/cache"
export XDG_DATA_HOME="$T/data" XDG_RUNTIME_DIR="$T/run"
unset LOCALAPPDATA DUVADIZ_TEST_BIND_DELAY_MS
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
DATA="$T/data/Bravon/DUVADIZ UDU/data"
INI="$DATA/Opcije.ini"
SOCKET="$T/run/Rorizer-$(id -u)"

# wait_for <tenths of a second> <command...>
wait_for() {
  local n=$1
  shift
  for ((i = 0; i < n; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
listening() { [[ -S "$SOCKET" ]]; }
# A socket file may be a killed program's: the instance also holds the lock.
running() { listening && ! flock -n "$SOCKET.lock" true; }
