# Helpers for scripts that play the game through its real window with xdotool keys and mouse clicks
# only, checking each step by the game's log and by sampled pixels of window dumps. Sourced (bash,
# set -euo pipefail); the script sets PLAY_NAME (its name in messages) first.
#
# One or more games, each on an X display of its own, are started and then addressed by name:
# use_game NAME makes the helpers below act on that game (its log $LOG, pid $GAME_PID, window and
# display, and its log mark $LOG_FROM).
#   play_start GAME [ARGS...]      one game, "game", on $DISPLAY, and waits for its first frame
#   start_display VAR              an Xvfb of its own; its display name goes into variable VAR
#   start_game NAME DISPLAY CMD... starts CMD on DISPLAY, its log in $PLAY_WORK/NAME.log, with the
#                                  game's detail lines on (GRUBBLETON_DETAIL_LOG=1) unless it is set
#   find_window                    waits for the current game's window
#   log_mark                       later waits read only the lines logged from now on
#   wait_for TEXT [SECONDS]        polls the log from the mark on for TEXT (default at most 60 s)
#   logged TEXT, logged_matching REGEX   whether a line from the mark on holds it
#   key KEYS..., key_down KEY, key_up KEY, click X Y
#   shot NAME, pixel NAME X Y, expect_pixel NAME X Y "R G B", expect_not_pixel ...,
#   snap NAME                      a dump at once, as shot takes one after a screen's slide
#   check_edges NAME               fails unless the dump is free of black at the window's edges (each
#                                  dump that shot and snap take is checked so)
#   shot_until NAME X Y "R G B" [SECONDS]   dumps until the pixel is near the colour
#   shot_until_changed NAME X Y "R G B" [SECONDS]   dumps until the pixel differs from the colour
#   play_to_match                  the menus from the start screen to a hosted match with computer
#                                  players on both teams, up to the match's hand-over
#   add_computer_players N0 N1     on SELECT PLAYERS, ADD COM until the log has N0 computer players
#                                  added to team 0 and N1 to team 1
#   check_kills_counted_once       the last result table's kills, from the mark on, are no more than
#                                  the characters killed
#   play_quit_through_leave_overlay   escape, QUIT GAME, and the game must end with status 0
#   play_on_exit FUNCTION          runs FUNCTION at exit, after the games end and before the displays
#   play_apart CLEANUP COMMAND...  runs COMMAND in a subshell that fails alone (then CLEANUP, a
#                                  command, runs there at its end): PLAY_APART_FAILED says why it
#                                  failed, empty when it did not
#   write_full_screen_setting DIR  saved window settings below the data folder DIR that start the game
#                                  in full screen
#   read_game_frame                for a game whose window is not 1600 x 900 (full screen): reads its
#                                  design size from its log; points then name its design area, and
#                                  dumps are checked inside it and for black around it
#   anchored EDGES COMMAND...      runs a click or pixel command with its points anchored to the design
#                                  area's edges (l, r, t, b, e.g. "tr") rather than to its middle, or
#                                  along an axis in proportion to its size (px, py)
# Everything (logs, window dumps, the games' data folders) is in $PLAY_WORK, which is $PLAY_SHOTS when
# set (kept, with a PNG of each dump) and a temporary folder otherwise (removed at exit). At exit every
# key still held is released, and every game and display started here is ended, by pid.
# Points are design points of the 1600 x 900 window, origin at the lower left. In a game of another
# design size (read_game_frame) a point keeps its distance from the middle of the design area, or from
# the edges anchored names, as the screens lay out their parts.

PLAY_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../play" && pwd)
for tool in xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "$PLAY_NAME: $tool is missing (tools/install-deps.sh)"; exit 1; }
done

PLAY_WORK=${PLAY_SHOTS:-$(mktemp -d)}
mkdir -p "$PLAY_WORK"
SHOTS=$PLAY_WORK
declare -A GAME_PIDS=() GAME_DISPLAYS=() GAME_WINDOWS=() GAME_LOGS=() GAME_MARKS=() GAME_FRAMES=()
PLAY_ANCHOR=""  # the design area's edges that points are anchored to (anchored)
CURRENT_GAME=""
LOG=""
GAME_PID=""
LOG_FROM=1  # the first line of the current game's log that the waits read
XVFB_PIDS=()
HELD_KEYS=()  # "DISPLAY KEY" of each key pressed by key_down and not yet released
PLAY_EXIT_STEPS=()

