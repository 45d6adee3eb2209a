#!/usr/bin/env bash
# Records what a player hears, through OpenAL Soft's wave output, and measures it (not part of
# ./test.sh): a menu walk (the hub, PLAY, START NEW MATCH, a team, SELECT PLAYERS), a local match of
# four against four (the keyboard player, idle, and three computer players against four), the result
# screen, QUIT, the menus again and QUIT GAME. tools/play/mix-figures.py then reads the wave with ffmpeg's
# ebur128 filter (BS.1770) and the game's log of the sounds it played, and prints each part's
# integrated loudness and peak, the loudest moment of each kind of event, and every sound that
# played twice within 50 ms.
#   tools/play/record-mix.sh [PATH/TO/grubbleton] [MATCH_SECONDS]   (defaults: build/bin/grubbleton, 180)
# Needs ffmpeg (apt-get install ffmpeg). Keep the wave and the log with PLAY_SHOTS=FOLDER.
set -euo pipefail
GAME=${1:-$(dirname "$0")/../../build/bin/grubbleton}
MATCH_SECONDS=${2:-180}
PLAY_NAME=record-mix
command -v ffmpeg >/dev/null || { echo "$PLAY_NAME: ffmpeg is missing (apt-get install ffmpeg)"; exit 1; }
# shellcheck source=../support/play-window.sh
. "$(dirname "$0")/../support/play-window.sh"
use_own_display

WAVE=$PLAY_WORK/heard.wav
cat >"$PLAY_WORK/alsoft.conf" <<EOF
drivers = wave
[wave]
file = $WAVE
EOF
export XDG_DATA_HOME="$PLAY_WORK/game-data" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=wave ALSOFT_CONF=$PLAY_WORK/alsoft.conf
export GRUBBLETON_MATCH_SECONDS=$MATCH_SECONDS GRUBBLETON_LAN_PORT=0
mkdir -p "$XDG_DATA_HOME"
start_game game "$DISPLAY" "$GAME" 10000000
wait_for "first frame drawn"
find_window

# The part of the game each stretch of the wave belongs to, by the log's clock.
MARKS=$PLAY_WORK/marks.txt
: >"$MARKS"
mark() { echo "$1 $(date +%H:%M:%S.%3N)" >>"$MARKS"; }

key Up
wait_for "GamepadModel::connectGamepad touch"
key Up
wait_for "ButtonHelper preselectButton()"
key space
wait_for "StartLayer - destructor"
mark menus
sleep 3
click 584 483  # PLAY
wait_for "ModeSelectLayer - constructor"
sleep 2
click 584 417  # START NEW MATCH
wait_for "TeamPreselectLayer - constructor"
sleep 2
click 404 417  # team 0's look: the keyboard player joins team 0
wait_for "TeamSelectLayer - constructor"
sleep 2
add_computer_players 3 4
sleep 2
click 800 158  # START
mark loading
wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 120
mark match
shot match
wait_for "IngameContainer::onTimeout()" $((MATCH_SECONDS + 90))
mark result
wait_for "SwallowColorLayer - constructor" 30
sleep 8
log_mark
click_until "ModeSelectLayer - constructor" 1150 165  # QUIT, once the table takes input
mark menus
sleep 8
log_mark
key Up
wait_for "GamepadModel::connectGamepad touch"
key Escape
wait_for "AskLeaveAppLayer - constructor"
sleep 3
mark end
click 800 450  # QUIT GAME
for _ in $(seq 1 300); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
"$PLAY_TOOLS/mix-figures.py" "$WAVE" "$LOG" "$MARKS"
