#!/usr/bin/env bash
# Starts the game, sends key presses to its window with xdotool, and checks in the game's log that
# they reached the input routing: the first key connects the keyboard's pseudo gamepad, then
# Escape is the "select" button, Up a full stick push that preselects a menu button, and Space the
# "primary" button that presses it.
#   tools/play/check-game-keys.sh PATH/TO/grubbleton
set -euo pipefail
GAME=${1:?usage: check-game-keys.sh PATH/TO/grubbleton}

PLAY_NAME=check-game-keys
# shellcheck source=../support/play-window.sh
. "$(dirname "$0")/../support/play-window.sh"
use_own_display
# A frame limit far beyond the check: the game never ends by itself while keys are sent.
play_start "$GAME" 100000
key Escape
wait_for "GamepadModel::connectGamepad touch"
key Escape
wait_for "ButtonHelper pressEscapeButton()"
key Up
wait_for "ButtonHelper preselectButton()"
key space
wait_for "ButtonHelper pressPreselectedButton()"
echo "check-game-keys: key presses reached the input routing"
