#!/usr/bin/env bash
# Plays a whole local match through the game's real window with xdotool keys and mouse clicks only:
# the menus up to a hosted match with computer players on both teams, the countdown, the keyboard
# player pressing into each of the four frame walls (which must hold it), walking to a weapon and
# shooting it empty, then kicking the ball until someone scores (after a knock-down the keys it
# holds must move it again), the time-out and the result screen, QUIT back to the menus, and QUIT
# GAME through the leave overlay. Right after the countdown a key is let go under the pause, and one
# held through it. Then the keyboard player is steered by tools/play/steer-player.py from the
# positions the game logs and the match's map: the script's own dumps, slow on a loaded machine, take
# nothing from the match's time. The result table's kills must be no more than the characters
# killed. The match lasts long enough for all of it on a loaded machine, where frames and the
# steering's answers come late.
# Each step is checked by the game's log and by sampled pixels of a window dump (kept with the log
# in $PLAY_SHOTS when set); the game must end by itself with status 0 and no sanitizer report.
# A failed run without $PLAY_SHOTS keeps the game's log, the steering's report and PNGs of the window
# dumps in a folder below $PLAY_MATCH_KEEP (default: play-match-failed beside the game's bin folder),
# which its last line names.
#   tools/play/play-match.sh PATH/TO/grubbleton
set -euo pipefail
GAME=${1:?usage: play-match.sh PATH/TO/grubbleton}
PLAY_NAME=play-match
# shellcheck source=../support/play-window.sh
. "$(dirname "$0")/../support/play-window.sh"
use_own_display