play_on_exit() { PLAY_EXIT_STEPS+=("$1"); }

play_cleanup() {
  local held step name pid dump
  # A key left down would stay down for whatever next uses the display.
  for held in "${HELD_KEYS[@]}"; do
    DISPLAY=${held% *} xdotool keyup "${held##* }" 2>/dev/null || true
  done
  HELD_KEYS=()
  for name in "${!GAME_PIDS[@]}"; do stop_game "$name"; done
  for step in "${PLAY_EXIT_STEPS[@]}"; do "$step" || true; done
  for pid in "${XVFB_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "${PLAY_SHOTS:-}" ]; then
    # An if, not [ -f ] &&: without a dump the loop would end failed, and the ERR trap (set -E) would
    # report a passing run as a failure.
    for dump in "$PLAY_WORK"/*.xwd; do
      if [ -f "$dump" ]; then "$PLAY_TOOLS/xwd-sample.py" "$dump" --png "${dump%.xwd}.png"; fi
    done
  else
    rm -rf "$PLAY_WORK"
  fi
}
trap play_cleanup EXIT
trap 'exit 1' TERM INT
# A command failing outside a check ends the script (set -e): say where.
set -E
trap 'play_failed "the command at line $LINENO of ${BASH_SOURCE[0]} failed"; play_log_tail' ERR
# In play_apart's subshell the first failure's line goes to PLAY_FAIL_FILE too.
PLAY_FAIL_FILE=""
play_failed() {
  echo "$PLAY_NAME: $*"
  [ -z "$PLAY_FAIL_FILE" ] || [ -s "$PLAY_FAIL_FILE" ] || echo "$*" >"$PLAY_FAIL_FILE"
}

# Not to be called where set -e is ignored (after ||, in an if): the subshell would ignore it too.
play_apart() {
  local cleanup=$1 status err_trap
  shift
  # The subshell's failure is told by PLAY_APART_FAILED, not as one of the script's.
  err_trap=$(trap -p ERR)
  trap - ERR
  rm -f "$PLAY_WORK/apart-failed"
  set +e
  (
    set -e
    eval "$err_trap"
    PLAY_FAIL_FILE=$PLAY_WORK/apart-failed
    # shellcheck disable=SC2064  # the cleanup as given
    trap "$cleanup" EXIT
    "$@"
  )
  status=$?
  set -e
  eval "$err_trap"
  PLAY_APART_FAILED=""
  [ "$status" = 0 ] || PLAY_APART_FAILED=$(cat "$PLAY_WORK/apart-failed" 2>/dev/null || true)
  [ "$status" = 0 ] || [ -n "$PLAY_APART_FAILED" ] || PLAY_APART_FAILED="status $status"
}

# The last lines of the current game's log, to see what it did before a failure.
play_log_tail() { [ -z "${LOG:-}" ] || [ ! -f "$LOG" ] || tail -n 40 "$LOG"; }

fail() {
  play_failed "${CURRENT_GAME:+[$CURRENT_GAME] }$*"
  play_log_tail
  exit 1
}

# One progress line with the time, for reading a slow or failed run.
step() { echo "$PLAY_NAME: $(date +%T) $*"; }

# An X server of its own on a free display number, whose name goes into the variable named $1; its
# screen is $2 (1920x1080x24 when not given).
start_display() {
  local fifo number screen=${2:-1920x1080x24}
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 9 -screen 0 "$screen" -nolisten tcp 9>"$fifo" >/dev/null 2>&1 &
  XVFB_PIDS+=($!)
  read -r -t 30 number <"$fifo" || number=""
  rm -f "$fifo"
  [ -n "$number" ] || fail "Xvfb did not start"
  printf -v "$1" ':%s' "$number"
}

# Moves the script onto a display of its own (screen $1, as start_display): windows of other tests
# on a shared display would take the keyboard focus. Started and ended here, by pid, rather than
# through a nested xvfb-run, whose own clean-up can fail a check that passed.
use_own_display() {
  start_display DISPLAY "${1:-}"
  export DISPLAY
  unset XAUTHORITY
}

start_game() {
  local name=$1 display=$2
  shift 2
  GAME_LOGS[$name]="$PLAY_WORK/$name.log"
  GAME_DISPLAYS[$name]=$display
  GAME_MARKS[$name]=1
  # A fresh game in place of the current one reads its own log from its start.
  [ "$CURRENT_GAME" != "$name" ] || CURRENT_GAME=""
  # The waits read detail lines (screens' constructors, the players' moves): on unless the caller chose.
  DISPLAY=$display GRUBBLETON_DETAIL_LOG=${GRUBBLETON_DETAIL_LOG:-1} "$@" >"${GAME_LOGS[$name]}" 2>&1 &
  GAME_PIDS[$name]=$!
  use_game "$name"
}

use_game() {
  [ -z "$CURRENT_GAME" ] || GAME_MARKS[$CURRENT_GAME]=$LOG_FROM
  CURRENT_GAME=$1
  LOG=${GAME_LOGS[$1]}
  LOG_FROM=${GAME_MARKS[$1]}
  GAME_PID=${GAME_PIDS[$1]:-}
}

game_display() { echo "${GAME_DISPLAYS[$CURRENT_GAME]}"; }
game_frame() { echo "${GAME_FRAMES[$CURRENT_GAME]:-}"; }

write_full_screen_setting() {
  mkdir -p "$1/grubbleton"
  cat >"$1/grubbleton/ravtok_window_settings.txt" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
<key>root</key>
<dict>
<key>isFullscreen</key>
<integer>1</integer>
</dict>
</dict>
</plist>
EOF
}

# The design size and the window's, as the game logs them at its start, remembered as "DESIGN_W
# DESIGN_H WINDOW_W WINDOW_H": the design area is fitted into the window, whole and in its middle.
read_game_frame() {
  local line
  wait_for "dsW/H "
  line=$(grep -m 1 -o "dsW/H .*" "$LOG")
  # "dsW/H 1659.259277, 933.333313, original: 3000.000000,1400.000000"
  GAME_FRAMES[$CURRENT_GAME]=$(sed -E 's/dsW\/H ([0-9.]+), ([0-9.]+), original: ([0-9.]+), *([0-9.]+).*/\1 \2 \3 \4/' <<<"$line")
}

