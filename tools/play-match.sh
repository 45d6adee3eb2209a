#!/usr/bin/env bash
# Plays a whole local match through the game's real window with xdotool keys and mouse clicks only:
# the menus up to a hosted match with computer players on both teams, the countdown, the keyboard
# player moving and pressing its first button (a shot when armed, a sprint otherwise), the goals
# the computer players score, the time-out and the result screen, QUIT back to the menus, and QUIT GAME through the leave overlay.
# Each step is checked by the game's log and by sampled pixels of a window dump (kept with the log
# in $PLAY_SHOTS when set); the game must end by itself with status 0 and no sanitizer report.
#   tools/play-match.sh PATH/TO/grubbleton
set -euo pipefail
GAME=${1:?usage: play-match.sh PATH/TO/grubbleton}
if [ -z "${PLAY_MATCH_DISPLAY:-}" ]; then
  export PLAY_MATCH_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
PLAY_NAME=play-match
# shellcheck source=support/play-window.sh
. "$(dirname "$0")/support/play-window.sh"

MATCH_SECONDS=75
# A free port for the match's host: other games may be hosting on this machine.
export GRUBBLETON_MATCH_SECONDS=$MATCH_SECONDS GRUBBLETON_LAN_PORT=0
play_start "$GAME" 100000
wait_for "GameSettings: matches last $MATCH_SECONDS s"

play_to_match
wait_for "match container is on stage"
wait_for "CountdownLayer - constructor"
wait_for "LevelPreloadLayer - destructor"  # the loading screen has faded out over the countdown
shot countdown
TEAM_PANEL="42 69 102"  # the top bar's left team panel
expect_pixel countdown 165 866 "$TEAM_PANEL"
wait_for "IngameContainer::resumeMovingPlayers4Countdown()"

# The keyboard player moves: each held arrow is one move request of its character. A request is
# refused while the character is down or the pitch is reset after a goal, so the keys are tried
# again until the host has one.
step "moving"
MOVED="IngameLayer::changePlayerDirection touch[0-9]+ angle [0-9]+ speed 1"
log_mark
for _ in $(seq 1 30); do
  for arrow in Up Right Down Left; do
    key_down "$arrow"
    sleep 0.3
    key_up "$arrow"
    logged_matching "$MOVED" && break 2
  done
  logged "IngameContainer::onTimeout()" && break
done
logged_matching "$MOVED" || fail "the keyboard player's character did not move before the time-out"

# The first button: a shot with a weapon picked up on the way, else a sprint. Pressed only while
# the match runs: on the result screen it would press REMATCH.
step "first button"
FIRST_BUTTON="LevelModel::fireStart\(\)|IngameLayer::onBoostSpeedRequest"
log_mark
for _ in $(seq 1 30); do
  logged "IngameContainer::onTimeout()" && break
  key_down Up
  key space
  key_up Up
  logged_matching "$FIRST_BUTTON" && break
  sleep 0.5
done
logged_matching "$FIRST_BUTTON" || fail "the first button did nothing before the time-out"
shot moving
expect_pixel moving 165 866 "$TEAM_PANEL"

# A goal by anyone: the computer players score about once a minute, but not always, so a match
# without one must end as a draw. Every goal shows in the log with the score, and the result
# screen's title and score follow the last one. A goal from now on is shot under its banner.
step "waiting for a goal or the time-out"
log_mark
for _ in $(seq 1 $(((MATCH_SECONDS + 30) * 10))); do
  if logged "ApplyGameModeUpdateCMD: goal for team"; then
    # The goal's flash dims the top bar for a moment.
    shot_until goal 165 866 "$TEAM_PANEL"
    break
  fi
  logged "IngameContainer::onTimeout()" && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the match"
  sleep 0.1
done

wait_for "IngameContainer::onTimeout()" $((MATCH_SECONDS + 30))
wait_for "GameOverLayer: "
LAST_SCORE=$( (grep -F "ApplyGameModeUpdateCMD: goal for team" "$LOG" || true) | tail -n 1 | sed 's/.*score //')
[ -n "$LAST_SCORE" ] || LAST_SCORE="0 : 0"
RESULT=$(grep -F "GameOverLayer: " "$LOG" | tail -n 1)
[ "${RESULT##*score }" = "$LAST_SCORE" ] || fail "the result \"$RESULT\" is not the last score $LAST_SCORE"
read -r GOALS0 _ GOALS1 <<<"$LAST_SCORE"
if [ "$GOALS0" -eq "$GOALS1" ]; then
  EXPECTED_TITLE="TIMEOUT - DRAW"
else
  EXPECTED_TITLE="WINNER TEAM"
fi
case "$RESULT" in *"GameOverLayer: $EXPECTED_TITLE"*) ;; *) fail "the result \"$RESULT\" is no \"$EXPECTED_TITLE\"" ;; esac

# The result table follows the announcement, with REMATCH and QUIT for the host.
LOG_FROM=$(grep -nF "GameOverLayer: " "$LOG" | tail -n 1 | cut -d: -f1)
wait_for "SwallowColorLayer - constructor" 30
shot_until result 300 694 "0 0 0"         # the table's heading row
expect_pixel result 440 200 "40 150 90"   # REMATCH
expect_pixel result 1150 165 "40 150 90"  # QUIT

log_mark
click 1150 165  # QUIT
wait_for "QuitLevelCMD - constructor"
wait_for "ModeSelectLayer - constructor"
wait_for "IngameLayer::onExit()"
shot_until menus 450 479 "32 92 50"    # START NEW MATCH, slid in
expect_pixel menus 300 749 "49 50 70"  # the top bar

# The match's end forgot the keyboard's pseudo gamepad: the first key connects it again.
log_mark
key Up
wait_for "GamepadModel::connectGamepad touch"
play_quit_through_leave_overlay
echo "play-match: menus, countdown, moves, time-out at $LAST_SCORE, result, menus and quit played through the window"