PLAYER_PID=""
PLAY_STATUS=0
KEEP_ROOT=${PLAY_MATCH_KEEP:-$(cd "$(dirname "$GAME")/.." 2>/dev/null && pwd || echo "${TMPDIR:-/tmp}")/play-match-failed}
# Runs once the game has ended, before its folder goes: a failed run's evidence stays.
keep_failed_run() {
  local dir dump
  [ "$PLAY_STATUS" -ne 0 ] && [ -z "${PLAY_SHOTS:-}" ] || return 0
  dir=$KEEP_ROOT/$(date +%Y%m%d-%H%M%S)-$$
  mkdir -p "$dir" || return 0
  cp "$PLAY_WORK"/*.log "$dir"/ 2>/dev/null || true
  [ ! -f "$PLAY_WORK/steering.txt" ] || cp "$PLAY_WORK/steering.txt" "$dir"/
  for dump in "$PLAY_WORK"/*.xwd; do
    [ ! -f "$dump" ] || "$PLAY_TOOLS/xwd-sample.py" "$dump" --png "$dir/$(basename "${dump%.xwd}").png" || true
  done
  echo "play-match: the failed run's game log, steering report (steering.txt) and window dumps are kept in $dir"
}
play_on_exit keep_failed_run
trap 'PLAY_STATUS=$?; [ -z "$PLAYER_PID" ] || kill "$PLAYER_PID" 2>/dev/null || true; play_cleanup' EXIT

MATCH_SECONDS=240
# A free port for the match's host: other games may be hosting on this machine.
# The match's positions every tenth of a second steer the keyboard player.
export GRUBBLETON_MATCH_SECONDS=$MATCH_SECONDS GRUBBLETON_LAN_PORT=0 GRUBBLETON_POSITION_LOG_MS=100
play_start "$GAME" 100000
wait_for "GameSettings: matches last $MATCH_SECONDS s"

play_to_match
wait_for "match container is on stage"
MAP=$(sed -n 's/.*IngameLayer::addMap //p' "$LOG" | tail -n 1)
[ -n "$MAP" ] || fail "the log does not name the match's map"
GOAL="ApplyGameModeUpdateCMD: goal for team"
MATCH_LINE=$(grep -n "match container is on stage" "$LOG" | tail -n 1 | cut -d: -f1)

# The keyboard player, steered from the game's position log and the map: it runs into each of the
# four frame walls, sprinting, and presses into each walking for a few seconds (the right one 5 s,
# then a window dump; the top one's ends with wall-top, kept for the eye: the map's top wall under
# the score bar, no black above it), then walks to the nearest gun (or else mine layer) lying about, the map's own
# or one dropped during the match, shoots it empty with the first button, then kicks the ball toward
# the goal nearer to the ball until someone scores: in its own half it helps the other team's
# computer player, whose goal counts as well. Its routes go round the map's walls. Moves are
# refused until the countdown has ended: the steering reads the log from the match's start and waits
# for that itself.
wait_for "CountdownLayer - constructor"
wait_for "LevelPreloadLayer - destructor"  # the loading screen has faded out over the countdown
# The top bar over the pitch. Its panels let the pitch show through a little: on a loaded machine
# this dump may come after the countdown, and a player passing under the point is waited out.
TEAM_PANEL="42 69 102"  # the top bar's left team panel
shot_until countdown 165 866 "$TEAM_PANEL"

# Polls the log from the mark on for a line matching the extended regular expression.
wait_matching() {
  for _ in $(seq 1 $(($2 * 10))); do
    logged_matching "$1" && return 0
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "no line matching \"$1\" in the game's log"
}

# Before the steering takes the keys: the keyboard player runs right (into the pitch, away from its
# own goal) and the pause comes. A key let go under the pause is let go when play goes on: the
# player stands; one held through it keeps it running. Read in the position log, a second apart.
PAD=$(sed -n 's/.*GamepadModel::connectGamepad \(touch[0-9]*\).*/\1/p' "$LOG" | tail -n 1)
[ -n "$PAD" ] || fail "the log does not name the keyboard's gamepad"
player_at() {
  sed -n "s/.*IngameLayer positions:.* $PAD (\(-\{0,1\}[0-9]*\), \(-\{0,1\}[0-9]*\)).*/\1 \2/p" "$LOG" | tail -n 1
}
pause_with_key() {
  local from to
  log_mark
  key_down Right
  wait_matching "IngameLayer::changePlayerDirection $PAD angle -?[0-9]+ speed 1\.0" 30
  sleep 0.4
  key Escape
  wait_for "PauseByHostLayer - constructor"
  [ "$1" = held ] || key_up Right
  snap "pause-key-$1"
  log_mark
  key Escape
  wait_for "IngameContainer::pauseUIElements 0"
  sleep 1  # the stop asked for and applied
  from=$(player_at)
  sleep 1
  to=$(player_at)
  [ "$1" = let-go ] || key_up Right
  step "the key $1 under the pause: the player from ($from) to ($to) in the second after the resume"
  if [ "$1" = let-go ]; then
    logged_matching "IngameLayer::changePlayerDirection $PAD angle -?[0-9]+ speed 0\.0" ||
      fail "the key let go under the pause was not let go when play went on"
    [ "$from" = "$to" ] || fail "the player ran on from ($from) to ($to) after the pause, its key let go under it"
  else
    [ "$from" != "$to" ] || fail "the player stood at ($from) after the pause, its key held through it"
  fi
}
step "keys under the pause"
wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 60
pause_with_key let-go
pause_with_key held

REPORT=$PLAY_WORK/steering.txt
: >"$REPORT"
"$PLAY_TOOLS/steer-player.py" "$LOG" "$(game_window)" "$PLAY_TOOLS/../../resources/common/$MAP" --until "$GOAL" \
  --report "$REPORT" --shot "$SHOTS/wall.xwd" --seconds $((MATCH_SECONDS + 30)) --from-line "$MATCH_LINE" &
PLAYER_PID=$!

# The walls hold: each press ends with the player standing at a wall inside the pitch that the
# map's walls frame (the steering reads both from the position log and the map).
# On the way the camera shows the map's edges and corners, zoomed in and out: a dump every few
# seconds, each free of black at the window's edges.
step "walls"
VIEWS=0
NEXT_VIEW=$SECONDS
while [ "$(grep -c "^wall .* held" "$REPORT")" -lt 8 ] && kill -0 "$PLAYER_PID" 2>/dev/null; do
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the match"
  if [ "$SECONDS" -ge "$NEXT_VIEW" ]; then
    VIEWS=$((VIEWS + 1))
    snap "$(printf 'walls-%02d' "$VIEWS")"
    NEXT_VIEW=$((SECONDS + 3))
  fi
  sleep 0.1
done
cat "$REPORT"
grep -q "^wall .* left" "$REPORT" && fail "the walls did not hold the keyboard player"
[ "$(grep -c "^wall .* held" "$REPORT")" -eq 8 ] ||
  fail "the keyboard player did not finish its presses into the walls$(kill -0 "$PLAYER_PID" 2>/dev/null ||
    echo " (the steering had ended)"): $(tail -n 1 "$REPORT")"
[ -f "$SHOTS/wall.xwd" ] || fail "no window dump after the press into the right wall"
for dump in wall wall-top wall-stop; do
  [ ! -f "$SHOTS/$dump.xwd" ] || check_edges "$dump"
done
# That dump: the map fills the middle of the window (the camera did not follow the player into the
# black around the map).
DRAWN=0
for point in "800 450" "700 400" "900 500" "700 500" "900 400"; do
  read -r r g b <<<"$(pixel wall $point)"
  [ $((r + g + b)) -le 60 ] || DRAWN=$((DRAWN + 1))
