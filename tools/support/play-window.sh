# Helpers for scripts that play the game through its real window with xdotool keys and mouse clicks
# only, checking each step by the game's log and by sampled pixels of window dumps. Sourced (bash);
# the script sets PLAY_NAME (its name in messages) first. One game per script:
#   play_start GAME [ARGS...]   starts it on $DISPLAY, logging to $LOG, and finds its window
#   wait_for TEXT [SECONDS]     polls the log for a line holding TEXT (default at most 60 s) from
#                               the last log_mark on
#   key KEY, key_down KEY, key_up KEY, click X Y
#   shot NAME, expect_pixel NAME X Y "R G B", expect_not_pixel ..., shot_until NAME X Y "R G B"
#   play_to_match               the menus from the start screen to a hosted match with computer
#                               players on both teams, up to the match's hand-over
#   play_quit_through_leave_overlay   escape, QUIT GAME, and the game must end with status 0
# Window dumps, their PNGs (written at the end) and the log stay in $PLAY_SHOTS when it is set.
# Points are design points of the 1600 x 900 window, origin at the lower left.

PLAY_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
for tool in xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "$PLAY_NAME: $tool is missing (tools/install-deps.sh)"; exit 1; }
done

PLAY_WORK=$(mktemp -d)
SHOTS=${PLAY_SHOTS:-$PLAY_WORK}
mkdir -p "$SHOTS"
LOG="$PLAY_WORK/game.log"
GAME_PID=
WINDOW=
LOG_FROM=1  # the first log line that wait_for reads

