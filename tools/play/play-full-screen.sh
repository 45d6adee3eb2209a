#!/usr/bin/env bash
# Plays the game in full screen on screens wider than 16:9 (3000 x 1400 and 2560 x 1080 unless named),
# each an Xvfb of its own, through the real window with xdotool keys and clicks only: the hub, the leave
# question (the full-screen setting), START A GAME, HOW TO PLAY and back, SELECT TEAMS, SELECT PLAYERS
# with a computer player in each team, a whole local match with the pause overlay, its result screen,
# REMATCH back to SELECT PLAYERS, a second match, QUIT from its result screen and QUIT GAME. Every
# window dump is checked: the bands beside the menus' shape black throughout (nothing of a screen or
# of the match drawn in them), inside them black only evenly beside a whole map; on each menu screen
# the wallpaper's header whole with its bunting and the screen's title whole in it; the result table
# free of the match's player markers. $PLAY_SHOTS keeps the dumps (with PNGs) and the logs.
#   tools/play/play-full-screen.sh PATH/TO/grubbleton [WIDTHxHEIGHT...]
set -euo pipefail
GAME=${1:?usage: play-full-screen.sh PATH/TO/grubbleton [WIDTHxHEIGHT...]}
shift
SCREENS=("$@")
[ "${#SCREENS[@]}" -gt 0 ] || SCREENS=(3000x1400 2560x1080)
PLAY_NAME=play-full-screen
# shellcheck source=../support/play-window.sh
. "$(dirname "$0")/../support/play-window.sh"
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null GRUBBLETON_LAN_PORT=0 GRUBBLETON_MATCH_SECONDS=25

# The header of the menu screen in dump $1 (with --title: and a title in it) is whole.
expect_header() {
  local report
  # shellcheck disable=SC2046  # the four bands
  report=$("$PLAY_TOOLS/menu-header.py" "$SHOTS/$1.xwd" $(frame_bands) ${2:+--title}) ||
    fail "$1: $(grep FAULT <<<"$report" | tr '\n' ' ')"
  step "$1: $(tr '\n' ';' <<<"$report")"
}

# No pixel of the result table in dump $1 right of its Player column (where the table's own P1 stands
# under its portrait) has the colour of the keyboard player's plate in the match, nor anywhere in the
# table that of a plate's health bar: the match's markers are not drawn over the table.
expect_no_marker_on_table() {
  local found
  # shellcheck disable=SC2046  # the four bands
  found=$(python3 - "$PLAY_TOOLS" "$SHOTS/$1.xwd" $(frame_bands) <<'EOF'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("xwd_sample", sys.argv[1] + "/xwd-sample.py")
xs = importlib.util.module_from_spec(spec)
spec.loader.exec_module(xs)
width, height, pixel, _ = xs.load(sys.argv[2])
left, top, right, bottom = (int(v) for v in sys.argv[3:7])
w, h = width - left - right, height - top - bottom
PLATE, BAR = (34, 57, 132), (151, 212, 46)
def near(p, c):
    return all(abs(a - b) <= 6 for a, b in zip(p, c))
hits = 0
# The table's rows, from under its heading to its buttons.
for y in range(top + int(0.3 * h), top + int(0.8 * h), 2):
    for x in range(left + int(0.12 * w), width - right - int(0.12 * w), 2):
        p = pixel(x, y)
        if near(p, BAR) or (x >= left + 0.3 * w and near(p, PLATE)):
            hits += 1
print(hits)
EOF
)
  [ "$found" -eq 0 ] || fail "$1: $found samples of the result table have a colour of a player's marker"
}

# The pixel at design point (x, y) of dump $1 is a green button's, in whichever shade its focus frame
# or its pulse gives it.
expect_button() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  [ $((g - r)) -ge 60 ] && [ $((g - b)) -ge 30 ] || fail "$1: pixel ($2, $3) is $r $g $b, not a green button's"
}

# A shot of the menu screen whose constructor is logged ($2), with its header (and title, $3 set)
# checked. The constructor is logged before the screen slides in, and a loaded machine draws it
# seconds later: dumps until the header is whole (at most about 30 s), then checks that dump.
menu_shot() {
  local end
  wait_for "$2"
  end=$((SECONDS + 30))
  while :; do
    shot "$1"
    # shellcheck disable=SC2046  # the four bands
    "$PLAY_TOOLS/menu-header.py" "$SHOTS/$1.xwd" $(frame_bands) ${3:+--title} >/dev/null 2>&1 ||
      [ "$SECONDS" -ge "$end" ] || continue
    break
  done
  expect_header "$1" "${3:-}"
}

# Dumps the match every few seconds until the line $1 is logged: each is checked as every dump is.
watch_match() {
  local views=0 next=$SECONDS
  while ! logged "$1"; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the match"
    if [ "$SECONDS" -ge "$next" ]; then
      views=$((views + 1))
      snap "$2-$(printf %02d $views)"
      next=$((SECONDS + 3))
    fi
    sleep 0.2
  done
  step "$2: $views dumps of the match"
}

