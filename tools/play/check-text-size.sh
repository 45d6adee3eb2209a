#!/usr/bin/env bash
# Plays the menus and a short match through the game's real window at 1024 x 576, the smallest
# window the game is played in (its design size follows the window), and measures in window dumps
# how tall each text is drawn: every text of the start screen, the start hub, START A GAME (with a
# relay's room in the host list and the notice that LAN discovery is off), HOW TO PLAY, SELECT TEAMS,
# SELECT PLAYERS and the result screen (READY and WAIT over the portraits) must be at least 10 pixels
# tall. A text's height is the median height of its glyphs' shapes in its colour
# (tools/play/text-height.py): for capitals, their cap height. Every text's height is printed; the check
# fails after measuring them all. $PLAY_SHOTS keeps the dumps (with PNGs) and the game's log.
#   tools/play/check-text-size.sh PATH/TO/grubbleton PATH/TO/tern-relay-harness
set -euo pipefail
GAME=${1:?usage: check-text-size.sh PATH/TO/grubbleton PATH/TO/tern-relay-harness}
RELAY=${2:?usage: check-text-size.sh PATH/TO/grubbleton PATH/TO/tern-relay-harness}
PLAY_NAME=check-text-size
# shellcheck source=../support/play-window.sh
. "$(dirname "$0")/../support/play-window.sh"
# A display of its own whose screen makes the window 1024 x 576: the window is the monitor less 50
# pixels each way.
use_own_display 1074x626x24
# shellcheck source=../support/relay-harness.sh
. "$(dirname "$0")/../support/relay-harness.sh"
play_on_exit stop_relay

LEAST=10  # pixels
WIDTH=1024
HEIGHT=576
WHITE="255 255 255"
BLACK="0 0 0"
GREY="166 166 166"    # the host list's notice
DIMMED="153 153 153"  # WAIT over a free slot's portrait

# A relay with one open room: the host list shows a row for it.
start_relay "$RELAY"
exec 8<>"/dev/tcp/${RELAY_ADDRESS%:*}/${RELAY_ADDRESS##*:}"
printf 'createRoom;\r\n' >&8
# No system bus for the game: its LAN discovery is off, and START A GAME says why.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$PLAY_WORK/no-bus"
export GRUBBLETON_LAN_PORT=0 GRUBBLETON_MATCH_SECONDS=5
play_start "$GAME" 100000
geometry=$(xdo getwindowgeometry "$(game_window)" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "${WIDTH}x${HEIGHT}" ] || fail "the window is $geometry, not ${WIDTH}x${HEIGHT}"

# Clicks window pixel (x, y), counted from the upper left as the dumps are, until a line holding the
# text is logged from then on: a screen takes input only once its hold has ended, which a loaded
# machine's slow frames can put past any fixed wait. The texts are lines a press logs at once, so a
# click is repeated only when the one before it was not taken. With from-mark as the fourth argument
# a line logged since the last mark counts too, and nothing is clicked once there is one.
tap_until() {
  local end=$((SECONDS + 30))
  [ "${4:-}" = from-mark ] || log_mark
  while :; do
    logged "$1" && return 0
    xdo mousemove --window "$(game_window)" "$2" "$3"
    sleep 0.2
    xdo click 1
    for _ in $(seq 1 20); do
      logged "$1" && return 0
      sleep 0.1
    done
    [ "$SECONDS" -lt "$end" ] || fail "no \"$1\" in the game's log after clicking ($2, $3)"
  done
}

TOO_SMALL=()
# measure DUMP: the texts of the dump, one a line on standard input:
#   X0 Y0 X1 Y1 COLOUR SHAPES TEXT
# the box (window pixels, the far edges left out), the text's colour (a variable's name above), how
# many glyph shapes must be found there at least, and what the text says.
measure() {
  local dump=$1 png="$SHOTS/$1.png" x0 y0 x1 y1 colour least text height shapes
  [ "$png" -nt "$SHOTS/$dump.xwd" ] || "$PLAY_TOOLS/xwd-sample.py" "$SHOTS/$dump.xwd" --png "$png"
  while read -r x0 y0 x1 y1 colour least text; do
    read -r height shapes < <("$PLAY_TOOLS/text-height.py" "$png" "$x0" "$y0" "$x1" "$y1" "${!colour}" </dev/null)
    echo "$PLAY_NAME: $dump: \"$text\" is $height px tall ($shapes shapes in $x0,$y0 - $x1,$y1)"
    if [ "$shapes" -lt "$least" ]; then
      TOO_SMALL+=("$dump: \"$text\": $shapes shapes found, $least expected")
    elif [ "$height" -lt "$LEAST" ]; then
      TOO_SMALL+=("$dump: \"$text\" is $height px tall")
    fi
  done
}

