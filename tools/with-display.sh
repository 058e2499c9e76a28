#!/usr/bin/env bash
# Runs a command on a private X display with a window manager, as a user's
# desktop would show the windows: Xvfb on a free display number, openbox on
# it, then the command with DISPLAY set and the xcb platform of Qt. Both
# servers are stopped when the command ends, however it ends.
#   tools/with-display.sh command [arguments...]
set -euo pipefail
work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
stop() {
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
  return 0
}
trap stop EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and writes its number to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$work/display" ]] || { echo "Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it announces itself on the root window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "openbox did not come up" >&2; exit 1; }

# The C library's Serbian locale, built privately where the system has not
# generated it, so the tests meet what a Serbian desktop gives the program.
if [[ "${LANG:-}" == sr_RS* ]] && ! locale -a 2>/dev/null | grep -qi '^sr_RS\.utf8@latin$'; then
  mkdir -p "$work/locale"
  if localedef -i sr_RS@latin -f UTF-8 "$work/locale/sr_RS.UTF-8@latin" >/dev/null 2>&1; then
    export LOCPATH="$work/locale"
  fi
fi

export QT_QPA_PLATFORM=xcb
rc=0
"$@" || rc=$?
exit "$rc"
