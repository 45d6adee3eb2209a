#!/usr/bin/env bash
# Starts the game where no window can be opened: without DISPLAY, and with a DISPLAY no X server
# answers. Each time it must end at once with a non-zero status and one line on standard error that
# says why and what to do, and nothing on standard output.
#   tools/play/check-no-display.sh PATH/TO/grubbleton
set -euo pipefail
GAME=${1:?usage: check-no-display.sh PATH/TO/grubbleton}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

check() {
  local what=$1 status=0 lines
  shift
  env "$@" XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" "$GAME" >"$WORK/out" 2>"$WORK/err" </dev/null ||
    status=$?
  lines=$(wc -l <"$WORK/err")
  if [ "$status" -eq 0 ] || [ "$lines" -ne 1 ] || [ -s "$WORK/out" ] ||
    ! grep -q "set DISPLAY" "$WORK/err" || ! grep -q "\./run\.sh" "$WORK/err"; then
    echo "check-no-display: $what: status $status, $lines lines on standard error, $(wc -l <"$WORK/out") on output:"
    head -n 5 "$WORK/err" "$WORK/out"
    exit 1
  fi
  echo "check-no-display: $what: status $status, $(cat "$WORK/err")"
}

check "no DISPLAY" -u DISPLAY
# A display number no X server of this machine listens on.
display=:899
while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$((${display#:} - 1)); done
check "DISPLAY=$display with no server" DISPLAY="$display"

# An X server that wants authorisation this program does not have: Xlib's own complaints stay off
# standard error too.
display=:$((${display#:} - 1))
while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$((${display#:} - 1)); done
xauth -q -f "$WORK/cookie" add "$display" . "$(mcookie)" 2>/dev/null
Xvfb "$display" -auth "$WORK/cookie" -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
check "DISPLAY=$display refusing this program" DISPLAY="$display" XAUTHORITY=/dev/null