log_mark
shot start
measure start <<'EOF'
330 484 694 536 WHITE 9 START GAME
EOF

# START GAME, unless the start screen has moved on to the hub by itself meanwhile (a slow machine
# measures for long).
tap_until "StartLayer - destructor" 512 510 from-mark
shot hub
measure hub <<'EOF'
110 305 484 365 WHITE 14 PLAY DRIBBLEMARK
540 305 916 365 WHITE 13 MORE GAMES + News
250 215 342 258 BLACK 5 MATCH
682 215 774 258 BLACK 4 NEWS
110 506 250 546 WHITE 2 FB
430 506 570 546 WHITE 2 TW
730 506 870 546 WHITE 4 MAIL
EOF

# START A GAME, once the platform has said why the LAN is not searched and the relay's room is
# listed: its row's button shows under the host-list panel.
tap_until "ModeSelectLayer - constructor" 296 255  # PLAY DRIBBLEMARK
wait_for "MoreGamesPreviewLayer - destructor"
wait_for "ModeSelectLayer: LAN discovery off"
for _ in $(seq 1 30); do
  shot modes
  [ "$("$PLAY_TOOLS/xwd-sample.py" "$SHOTS/modes.xwd" 600 515)" = "40 150 90" ] && break
done
measure modes <<'EOF'
60 8 180 58 WHITE 4 BACK
190 0 764 66 WHITE 10 START A GAME
830 8 1016 58 WHITE 8 CONTROLS
110 370 484 430 WHITE 13 START NEW MATCH
540 370 916 430 WHITE 12 JOIN WiFi MATCH
540 198 916 240 GREY 30 (LAN DISCOVERY IS OFF: DAEMON NOT RUNNING)
250 280 342 322 BLACK 4 PLAY
682 280 774 322 BLACK 4 WIFI
555 492 900 538 WHITE 5 room1
EOF

tap_until "ExplainControls - constructor" 895 32  # CONTROLS
wait_for "ModeSelectLayer - destructor"
shot controls
# The artwork's words, and the keys' letters in black on the keys.
measure controls <<'EOF'
60 8 180 58 WHITE 4 BACK
190 0 834 66 WHITE 8 HOW TO PLAY
250 365 340 395 WHITE 3 RUN
560 362 650 391 WHITE 4 FIRE
515 393 695 414 WHITE 13 UNARMED: SPRINT
705 364 822 386 WHITE 7 DROP GUN
705 387 822 408 WHITE 9 LEAVE TANK
735 204 807 228 WHITE 5 PAUSE
330 426 694 447 WHITE 25 WALK OVER A WEAPON TO PICK IT UP
180 447 845 467 WHITE 50 ARROWS RUN TOO - ENTER IS SPACE - MOUSE BUTTONS ARE SPACE AND E
140 490 884 525 WHITE 55 AFTER A MATCH THE FIRST KEY ONLY MAKES KEYBOARD AND MOUSE A PLAYER AGAIN
276 244 312 280 BLACK 1 W
217 302 254 339 BLACK 1 A
276 302 312 339 BLACK 1 S
334 302 371 339 BLACK 1 D
512 302 696 339 BLACK 5 SPACE
744 302 781 339 BLACK 1 E
744 244 798 280 BLACK 3 ESC
EOF

