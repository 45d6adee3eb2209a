# Helpers that drive the game through its real window with xdotool and check it by its log and by
# sampled pixels of window dumps. Sourced by the play scripts of tools/; bash, with set -euo pipefail.
#
# One or more games, each on its own X display, are started with start_game and then addressed by
# name: use_game NAME makes the helpers act on that game (its log, window and display). Screenshots go
# to $SHOTS (the caller sets it) as NAME.xwd, and as NAME.png when $PLAY_KEEP_PNG is set.
#   start_game NAME DISPLAY GAME [ARGS...]   starts GAME with ARGS, its log in $WORK/NAME.log
#   wait_for TEXT [SECONDS]                   polls the current game's log for TEXT (default 30 s)
#   key KEYS / click X Y / shot NAME / expect_pixel NAME X Y "R G B" / expect_not_pixel ...
# Design points (x, y) have their origin at the lower left of the 1600 x 900 window.
#
# stop_games ends every game started here (by pid); call it from the script's EXIT trap.

WINDOW_PLAY_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
declare -A GAME_PIDS=() GAME_DISPLAYS=() GAME_WINDOWS=() GAME_LOGS=()
CURRENT_GAME=""
LOG=""

# Starts an X server of its own on a free display number, stored in the variable named $1; its pid
# is kept for stop_displays.
XVFB_PIDS=()
start_display() {
  local fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$fifo" >/dev/null 2>&1 &
  XVFB_PIDS+=($!)
  read -r -t 30 number <"$fifo" || number=""
  rm -f "$fifo"
  [ -n "$number" ] || { echo "window-play: Xvfb did not start"; exit 1; }
  printf -v "$1" ':%s' "$number"
}

stop_displays() {
  local pid
  for pid in "${XVFB_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  XVFB_PIDS=()
}

start_game() {
  local name=$1 display=$2
  shift 2
  GAME_LOGS[$name]="$WORK/$name.log"
  GAME_DISPLAYS[$name]=$display
  DISPLAY=$display "$@" >"${GAME_LOGS[$name]}" 2>&1 &
  GAME_PIDS[$name]=$!
  use_game "$name"
}

use_game() {
  CURRENT_GAME=$1
  LOG=${GAME_LOGS[$1]}
}

game_pid() { echo "${GAME_PIDS[$CURRENT_GAME]}"; }
game_display() { echo "${GAME_DISPLAYS[$CURRENT_GAME]}"; }

# Ends one game: TERM, then KILL after about 5 s.
stop_game() {
  local pid=${GAME_PIDS[$1]:-}
  [ -n "$pid" ] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  fi
  wait "$pid" 2>/dev/null || true
  unset "GAME_PIDS[$1]"
}

stop_games() {
  local name
  for name in "${!GAME_PIDS[@]}"; do stop_game "$name"; done
}

fail() {
  echo "${PLAY_NAME:-play}: ${CURRENT_GAME:+[$CURRENT_GAME] }$*"
  [ -z "$LOG" ] || tail -n 40 "$LOG"
  exit 1
}

# Polls the current game's log for a line holding TEXT, at most SECONDS (30 by default); fails when
# the time runs out or the game ends first.
wait_for() {
  local text=$1 tenths=$((${2:-30} * 10)) pid
  pid=$(game_pid)
  for _ in $(seq 1 "$tenths"); do
    grep -qF -- "$text" "$LOG" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qF -- "$text" "$LOG" && return 0
  fail "no \"$text\" in the game's log"
}

# Waits for the game's window and remembers it.
find_window() {
  local window
  window=$(DISPLAY=$(game_display) xdotool search --sync --name '^ravtok$' | head -n 1)
  [ -n "$window" ] || fail "no window"
  GAME_WINDOWS[$CURRENT_GAME]=$window
}

game_window() { echo "${GAME_WINDOWS[$CURRENT_GAME]}"; }

key() {
  DISPLAY=$(game_display) xdotool windowfocus --sync "$(game_window)"
  DISPLAY=$(game_display) xdotool key --delay 50 "$1"
}

click() {
  DISPLAY=$(game_display) xdotool mousemove --window "$(game_window)" "$1" $((900 - $2))
  sleep 0.2
  DISPLAY=$(game_display) xdotool click 1
}

shot() {
  sleep 1.2  # the slide of the new screen has ended
  DISPLAY=$(game_display) xwd -silent -id "$(game_window)" -out "$SHOTS/$1.xwd"
  [ -z "${PLAY_KEEP_PNG:-}" ] || "$WINDOW_PLAY_TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" --png "$SHOTS/$1.png"
}

# The colour "R G B" of the pixel at design point (x, y) of shot NAME.
pixel_of() {
  "$WINDOW_PLAY_TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" "$2" $((899 - $3))
}

# The pixel at design point (x, y) is within 16 of the colour "R G B" on each channel.
expect_pixel() {
  local got r g b er eg eb d
  got=$(pixel_of "$1" "$2" "$3")
  read -r r g b <<<"$got"
  read -r er eg eb <<<"$4"
  for d in $((r - er)) $((g - eg)) $((b - eb)); do
    [ "${d#-}" -le 16 ] || fail "$1: pixel ($2, $3) is $got, not $4"
  done
}

# The pixel at design point (x, y) differs from the colour "R G B".
expect_not_pixel() {
  local got
  got=$(pixel_of "$1" "$2" "$3")
  [ "$got" != "$4" ] || fail "$1: pixel ($2, $3) is still $got"
}

# Takes shot NAME again and again until the pixel at design point (x, y) is within 16 of "R G B",
# at most about SECONDS (30 by default): a screen that a slow machine draws late still passes.
wait_for_pixel() {
  local name=$1 x=$2 y=$3 want=$4 end=$((SECONDS + ${5:-30})) got r g b er eg eb d near
  read -r er eg eb <<<"$want"
  local tries=0
  while :; do
    shot "$name"
    tries=$((tries + 1))
    [ -z "${PLAY_KEEP_PNG:-}" ] || cp "$SHOTS/$name.png" "$SHOTS/$name-$tries.png"
    got=$(pixel_of "$name" "$x" "$y")
    read -r r g b <<<"$got"
    near=1
    for d in $((r - er)) $((g - eg)) $((b - eb)); do [ "${d#-}" -le 16 ] || near=0; done
    [ "$near" -eq 0 ] || return 0
    [ "$SECONDS" -lt "$end" ] || fail "$name: pixel ($x, $y) is $got, not $want"
  done
}
