#!/usr/bin/env bash
# A busy but honest room on a thin host link (not part of ./test.sh): a host and CLIENTS games (default
# 4), each on an X display of its own, meet in the relay harness; every game sits a player, the match
# runs, and every player presses arrows and fires all the while. The relay harness slows the host's
# link to RELAY_ROOM_RATE bytes a second (default 625,000: 5 Mbit) from the match's start on. At the
# end it prints the most bytes that waited at the relay for the host at once (before the match and
# during it), the host's lines summing up how long what it read waited and how much its members sent,
# and fails when the host closed any member. A window dump of each game's match is kept.
#   tools/play/relay-busy-room.sh GAME RELAY [CLIENTS]
# ROOM_SECONDS (default 45) sets how long the players play; PLAY_SHOTS=FOLDER keeps the logs.
# ATTACK_CPUS=LIST runs the games on those cores (taskset), as attack-host.sh does.
set -euo pipefail
GAME=${1:?usage: relay-busy-room.sh GAME RELAY [CLIENTS]}
RELAY=${2:?usage: relay-busy-room.sh GAME RELAY [CLIENTS]}
CLIENTS=${3:-4}
ROOM_SECONDS=${ROOM_SECONDS:-45}
RELAY_ROOM_RATE=${RELAY_ROOM_RATE:-625000}
TOOLS=$(cd "$(dirname "$0")/.." && pwd)
PLAY_NAME="relay-busy-room"
PIN=()
[ -z "${ATTACK_CPUS:-}" ] || PIN=(taskset -c "$ATTACK_CPUS")
command -v Xvfb >/dev/null || { echo "$PLAY_NAME: Xvfb is missing (tools/install-deps.sh)"; exit 1; }
source "$TOOLS/support/play-window.sh"
source "$TOOLS/support/relay-harness.sh"
play_on_exit stop_relay
# Seats for the joining games, design points of SELECT PLAYERS (the host's player holds team 0's
# first): team 1's upper row, team 0's upper right, then the lower rows.
SEATS=("1110 537" "1291 537" "490 537" "1110 227" "309 227" "1291 227" "490 227")
[ "$CLIENTS" -ge 1 ] && [ "$CLIENTS" -le "${#SEATS[@]}" ] || { echo "$PLAY_NAME: 1 to ${#SEATS[@]} clients"; exit 2; }

export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
export GRUBBLETON_MATCH_SECONDS=$((ROOM_SECONDS + 120))
export GRUBBLETON_LAN_PORT=0
unset GRUBBLETON_RELAY
start_relay "$RELAY"
NAMES=(host)
for i in $(seq 1 "$CLIENTS"); do NAMES+=("client$i"); done
for name in "${NAMES[@]}"; do
  start_display display
  mkdir -p "$PLAY_WORK/$name-data"
  XDG_DATA_HOME="$PLAY_WORK/$name-data" XDG_CONFIG_HOME="$PLAY_WORK/$name-data/config" \
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tern-no-bus \
    start_game "$name" "$display" env DISPLAY="$display" "${PIN[@]}" "$GAME"
done
for name in "${NAMES[@]}"; do
  use_game "$name"
  wait_for "first frame drawn" 120
  find_window
  key Up
  wait_for "GamepadModel::connectGamepad touch"
done
for name in "${NAMES[@]}"; do
  use_game "$name"
  wait_for "StartLayer - destructor" 60
  click 584 483 # PLAY
  wait_for "ModeSelectLayer - constructor"
done
use_game host
wait_for "MoreGamesPreviewLayer - destructor"
click 584 417 # START NEW MATCH
wait_for "TeamPreselectLayer - constructor"
wait_for "ModeSelectLayer - destructor"
click 800 140 # HOST ONLINE MATCH
wait_for "TeamSelectLayer - constructor"

i=0
for name in "${NAMES[@]:1}"; do
  use_game "$name"
  for _ in $(seq 1 600); do
    grep -qE "onNativeClientReceiveHostList size [1-9]" "$LOG" && break
    sleep 0.1
  done
  sleep 1.5 # the list's row slides in
  click 870 223
  wait_for "Connect2ServerCMD::onHostConnectionEstablished()"
  wait_for "TeamSelectLayer - constructor"
  wait_for "ModeSelectLayer - destructor"
  # shellcheck disable=SC2086  # "X Y"
  click ${SEATS[$i]}
  wait_for "-> slot"
  i=$((i + 1))
done
step "$CLIENTS games seated; the host starts the match"
use_game host
click 800 158 # START
for name in "${NAMES[@]}"; do
  use_game "$name"
  wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 120
done

echo "$RELAY_ROOM_RATE" >"$RELAY_RATE_FILE"
kill -USR1 "$RELAY_PID"
step "the host's link slowed to $RELAY_ROOM_RATE bytes a second; every player presses and fires for $ROOM_SECONDS s"
# Every game's player turns every 0.4 s and fires in between, the games in turn.
ARROWS=(Up Left Down Right)
end=$((SECONDS + ROOM_SECONDS))
turn=0
while [ "$SECONDS" -lt "$end" ]; do
  for name in "${NAMES[@]}"; do
    use_game "$name"
    kill -0 "$GAME_PID" 2>/dev/null || fail "$name ended during the match"
    arrow=${ARROWS[$(((turn + ${#name}) % 4))]}
    key_down "$arrow"
    xdo key space
    key_up "$arrow"
  done
  turn=$((turn + 1))
  sleep 0.4
done
for name in "${NAMES[@]}"; do
  use_game "$name"
  shot "$name-match"
done
sleep 2
kill -USR2 "$RELAY_PID"
sleep 1
step "what waited at the relay for the host (the first line: before the match; the second: during it)"
grep -F "bytes waited for a room's host" "$PLAY_WORK/relay.log" || true
step "the host's sums"
grep -F "what the host read had waited at most" "${GAME_LOGS[host]}" || true
closed=$(grep -cE "ProxyServer: .*(sent more than|silent for)" "${GAME_LOGS[host]}" || true)
moves=$(grep -c "IngameLayer::onMoveRequest" "${GAME_LOGS[host]}" || true)
step "the host applied $moves move requests and closed $closed members"
[ "$closed" = 0 ] || fail "the host closed $closed members of an honest room"