# From SELECT PLAYERS with both teams filled: START, the match to its result screen.
play_match() {
  log_mark
  click 800 158  # START
  wait_for "MainScreen: the match container is on stage" 120
  wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 60
  watch_match "IngameContainer::onTimeout()" "$1"
  wait_for "GameOverLayer: " 60
  wait_for "SwallowColorLayer - constructor" 30
  # The table keeps its distance from the middle across, and its rows' share of the height.
  anchored pxpy shot_until "$1-result" 350 610 "0 0 0"  # the table's heading row, between two words
  anchored py expect_button "$1-result" 620 165   # REMATCH (a narrow table moves it right, clear of the Player column)
  anchored py expect_button "$1-result" 1100 165  # QUIT
  expect_no_marker_on_table "$1-result"
  anchored tl expect_pixel "$1-result" 165 866 "11 17 26"
}

play_screen() {
  local screen=$1 name=${1/x/-by-} data
  data="$PLAY_WORK/data-$name"
  write_full_screen_setting "$data"
  start_game "$name" "$SCREEN_DISPLAY" env XDG_DATA_HOME="$data" "$GAME" 10000000
  wait_for "first frame drawn"
  find_window
  read_game_frame
  step "$screen: design area $(game_frame), black bands $(frame_bands)"

  key Up
  wait_for "GamepadModel::connectGamepad touch"
  menu_shot "$name-hub" "StartLayer - destructor"
  # The leave question, over the hub: RESTART WINDOWED, QUIT GAME, RESUME.
  log_mark
  key Escape
  wait_for "AskLeaveAppLayer - constructor"
  anchored l shot_until "$name-leave" 2 450 "15 33 15"  # the wallpaper's edge, dimmed under it
  expect_button "$name-leave" 700 450  # QUIT GAME
  expect_header "$name-leave"  # the still picture of the hub beneath it, dimmed, at its size
  key Escape
  wait_for "AskLeaveAppLayer - destructor"

  click 584 483  # PLAY
  menu_shot "$name-modes" "ModeSelectLayer - constructor" title
  anchored tr click 1471 867  # CONTROLS
  menu_shot "$name-how-to-play" "ExplainControls - constructor" title
  anchored tl click 94 867  # BACK
  menu_shot "$name-modes-again" "ModeSelectLayer - constructor" title
  click 584 417  # START NEW MATCH
  menu_shot "$name-teams" "TeamPreselectLayer - constructor" title
  # Team 0's look, at its card's middle (a quarter of the width in): the match is hosted, the keyboard
  # player joins team 0. On a narrow design area a fixed distance from the middle falls on its edge.
  anchored px click 404 417
  menu_shot "$name-players" "TeamSelectLayer - constructor" title
  click 400 158  # ADD COM, team 0
  wait_for "TeamSelectSlots: computer player added to team 0"
  click 1200 158  # ADD COM, team 1
  wait_for "TeamSelectSlots: computer player added to team 1"
  shot "$name-players-ready"

  play_match "$name-match"
  log_mark
  anchored py click_until "TeamSelectLayer - constructor" 620 165  # REMATCH, once the table takes input
  menu_shot "$name-players-rematch" "TeamSelectLayer - constructor" title

  # The second match, paused for a while on the way.
  log_mark
  click 800 158  # START
  wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 120
  sleep 4
  log_mark
  key Escape
  wait_for "IngameContainer::onPauseGame()"
  sleep 2
  snap "$name-pause"
  # The still picture under it is the match as it was, each part at its place: the score bar's team
  # panel, dimmed.
  anchored tl expect_pixel "$name-pause" 165 866 "11 17 26"
  key Escape
  wait_for "IngameContainer::onPauseGame()"
  watch_match "IngameContainer::onTimeout()" "$name-rematch"
  wait_for "SwallowColorLayer - constructor" 60
  anchored pxpy shot_until "$name-rematch-result" 350 610 "0 0 0"
  expect_no_marker_on_table "$name-rematch-result"
  log_mark
  anchored py click_until "ModeSelectLayer - constructor" 1100 165  # QUIT
  menu_shot "$name-menus" "ModeSelectLayer - constructor" title

  # The match's end forgot the keyboard's pseudo gamepad: the first key connects it again.
  log_mark
  key Up
  wait_for "GamepadModel::connectGamepad touch"
  key Escape
  wait_for "AskLeaveAppLayer - constructor"
  anchored l shot_until "$name-leave-at-end" 2 450 "15 33 15"
  click 800 450  # QUIT GAME
  for _ in $(seq 1 300); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not end after QUIT GAME"
  local status=0
  wait "$GAME_PID" || status=$?
  unset "GAME_PIDS[$CURRENT_GAME]"
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

for screen in "${SCREENS[@]}"; do
  start_display SCREEN_DISPLAY "${screen}x24"
  play_screen "$screen"
  kill "${XVFB_PIDS[-1]}"  # the display's screen is large: ended at once, not at exit
done
step "full screen on ${SCREENS[*]}: every screen framed whole, nothing drawn in the bands"