# The bands a framed game leaves black around its design area: "LEFT TOP RIGHT BOTTOM" in pixels.
frame_bands() {
  # The engine's GL viewport: its corner and size cut to whole pixels.
  awk '{ k = $3 / $1; if ($4 / $2 < k) k = $4 / $2
         left = int(($3 - $1 * k) / 2); bottom = int(($4 - $2 * k) / 2)
         print left, $4 - bottom - int($2 * k), $3 - left - int($1 * k), bottom }' <<<"$(game_frame)"
}

anchored() {
  local saved=$PLAY_ANCHOR status=0
  PLAY_ANCHOR=$1
  shift
  "$@" || status=$?
  PLAY_ANCHOR=$saved
  return $status
}

# The window pixel "X Y" (origin at the upper left) of the design point (x, y).
window_point() {
  local frame
  frame=$(game_frame)
  if [ -z "$frame" ]; then
    echo "$1 $((899 - $2))"
    return
  fi
  awk -v x="$1" -v y="$2" -v anchor="$PLAY_ANCHOR" '{
    w = $1; h = $2; k = $3 / w; if ($4 / h < k) k = $4 / h
    side = ($3 - w * k) / 2; top = ($4 - h * k) / 2
    dx = x - 800 + w / 2; dy = y - 450 + h / 2
    if (anchor ~ /l/) dx = x; if (anchor ~ /r/) dx = w - (1600 - x)
    if (anchor ~ /b/) dy = y; if (anchor ~ /t/) dy = h - (900 - y)
    if (anchor ~ /px/) dx = x / 1600 * w; if (anchor ~ /py/) dy = y / 900 * h
    px = int(side + dx * k); py = int(top + (h - 1 - dy) * k)
    if (px >= $3) px = $3 - 1; if (py >= $4) py = $4 - 1; if (px < 0) px = 0; if (py < 0) py = 0
    print px, py }' <<<"$frame"
}
game_window() { echo "${GAME_WINDOWS[$CURRENT_GAME]}"; }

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
  [ "$1" != "$CURRENT_GAME" ] || GAME_PID=""
}

