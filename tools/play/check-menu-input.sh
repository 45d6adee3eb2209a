#!/usr/bin/env bash
# Plays the menus through the game's real window with xdotool keys and mouse clicks only and checks
# what a player sees of the focus and what the clicks press: a click begun on the start screen as it
# moves on to the hub presses nothing there; the focused button wears a frame that the arrow keys move
# to the next button in their direction (sampled pixels, on the start hub and on SELECT PLAYERS); a
# click presses only the button under the pointer, never the focused one as well (the game's log);
# two quick clicks on the top bar's BACK go back one screen (on HOW TO PLAY and on a hosted SELECT
# PLAYERS); Escape on SELECT PLAYERS, where the match is being prepared, does not ask to leave.
# $PLAY_SHOTS keeps the window dumps (with PNGs) and the game's log.
#   tools/play/check-menu-input.sh PATH/TO/grubbleton
set -euo pipefail
GAME=${1:?usage: check-menu-input.sh PATH/TO/grubbleton}
PLAY_NAME=check-menu-input
# shellcheck source=../support/play-window.sh
. "$(dirname "$0")/../support/play-window.sh"
use_own_display

# A free port for the match's host: other games may be hosting on this machine.
export GRUBBLETON_LAN_PORT=0
# A frame limit far beyond the check: the game never ends by itself.
play_start "$GAME" 100000

WHITE="255 255 255"
P1="34 57 132"  # the keyboard player's colour: the frame's once a match is being prepared

# The pixel at design point (x, y) is far from the colour "R G B": no frame there.
expect_no_frame() {
  local got
  got=$(pixel "$1" "$2" "$3")
  ! near_colour "$got" "$4" || fail "$1: pixel ($2, $3) is $got: a frame is still there"
}

# Moves the focus with a key; the game logs the move while it makes it.
move() {
  log_mark
  key "$1"
  wait_for "ButtonHelper preselectButton()"
}

# Two clicks on the design point (x, y), $3 milliseconds apart: a double click, a press repeated.
click_twice() {
  xdo mousemove --window "$(game_window)" "$1" $((900 - $2))
  sleep 0.2
  xdo click --repeat 2 --delay "$3" 1
}
BACK="94 867"
CONTROLS="1471 867"

# Nothing pressed the focused button since the mark.
expect_no_focused_press() {
  if logged "ButtonHelper pressPreselectedButton()"; then fail "$1 also pressed the focused button"; fi
}

# The start screen moves on to the hub by itself after ten seconds. A click on START GAME pressed
# before that and let go after it presses nothing: neither START GAME again nor the hub's newsletter
# button now under the pointer. (The click makes the keyboard and mouse a player.)
shot start
xdo mousemove --window "$(game_window)" 800 $((900 - 67))
xdo mousedown 1
wait_for "SoundModel::playSound 16" 30 # the hub starts the menu music
xdo mouseup 1
wait_for "StartLayer - destructor"
sleep 1 # a second hub would have replaced the first by now
if logged "MenuLinks:"; then fail "a click begun on the start screen pressed the hub's newsletter button"; fi
if logged "MoreGamesPreviewLayer - destructor"; then fail "START GAME acted after the start screen had moved on"; fi

# The start hub. Sampled: the middle of the frame's left bar beside PLAY and MORE GAMES + News, and of
# its upper bar over the TW link.
PLAY_FRAME="375 482"
MORE_FRAME="807 482"
TW_FRAME="500 87"
move Up  # the first move lands on the button nearest to the window's centre
shot_until hub-play $PLAY_FRAME "$WHITE"
expect_no_frame hub-play $MORE_FRAME "$WHITE"
move Right
shot_until hub-more $MORE_FRAME "$WHITE"
expect_no_frame hub-more $PLAY_FRAME "$WHITE"
move Left
shot_until hub-play-again $PLAY_FRAME "$WHITE"
move Down  # onto the TW link below PLAY
shot_until hub-tw $TW_FRAME "$WHITE"
expect_no_frame hub-tw $PLAY_FRAME "$WHITE"

