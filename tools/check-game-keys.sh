#!/usr/bin/env bash
# Starts the game, sends key presses to its window with xdotool, and checks in the game's log that
# they reached the input routing: the first press connects the keyboard's pseudo gamepad, then
# Escape is the "select" button, Up a full stick push that preselects a menu button, and Space the
# "primary" button that presses it.
#   tools/check-game-keys.sh PATH/TO/grubbleton
set -euo pipefail
GAME=${1:?usage: check-game-keys.sh PATH/TO/grubbleton}
command -v xdotool >/dev/null || { echo "check-game-keys: xdotool is missing (tools/install-deps.sh)"; exit 1; }
# A display of its own: windows of other tests on a shared display would take the keyboard focus.
if [ -z "${CHECK_GAME_KEYS_DISPLAY:-}" ]; then
  export CHECK_GAME_KEYS_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

WORK=$(mktemp -d)
LOG="$WORK/game.log"
export XDG_DATA_HOME="$WORK" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
# A frame limit far beyond the check: the game never ends by itself while keys are sent.
"$GAME" 100000 >"$LOG" 2>&1 &
GAME_PID=$!
cleanup() {
  kill "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# Waits (polling, at most about 30 s) for a line in the game's log.
wait_for() {
  for _ in $(seq 1 300); do
    grep -qF -- "$1" "$LOG" && return 0
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "check-game-keys: no \"$1\" in the game's log:"
  cat "$LOG"
  return 1
}

wait_for "first frame drawn"
WINDOW=$(xdotool search --sync --name '^ravtok$' | head -n 1)
press() {
  xdotool windowfocus --sync "$WINDOW"
  xdotool key --delay 50 "$1"
}
press Escape
wait_for "GamepadModel::connectGamepad touch"
press Escape
wait_for "ButtonHelper pressEscapeButton()"
press Up
wait_for "ButtonHelper preselectButton()"
press space
wait_for "ButtonHelper pressPreselectedButton()"
echo "check-game-keys: key presses reached the input routing"