# Waits for the current game's window (the only one named so on its display) and remembers it.
find_window() {
  local window
  window=$(DISPLAY=$(game_display) xdotool search --sync --name '^ravtok$' | head -n 1)
  [ -n "$window" ] || fail "the game's window was not found"
  GAME_WINDOWS[$CURRENT_GAME]=$window
}

# One game on $DISPLAY, with a data folder of its own.
play_start() {
  export XDG_DATA_HOME="$PLAY_WORK/game-data" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
  mkdir -p "$XDG_DATA_HOME"
  start_game game "$DISPLAY" "$@"
  wait_for "first frame drawn"
  find_window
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

# Polls the log from the mark on for a line holding the text; fails when the game ends or time runs
# out.
wait_for() {
  local tenths=$((${2:-60} * 10))
  for _ in $(seq 1 "$tenths"); do
    logged "$1" && return 0
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  logged "$1" && return 0
  fail "no \"$1\" in the game's log"
}

xdo() { DISPLAY=$(game_display) xdotool "$@"; }

key() {
  xdo windowfocus --sync "$(game_window)"
  xdo key --delay 50 "$@"
}
# Every key_down needs its key_up; one the script leaves down (a failed check) is released at exit.
key_down() {
  xdo windowfocus --sync "$(game_window)"
  HELD_KEYS+=("$(game_display) $1")
  xdo keydown "$1"
}
key_up() {
  local held kept=()
  xdo keyup "$1"
  for held in "${HELD_KEYS[@]}"; do
    [ "$held" = "$(game_display) $1" ] || kept+=("$held")
  done
  HELD_KEYS=("${kept[@]}")
}

click() {
  local at="$1 $((900 - $2))"
  [ -z "$(game_frame)" ] || at=$(window_point "$1" "$2")
  # shellcheck disable=SC2086  # "X Y"
  xdo mousemove --window "$(game_window)" $at
  sleep 0.2
  xdo click 1
}

# Clicks the design point (x, y) until a line holding the text is logged, for a button on what has
# just appeared (a screen, the pause overlay): it takes input only once its hold has ended, which a
# loaded machine's slow frames can put past any fixed wait. Fails after about SECONDS (30 by default).
click_until() {
  local end=$((SECONDS + ${4:-30}))
  while :; do
    click "$2" "$3"
    for _ in $(seq 1 20); do
      logged "$1" && return 0
      kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before \"$1\""
      sleep 0.1
    done
    [ "$SECONDS" -lt "$end" ] || fail "no \"$1\" in the game's log after clicking ($2, $3)"
  done
}

shot() {
  step "$1"
  sleep 1.2  # the slide of a new screen has ended
  snap "$1"
}

snap() {
  DISPLAY=$(game_display) xwd -silent -id "$(game_window)" -out "$SHOTS/$1.xwd"
  check_edges "$1"
}

# A black band along an edge of the window (the clear colour, where nothing is drawn) is a fault
# unless the opposite edge has one too, the same to two pixels of rounding: a picture smaller than the
# window is in its middle, as the camera puts the whole map when the window's shape differs from the
# map's. Where the map is larger than the window no black shows at all, and a screen fills it.
# In a framed game (read_game_frame) the same holds inside its design area, and the bands around it
# are black throughout; there the rounding is the design area's, two of its points, as many pixels
# as the frame scales them to (3 at 3000 x 1400).
check_edges() {
  local top bottom left right width height outside=0 frame slack=2
  frame=$(game_frame)
  if [ -n "$frame" ]; then
    # shellcheck disable=SC2046  # the four bands
    read -r _ top _ bottom _ left _ right _ width _ height _ outside <<<"$("$PLAY_TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" --edges-inside $(frame_bands))"
    [ "$outside" -eq 0 ] || fail "$1: $outside pixels drawn in the black bands around the design area ($(frame_bands))"
    slack=$(awk -v h="$height" -v f="$frame" 'BEGIN { split(f, d, " "); s = int(2 * h / d[2] + 0.5); print (s > 2) ? s : 2 }')
  else
    read -r _ top _ bottom _ left _ right _ width _ height <<<"$("$PLAY_TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" --edges)"
  fi
  local bands="black bands: top $top, bottom $bottom, left $left, right $right (rows or columns)"
  if [ $((top + bottom)) -ge "$height" ] || [ $((left + right)) -ge "$width" ]; then
    fail "$1: the window is black ($bands)"
  fi
  if [ $((top - bottom)) -gt "$slack" ] || [ $((bottom - top)) -gt "$slack" ] || [ $((left - right)) -gt "$slack" ] ||
    [ $((right - left)) -gt "$slack" ] || [ $((top > 0)) -ne $((bottom > 0)) ] || [ $((left > 0)) -ne $((right > 0)) ]; then
    fail "$1: black at the window's edges, not the same on both sides ($bands)"
  fi
  if [ $((top + bottom)) -gt 0 ] && [ $((left + right)) -gt 0 ]; then
    fail "$1: black along all four edges of the window ($bands)"
  fi
}

# "R G B" of the design point (x, y) in a dump.
pixel() {
  local at
  at=$(window_point "$2" "$3")
  # shellcheck disable=SC2086  # "X Y"
  "$PLAY_TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" $at
}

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

# The pixel at design point (x, y) differs from the colour "R G B".
expect_not_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" != "$4" ] || fail "$1: pixel ($2, $3) is still $got"
}

