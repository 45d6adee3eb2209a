#!/usr/bin/env bash
# Frame times of the game's screens, from its own frame log, under Xvfb (not part of ./test.sh): a
# local match of four against four (the keyboard player, idle, and three computer players against
# four), the pause overlay, the match again, the result screen, the menus and the leave question.
# The result table's kills must be no more than the characters killed in the match.
# Each screen is held for a while and the frame log's lines of that time are printed under its name;
# the first period after each change of screen is left out, since loading a screen is not steady play.
# Frames over 50 ms are logged by the game with what the frame spent its time on.
#   tools/play/frame-phases.sh [PATH/TO/grubbleton] [MATCH_SECONDS] [HOLD_SECONDS]   (defaults 180 and 20)
# Keep the log and the window dumps with PLAY_SHOTS=FOLDER.
set -euo pipefail
GAME=${1:-$(dirname "$0")/../../build/bin/grubbleton}
MATCH_SECONDS=${2:-180}
HOLD=${3:-20}
PLAY_NAME=frame-phases
# shellcheck source=../support/play-window.sh
. "$(dirname "$0")/../support/play-window.sh"
use_own_display

PERIOD=5
export GRUBBLETON_MATCH_SECONDS=$MATCH_SECONDS GRUBBLETON_LAN_PORT=0 GRUBBLETON_FRAME_LOG_SECONDS=$PERIOD
play_start "$GAME" 10000000
echo "frame-phases: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

# The frame log's lines logged from line $1 of the log on, less the first (which began before).
PHASE_FROM=1
phase_begin() { PHASE_FROM=$(($(wc -l <"$LOG") + 1)); }
phase_end() {
  echo "$1 (load average $(cut -d' ' -f1 /proc/loadavg), resident $(sed -n 's/^VmRSS: *//p' "/proc/$GAME_PID/status")):"
  tail -n "+$PHASE_FROM" "$LOG" | grep -E "grubbleton: (frames|frame [0-9]+ took)" | tail -n +2 | sed 's/^/  /' || true
}
# The game's resident memory by mapping (the heap, the GL driver's libraries, the shared image of the
# window, ...), the largest first.
memory_by_mapping() {
  echo "resident memory by mapping (KiB):"
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6; if (name == "") name = "[anonymous]" }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) if (rss[n] >= 1024) print rss[n], n }' "/proc/$GAME_PID/smaps" | sort -rn | sed 's/^/  /'
}

key Up
wait_for "GamepadModel::connectGamepad touch"
phase_begin
sleep "$HOLD"
phase_end "start screen"
key Up
wait_for "ButtonHelper preselectButton()"
key space
wait_for "StartLayer - destructor"
shot hub
click 584 483  # PLAY
wait_for "ModeSelectLayer - constructor"
shot modes
click 584 417  # START NEW MATCH
wait_for "TeamPreselectLayer - constructor"
shot teams
click 404 417  # team 0's look: the keyboard player joins team 0
wait_for "TeamSelectLayer - constructor"
shot players
add_computer_players 3 4
shot players-ready
click 800 158  # START
log_mark
wait_for "match container is on stage" 120
MATCH_FROM=$LOG_FROM
wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 120
step "match"
phase_begin
sleep $((MATCH_SECONDS / 2))
shot match
phase_end "match, first half"
memory_by_mapping

log_mark
key Escape
wait_for "IngameContainer::onPauseGame()"
phase_begin
sleep 2
shot pause
sleep "$HOLD"
phase_end "pause overlay"
log_mark
key Escape
wait_for "IngameContainer::onPauseGame()"
phase_begin
wait_for "IngameContainer::onTimeout()" $((MATCH_SECONDS + 60))
phase_end "match, second half"

wait_for "SwallowColorLayer - constructor" 30
phase_begin
sleep "$HOLD"
shot result
phase_end "result screen"
# The table's kills against the characters killed in the match.
LOG_FROM=$MATCH_FROM
check_kills_counted_once

log_mark
click_until "ModeSelectLayer - constructor" 1150 165  # QUIT, once the table takes input
phase_begin
sleep "$HOLD"
phase_end "menus"

log_mark
key Up
wait_for "GamepadModel::connectGamepad touch"
key Escape
wait_for "AskLeaveAppLayer - constructor"
phase_begin
sleep "$HOLD"
shot leave
phase_end "leave question"
click 800 450  # QUIT GAME
for _ in $(seq 1 300); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
echo "frame-phases: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