done
[ "$DRAWN" -ge 4 ] || fail "wall: the middle of the window is black after the press into the right wall"

# The host's weapon update names a gun (3) or a mine layer (2); once every shot is spent, it takes
# the empty weapon away.
step "moving"
wait_matching "LevelModel::updateWeapon [23] -> " $MATCH_SECONDS
grep -qE -- "IngameLayer::changePlayerDirection touch[0-9]+ angle -?[0-9]+ speed 1" "$LOG" ||
  fail "the keyboard player's character did not move"
step "shooting"
LOG_FROM=$(grep -nE "LevelModel::updateWeapon [23] -> " "$LOG" | head -n 1 | cut -d: -f1)
wait_for "LevelModel::updateWeapon 1 -> 0" $MATCH_SECONDS
logged "LevelModel::fireStart()" || fail "the first button did not fire the keyboard player's weapon"
# The top bar's panels let the pitch show through a little: an object passing under the sampled
# point is waited out.
shot_until moving 165 866 "$TEAM_PANEL"

step "kicking"
for _ in $(seq 1 $(((MATCH_SECONDS + 30) * 10))); do
  grep -qF -- "$GOAL" "$LOG" && break
  logged "IngameContainer::onTimeout()" && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the match"
  sleep 0.1
done

# Someone scored: every goal shows in the log with the score, and the result screen's title and
# score follow the last one. The goal's flash dims the top bar for a moment.
step "goal"
grep -qF -- "$GOAL" "$LOG" || fail "nobody scored before the time-out"
shot_until goal 165 866 "$TEAM_PANEL"

wait_for "IngameContainer::onTimeout()" $((MATCH_SECONDS + 30))
# The keyboard player lets go of its keys and stops at the time-out.
for _ in $(seq 1 100); do
  kill -0 "$PLAYER_PID" 2>/dev/null || break
  sleep 0.1
done
# Knocked down with a direction held, the player moved again once the game's block had ended,
# without a new press.
grep "^knock-down" "$REPORT" || true
if grep -q "^knock-down .* stood" "$REPORT"; then fail "a held key did not move the player after a knock-down"; fi
KNOCK_DOWNS=$(grep -c "^knock-down .* moved again" "$REPORT" || true)
wait_for "GameOverLayer: "
LAST_SCORE=$( (grep -F "ApplyGameModeUpdateCMD: goal for team" "$LOG" || true) | tail -n 1 | sed 's/.*score //')
[ -n "$LAST_SCORE" ] || LAST_SCORE="0 : 0"
# The announcement, not the table's rows logged after it (a loaded machine comes here after both).
RESULT=$(grep -E "GameOverLayer: .*, score " "$LOG" | tail -n 1)
[ "${RESULT##*score }" = "$LAST_SCORE" ] || fail "the result \"$RESULT\" is not the last score $LAST_SCORE"
read -r GOALS0 _ GOALS1 <<<"$LAST_SCORE"
if [ "$GOALS0" -eq "$GOALS1" ]; then
  EXPECTED_TITLE="TIMEOUT - DRAW"
else
  EXPECTED_TITLE="WINNER TEAM"
fi
case "$RESULT" in *"GameOverLayer: $EXPECTED_TITLE"*) ;; *) fail "the result \"$RESULT\" is no \"$EXPECTED_TITLE\"" ;; esac

# The result table follows the announcement, with REMATCH and QUIT for the host.
LOG_FROM=$(grep -nE "GameOverLayer: .*, score " "$LOG" | tail -n 1 | cut -d: -f1)
wait_for "SwallowColorLayer - constructor" 30
shot_until result 300 620 "0 0 0"         # the table's heading row
expect_pixel result 440 170 "40 150 90"   # REMATCH
expect_pixel result 1150 165 "40 150 90"  # QUIT

# The table's kills against the characters killed in the match.
LOG_FROM=$MATCH_LINE
check_kills_counted_once

log_mark
click_until "QuitLevelCMD - constructor" 1150 165  # QUIT, once the table takes input
wait_for "ModeSelectLayer - constructor"
wait_for "IngameLayer::onExit()"
shot_until menus 450 479 "32 92 50"    # START NEW MATCH, slid in
expect_pixel menus 300 749 "49 50 70"  # the top bar

# The match's end forgot the keyboard's pseudo gamepad: the first key connects it again.
log_mark
key Up
wait_for "GamepadModel::connectGamepad touch"
play_quit_through_leave_overlay
echo "play-match: menus, countdown, a key let go under the pause let go and one held through it held, the four walls" \
  "held, moves, a weapon shot empty, a goal, $KNOCK_DOWNS knock-downs moved on from by held keys, time-out at" \
  "$LAST_SCORE, result ($KILLS_COUNTED), menus and quit played"