tap_until "ModeSelectLayer - constructor" 95 32  # BACK
wait_for "ExplainControls - destructor"
shot modes-again
tap_until "TeamPreselectLayer - constructor" 296 320  # START NEW MATCH
wait_for "ModeSelectLayer - destructor"
shot teams
# The looks' names are the pictures' own; HOST ONLINE MATCH shows because a relay is set.
measure teams <<'EOF'
60 8 180 58 WHITE 4 BACK
190 0 834 66 WHITE 11 SELECT TEAMS
145 328 375 372 WHITE 6 ALAKBA
650 328 880 372 WHITE 6 RAVTOK
262 410 762 462 WHITE 15 HOST ONLINE MATCH
EOF

# Team 0's look: the match is hosted, the keyboard player sits in team 0.
tap_until "TeamSelectLayer - constructor" 260 250
wait_for "TeamPreselectLayer - destructor"
shot players
# The markers over the slots (P1, COM) bob up and down by 10 points: their boxes hold the whole way.
measure players <<'EOF'
60 8 180 58 WHITE 4 BACK
190 0 764 66 WHITE 13 SELECT PLAYERS
830 8 1016 58 WHITE 8 CONTROLS
90 72 195 140 WHITE 2 P1
100 174 185 196 WHITE 5 READY
258 174 343 196 DIMMED 4 WAIT
100 383 185 405 DIMMED 4 WAIT
682 174 767 196 DIMMED 4 WAIT
470 290 555 350 WHITE 2 VS
60 510 380 556 WHITE 6 ADD COM
640 510 965 556 WHITE 6 ADD COM
EOF

tap_until "TeamSelectSlots: computer player added to team 0" 220 533  # ADD COM
tap_until "TeamSelectSlots: computer player added to team 1" 800 533  # ADD COM
shot players-ready
measure players-ready <<'EOF'
245 72 355 140 WHITE 3 COM
670 72 780 140 WHITE 3 COM
258 178 343 200 WHITE 5 READY
682 178 767 200 WHITE 5 READY
420 500 605 554 WHITE 5 START
EOF

# The result screen of a 5-second match.
tap_until "MainScreen::onShowIngameContainer new map" 512 528  # START
wait_for "GameOverLayer: row 2" 120
shot result
measure result <<'EOF'
150 95 880 182 WHITE 9 TIMEOUT - DRAW
55 190 290 226 WHITE 5 Player
300 190 465 226 WHITE 3 Goals
470 190 630 226 WHITE 3 Kills
635 190 800 226 WHITE 4 Fouls
805 190 970 226 WHITE 3 Balls
300 455 550 505 WHITE 7 REMATCH
650 455 875 505 WHITE 4 QUIT
EOF
# Each row's figures and the words over its four portraits: READY in white or WAIT dimmed, both at
# least as light as the dimmed grey. Team 0 (ALAKBA) holds the keyboard player, P1, in its first
# slot: P1's marker stands under the first portrait of team 0's row.
human_row=2
if logged "GameOverLayer: row 1, TEAM ALAKBA"; then human_row=1; fi
for row in 1 2; do
  top=$((row == 1 ? 230 : 359))
  measure result <<EOF
300 $((top + 25)) 460 $((top + 85)) WHITE 1 row $row: goals
805 $((top + 25)) 970 $((top + 85)) WHITE 1 row $row: points
54 $top 113 $((top + 24)) DIMMED 4 row $row, slot 0: READY or WAIT
114 $top 173 $((top + 24)) DIMMED 4 row $row, slot 1: READY or WAIT
174 $top 233 $((top + 24)) DIMMED 4 row $row, slot 2: READY or WAIT
234 $top 293 $((top + 24)) DIMMED 4 row $row, slot 3: READY or WAIT
EOF
done
plate=$((human_row == 1 ? 309 : 438))
measure result <<EOF
55 $plate 112 $((plate + 30)) WHITE 2 P1
EOF

if [ ${#TOO_SMALL[@]} -gt 0 ]; then
  printf '%s: under %s px or not found: %s\n' "$PLAY_NAME" "$LEAST" "${TOO_SMALL[@]}"
  fail "${#TOO_SMALL[@]} texts are under $LEAST px or were not found in the ${WIDTH}x${HEIGHT} window"
fi
echo "$PLAY_NAME: every text measured is at least $LEAST px tall in the ${WIDTH}x${HEIGHT} window"