play_cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID"
    for _ in $(seq 1 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$GAME_PID" 2>/dev/null && kill -KILL "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
  fi
  if [ -n "${PLAY_SHOTS:-}" ]; then
    cp "$LOG" "$PLAY_SHOTS/" 2>/dev/null || true
    for dump in "$PLAY_SHOTS"/*.xwd; do
      [ -f "$dump" ] && "$PLAY_TOOLS/xwd-sample.py" "$dump" --png "${dump%.xwd}.png"
    done
  fi
  rm -rf "$PLAY_WORK"
}
trap play_cleanup EXIT
# A command failing outside a check ends the script (set -e): say where.
set -E
trap 'echo "$PLAY_NAME: the command at line $LINENO of ${BASH_SOURCE[0]} failed"' ERR

fail() {
  echo "$PLAY_NAME: $*"
  [ -f "$LOG" ] && tail -n 40 "$LOG"
  exit 1
}

# Later waits read only the lines logged from now on.
log_mark() { LOG_FROM=$(($(wc -l <"$LOG") + 1)); }

# The log from the mark on.
log_since_mark() { tail -n "+$LOG_FROM" "$LOG"; }

# Whether a line from the mark on holds the text. (Not a pipe: under pipefail the early end of
# grep -q would fail the reading side.)
logged() { grep -qF -- "$1" < <(log_since_mark); }
# Whether a line from the mark on matches the extended regular expression.
logged_matching() { grep -qE -- "$1" < <(log_since_mark); }

# Polls the game's log for a line holding the text; fails when the game ends or time runs out.
wait_for() {
  local tenths=$((${2:-60} * 10))
  for _ in $(seq 1 "$tenths"); do
    logged "$1" && return 0
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "no \"$1\" in the game's log"
}

play_start() {
  export XDG_DATA_HOME="$PLAY_WORK" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
  "$@" >"$LOG" 2>&1 &
  GAME_PID=$!
  wait_for "first frame drawn"
  WINDOW=$(xdotool search --sync --pid "$GAME_PID" --name '^ravtok$')
  WINDOW=${WINDOW%%$'\n'*}
  [ -n "$WINDOW" ] || fail "the game's window was not found"
}

key() {
  xdotool windowfocus --sync "$WINDOW"
  xdotool key --delay 50 "$@"
}
key_down() {
  xdotool windowfocus --sync "$WINDOW"
  xdotool keydown "$1"
}
key_up() { xdotool keyup "$1"; }

click() {
  xdotool mousemove --window "$WINDOW" "$1" $((900 - $2))
  sleep 0.2
  xdotool click 1
}

# One progress line with the time, for reading a slow or failed run.
step() { echo "$PLAY_NAME: $(date +%T) $*"; }

shot() {
  step "$1"
  sleep 1.2  # the slide of a new screen has ended
  xwd -silent -id "$WINDOW" -out "$SHOTS/$1.xwd"
}

# "R G B" of the design point (x, y) in a dump.
pixel() { "$PLAY_TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" "$2" $((899 - $3)); }

# Whether the colour "R G B" is within 16 of the colour "R G B" on each channel.
near_colour() {
  local r g b er eg eb d
  read -r r g b <<<"$1"
  read -r er eg eb <<<"$2"
  for d in $((r - er)) $((g - eg)) $((b - eb)); do [ "${d#-}" -le 16 ] || return 1; done
}

# The pixel at design point (x, y) is near the colour "R G B".
expect_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  near_colour "$got" "$4" || fail "$1: pixel ($2, $3) is $got, not $4"
}

# Dumps the window until the pixel at design point (x, y) is near the colour "R G B", for screens
# that fade in: at most 20 dumps.
shot_until() {
  local got
  for _ in $(seq 1 20); do
    shot "$1"
    got=$(pixel "$1" "$2" "$3")
    near_colour "$got" "$4" && return 0
  done
  fail "$1: pixel ($2, $3) stayed $got, not $4"
}

# The pixel at design point (x, y) differs from the colour "R G B".
expect_not_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" != "$4" ] || fail "$1: pixel ($2, $3) is still $got"
}

PLAY_WALLPAPER="60 132 59"  # the wallpaper's left edge at mid height

play_to_match() {
  shot start
  expect_pixel start 2 450 "$PLAY_WALLPAPER"
  local start_button
  start_button=$(pixel start 650 70)

  # Keyboard: the first key connects its pseudo gamepad, a move preselects START GAME, space presses it.
  key Up
  wait_for "GamepadModel::connectGamepad touch"
  key Up
  wait_for "ButtonHelper preselectButton()"
  key space
  wait_for "StartLayer - destructor"
  shot hub
  expect_not_pixel hub 650 70 "$start_button"

  click 584 483  # PLAY
  wait_for "ModeSelectLayer - constructor"
  shot modes
  click 584 417  # START NEW MATCH
  wait_for "TeamPreselectLayer - constructor"
  shot teams
  click 404 417  # team 0's look: the match is hosted, the keyboard player joins team 0
  wait_for "TeamSelectLayer - constructor"
  shot players
  local no_start
  no_start=$(pixel players 720 158)
  click 400 158  # ADD COM, team 0
  wait_for "TeamSelectSlots: computer player added to team 0"
  click 1200 158 # ADD COM, team 1
  wait_for "TeamSelectSlots: computer player added to team 1"
  shot players-ready
  expect_not_pixel players-ready 720 158 "$no_start"  # START shows once both teams have a player
  click 800 158  # START
  wait_for "MainScreen::onShowIngameContainer new map"
  wait_for "LevelPreloadLayer - constructor"
  shot loading
}

# Escape opens the leave overlay outside a match, and QUIT GAME ends the program with status 0.
play_quit_through_leave_overlay() {
  key Escape
  wait_for "AskLeaveAppLayer - constructor"
  shot_until leave 2 450 "15 33 15"       # the wallpaper's edge, dimmed under the overlay
  expect_pixel leave 560 450 "40 150 90"  # QUIT GAME
  click 800 450
  for _ in $(seq 1 300); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not end after QUIT GAME"
  local status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
  if grep -qE "runtime error:|Sanitizer" "$LOG"; then fail "the sanitizers reported"; fi
}
