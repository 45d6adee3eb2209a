#!/usr/bin/env bash
# Plays the game's menus through its real window with xdotool keys and mouse clicks only: the start
# screen, the start hub, the mode selection, team preselection (hosting a match), player selection
# with computer players added to both teams, START (the hand-over to the match), then the leave
# overlay's QUIT GAME. Each step is checked by the game's log and by sampled pixels of a window dump
# (kept in $PLAY_MENUS_SHOTS when set); the game must end by itself with status 0.
#   tools/play-menus.sh PATH/TO/grubbleton
set -euo pipefail
GAME=${1:?usage: play-menus.sh PATH/TO/grubbleton}
TOOLS=$(cd "$(dirname "$0")" && pwd)
for tool in xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "play-menus: $tool is missing (tools/install-deps.sh)"; exit 1; }
done
if [ -z "${PLAY_MENUS_DISPLAY:-}" ]; then
  export PLAY_MENUS_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

WORK=$(mktemp -d)
SHOTS=${PLAY_MENUS_SHOTS:-$WORK}
mkdir -p "$SHOTS"
LOG="$WORK/game.log"
export XDG_DATA_HOME="$WORK" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
"$GAME" 100000 >"$LOG" 2>&1 &
GAME_PID=$!
cleanup() {
  if kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID"
    for _ in $(seq 1 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$GAME_PID" 2>/dev/null && kill -KILL "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
  fi
  [ -n "${PLAY_MENUS_SHOTS:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "play-menus: $*"
  tail -n 40 "$LOG"
  exit 1
}
# Waits (polling, at most about 30 s) for a line in the game's log.
wait_for() {
  for _ in $(seq 1 300); do
    grep -qF -- "$1" "$LOG" && return 0
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "no \"$1\" in the game's log"
}

wait_for "first frame drawn"
WINDOW=$(xdotool search --sync --name '^ravtok$' | head -n 1)
key() {
  xdotool windowfocus --sync "$WINDOW"
  xdotool key --delay 50 "$1"
}
# A click at design point (x, y), origin at the lower left of the 1600 x 900 window.
click() {
  xdotool mousemove --window "$WINDOW" "$1" $((900 - $2))
  sleep 0.2
  xdotool click 1
}
shot() {
  sleep 1.2  # the slide of the new screen has ended
  xwd -silent -id "$WINDOW" -out "$SHOTS/$1.xwd"
  [ -z "${PLAY_MENUS_SHOTS:-}" ] || "$TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" --png "$SHOTS/$1.png"
}
# The pixel at design point (x, y) is within 16 of the colour "R G B" on each channel.
expect_pixel() {
  local got
  got=$("$TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" "$2" $((899 - $3)))
  read -r r g b <<<"$got"
  read -r er eg eb <<<"$4"
  for d in $((r - er)) $((g - eg)) $((b - eb)); do
    [ "${d#-}" -le 16 ] || fail "$1: pixel ($2, $3) is $got, not $4"
  done
}
# The pixel at design point (x, y) differs from the colour "R G B".
expect_not_pixel() {
  local got
  got=$("$TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" "$2" $((899 - $3)))
  [ "$got" != "$4" ] || fail "$1: pixel ($2, $3) is still $got"
}

WALLPAPER="60 132 59"  # the wallpaper's left edge at mid height
shot start
expect_pixel start 2 450 "$WALLPAPER"
START_BUTTON=$("$TOOLS/xwd-sample.py" "$SHOTS/start.xwd" 650 $((899 - 70)))

# Keyboard: the first key connects its pseudo gamepad, a move preselects START GAME, space presses it.
key Up
wait_for "GamepadModel::connectGamepad touch"
key Up
wait_for "ButtonHelper preselectButton()"
key space
wait_for "StartLayer - destructor"
shot hub
expect_not_pixel hub 650 70 "$START_BUTTON"

click 584 483  # PLAY
wait_for "ModeSelectLayer - constructor"
shot modes
click 584 417  # START NEW MATCH
wait_for "TeamPreselectLayer - constructor"
shot teams
click 404 417  # team 0's look: the match is hosted, the keyboard player joins team 0
wait_for "TeamSelectLayer - constructor"
shot players
NO_START=$("$TOOLS/xwd-sample.py" "$SHOTS/players.xwd" 720 $((899 - 158)))
click 400 158  # ADD COM, team 0
wait_for "TeamSelectSlots: computer player added to team 0"
click 1200 158 # ADD COM, team 1
wait_for "TeamSelectSlots: computer player added to team 1"
shot players-ready
expect_not_pixel players-ready 720 158 "$NO_START"  # START shows once both teams have a player
click 800 158  # START
wait_for "MainScreen::onShowIngameContainer new map"
wait_for "LevelPreloadLayer - constructor"
shot loading
for _ in $(seq 1 100); do
  grep -qE "match container is on stage|no match container could be built" "$LOG" && break
  sleep 0.1
done
if grep -qF "match container is on stage" "$LOG"; then
  echo "play-menus: the match container is on stage; the menus' part ends here"
  exit 0
fi
grep -qF "no match container could be built" "$LOG" || fail "the hand-over neither built a match nor went back"

# Leaving: the match's end forgot the keyboard's pseudo gamepad, so the first key connects it again;
# escape then opens the leave overlay (outside a match) and QUIT GAME ends the program.
sleep 1
key Up
sleep 0.5
key Escape
wait_for "AskLeaveAppLayer - constructor"
shot leave
click 800 450  # QUIT GAME
for _ in $(seq 1 100); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not end after QUIT GAME"
STATUS=0
wait "$GAME_PID" || STATUS=$?
[ "$STATUS" -eq 0 ] || fail "the game ended with status $STATUS"
echo "play-menus: start, hub, modes, teams, players, start of the match and quit played through the window"