# A click on PLAY while the focus rests on the TW link: only PLAY acts.
log_mark
click 584 483
wait_for "ModeSelectLayer - constructor"
expect_no_focused_press "the click on PLAY"
if logged "MenuLinks:"; then fail "the click on PLAY also pressed the focused TW link"; fi

# Each screen slides in while the one before slides out: that one's end says the new one is in place.
wait_for "MoreGamesPreviewLayer - destructor"

# HOW TO PLAY from START A GAME, and BACK twice 250 ms apart: the top bar takes input only once the
# screen has slid in, so the second click lands on START A GAME as it slides in and does nothing.
click $CONTROLS
wait_for "ExplainControls - constructor"
wait_for "ModeSelectLayer - destructor"
log_mark
click_twice $BACK 250
wait_for "ModeSelectLayer - constructor"
wait_for "ExplainControls - destructor"
sleep 1 # a second BACK would have replaced START A GAME by the hub by now
if logged "ModeSelectLayer - destructor"; then fail "two quick BACKs on HOW TO PLAY went back two screens"; fi
shot modes-after-two-backs

click 584 417  # START NEW MATCH
wait_for "TeamPreselectLayer - constructor"
wait_for "ModeSelectLayer - destructor"
click 404 417  # team 0's look: the match is hosted, the keyboard player joins team 0
wait_for "TeamSelectLayer - constructor"
wait_for "TeamPreselectLayer - destructor"

# BACK twice 300 ms apart on the hosted SELECT PLAYERS: it leaves the match for SELECT TEAMS, and
# only that.
log_mark
click_twice $BACK 300
wait_for "TeamPreselectLayer - constructor"
wait_for "TeamSelectLayer - destructor"
sleep 1 # a second BACK would have opened START A GAME by now
if logged "ModeSelectLayer - constructor"; then fail "two quick BACKs on SELECT PLAYERS went back two screens"; fi
shot teams-after-two-backs
# Hosted again: leaving let go of the keyboard's player, and the click makes it one again.
log_mark
click 404 417
wait_for "TeamSelectLayer - constructor"
wait_for "TeamPreselectLayer - destructor"
wait_for "seated in slot"
click 400 158  # ADD COM, team 0
wait_for "TeamSelectSlots: computer player added to team 0"
click 1200 158 # ADD COM, team 1
wait_for "TeamSelectSlots: computer player added to team 1"

# Escape on SELECT PLAYERS: the match record exists, so it goes to the pause handling, which has
# nothing to pause yet; no leave question. The move after it is logged after all Escape did.
log_mark
key Escape
wait_for "ButtonHelper pressEscapeButton()"
key Down  # the first move: START, the button nearest to the window's centre
wait_for "ButtonHelper preselectButton()"
if logged "AskLeaveAppLayer - constructor"; then fail "Escape on SELECT PLAYERS asked to leave"; fi

# Sampled: the middle of the frame's bar left of START and right of team 0's ADD COM.
START_FRAME="691 157"
ADD_COM_FRAME="609 157"
shot_until players-start $START_FRAME "$P1"
expect_no_frame players-start $ADD_COM_FRAME "$P1"
move Left
shot_until players-add-com $ADD_COM_FRAME "$P1"
expect_no_frame players-add-com $START_FRAME "$P1"

# A click on START while the focus rests on ADD COM: the match begins, no computer player is added.
log_mark
click 800 158
wait_for "MainScreen::onShowIngameContainer new map"
expect_no_focused_press "the click on START"
if logged "TeamSelectSlots: computer player"; then fail "the click on START also pressed the focused ADD COM"; fi
echo "check-menu-input: the focus frame moved with the keys on the start hub and SELECT PLAYERS, and each click pressed only its own button"