# Dumps the window until the pixel at design point (x, y) is near the colour "R G B", for screens
# that fade in or that a slow machine draws late: for at most about SECONDS (30 by default).
shot_until() {
  local end=$((SECONDS + ${5:-30})) got
  while :; do
    shot "$1"
    got=$(pixel "$1" "$2" "$3")
    near_colour "$got" "$4" && return 0
    [ "$SECONDS" -lt "$end" ] || fail "$1: pixel ($2, $3) stayed $got, not $4"
  done
}

# Dumps the window until the pixel at design point (x, y) differs from the colour "R G B", for a
# change that a logged line announces and a later frame draws (a slow machine's frames come seconds
# apart): for at most about SECONDS (30 by default).
shot_until_changed() {
  local end=$((SECONDS + ${5:-30})) got
  while :; do
    shot "$1"
    got=$(pixel "$1" "$2" "$3")
    [ "$got" = "$4" ] || return 0
    [ "$SECONDS" -lt "$end" ] || fail "$1: pixel ($2, $3) is still $got"
  done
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
  shot_until_changed hub 650 70 "$start_button"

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
  shot_until_changed players-ready 720 158 "$no_start"  # START shows once both teams have a player
  click 800 158  # START
  wait_for "MainScreen::onShowIngameContainer new map"
  wait_for "LevelPreloadLayer - constructor"
  shot loading
}

add_computer_players() {
  local team want added
  for team in 0 1; do
    want=$((team == 0 ? $1 : $2))
    for added in $(seq 1 "$want"); do
      click $((400 + 800 * team)) 158  # ADD COM
      for _ in $(seq 1 300); do
        [ "$(grep -c "computer player added to team $team" "$LOG")" -ge "$added" ] && break
        sleep 0.1
      done
    done
  done
}

# A kill counts once per character killed: the kills of the last result table's two rows from the
# mark on, summed, are no more than the characters the host killed in that time (its detail lines
# "IngameLayer::hitAndRespawn", one a character; a kill after the whistle counts for nobody). The
# figures go into KILLS_COUNTED.
check_kills_counted_once() {
  local kills killed
  kills=$(grep -oE "GameOverLayer: row [0-9]+, .*: goals [0-9]+, kills [0-9]+," < <(log_since_mark) | tail -n 2 |
    sed -E 's/.*kills ([0-9]+),$/\1/' | awk '{ sum += $1; rows++ } END { print (rows == 2) ? sum : "none" }')
  [ "$kills" != none ] || fail "the log holds no result table of two rows"
  killed=$(grep -cF "IngameLayer::hitAndRespawn(" < <(log_since_mark) || true)
  KILLS_COUNTED="$kills kills on the result table for $killed characters killed"
  step "$KILLS_COUNTED"
  [ "$kills" -le "$killed" ] || fail "the result table counts $kills kills for $killed characters killed"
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
  unset "GAME_PIDS[$CURRENT_GAME]"
  GAME_PID=
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
  if grep -qE "runtime error:|Sanitizer" "$LOG"; then fail "the sanitizers reported"; fi
}
