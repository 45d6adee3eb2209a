#!/usr/bin/env bash
# The hostile-peer attacks played live against the real game (not part of ./test.sh): a host and an
# honest second game, each on an X display of its own, meet as in play-network.sh; a hostile peer
# (tools/hostile-peer.py) then runs each attack for ATTACK_SECONDS (default 15) while the honest
# game's player presses an arrow every 3.5 s. Per attack it prints a table row:
#   moves       presses and releases the honest game sent, and how many the host applied within 1 s
#   worst ms    the longest time from a press (the client's log) to its move on the host (the host's)
#   frame ms    the host's mean frame time over the attack (GRUBBLETON_FRAME_LOG_SECONDS=1)
#   rss MB      the host's resident memory at the attack's end, and its growth since the row "none"
#               of its phase (lobby or match)
#   log KB/s    how fast the host's log (standard output and error) grew during the attack, and the
#               part of it that is the game's own lines (those with the time in front)
# The join flood runs in the lobby, where seats are taken (no moves to measure there); the others
# while the match runs. Goals: every move applied within a second, frames under 100 ms, memory within
# 50 MB, the log at most a few KB a second.
#   tools/attack-host.sh lan GAME            LAN host in a network namespace of its own (root, avahi)
#   tools/attack-host.sh online GAME RELAY   both games and the hostile peer meet in the relay
#                                            harness RELAY (tern-relay-harness)
# Keep logs and screenshots with PLAY_SHOTS=FOLDER.
set -euo pipefail
MODE=${1:?usage: attack-host.sh lan|online GAME [RELAY]}
GAME=${2:?usage: attack-host.sh lan|online GAME [RELAY]}
RELAY=${3:-}
ATTACK_SECONDS=${ATTACK_SECONDS:-15}
TOOLS=$(cd "$(dirname "$0")" && pwd)
PLAY_NAME="attack-host $MODE"
command -v Xvfb >/dev/null || { echo "$PLAY_NAME: Xvfb is missing (tools/install-deps.sh)"; exit 1; }
source "$TOOLS/support/play-window.sh"
source "$TOOLS/support/private-avahi.sh"
source "$TOOLS/support/relay-harness.sh"
NETNS=""
remove_netns() { [ -z "$NETNS" ] || ip netns del "$NETNS" 2>/dev/null || true; }
play_on_exit stop_relay
play_on_exit stop_avahi
play_on_exit remove_netns

export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
# Long enough for every attack; the script ends the games itself.
export GRUBBLETON_MATCH_SECONDS=$((ATTACK_SECONDS * 8 + 120))
export GRUBBLETON_LAN_PORT=0
unset GRUBBLETON_RELAY
BUS=unix:path=/nonexistent/tern-no-bus
IN_NETNS=()
case "$MODE" in
  lan)
    why=$(avahi_missing)
    [ -z "$why" ] || { echo "$PLAY_NAME: skipped: $why"; exit 77; }
    # The games, the daemon and the hostile peer in a namespace of their own: its loopback holds the
    # 63 addresses of the address attack, and nothing else on the machine sees the match.
    NETNS="tern-attack-$$"
    ip netns add "$NETNS" || { echo "$PLAY_NAME: skipped: no network namespace here"; exit 77; }
    ip -n "$NETNS" link set lo up multicast on
    IN_NETNS=(ip netns exec "$NETNS")
    start_avahi "$PLAY_WORK/avahi" "$NETNS"
    BUS=$AVAHI_BUS
    ATTACKS="close-after-ping many-addresses big-messages"
    ;;
  online)
    start_relay "$RELAY"
    ATTACKS="open-close close-after-ping idle-members big-messages"
    ;;
  *)
    echo "usage: attack-host.sh lan|online GAME [RELAY]"
    exit 2
    ;;
esac

start_display HOST_DISPLAY
start_display CLIENT_DISPLAY
for pair in "host $HOST_DISPLAY" "client $CLIENT_DISPLAY"; do
  read -r name display <<<"$pair"
  mkdir -p "$PLAY_WORK/$name-data"
  frames=""
  [ "$name" = client ] || frames=1
  XDG_DATA_HOME="$PLAY_WORK/$name-data" XDG_CONFIG_HOME="$PLAY_WORK/$name-data/config" DBUS_SYSTEM_BUS_ADDRESS=$BUS \
    GRUBBLETON_FRAME_LOG_SECONDS=$frames start_game "$name" "$display" env DISPLAY="$display" "${IN_NETNS[@]}" "$GAME"
done
for name in host client; do
  use_game "$name"
  wait_for "first frame drawn" 60
  find_window
  key Up
  wait_for "GamepadModel::connectGamepad touch"
done
for name in host client; do
  use_game "$name"
  wait_for "StartLayer - destructor" 60
  click 584 483 # PLAY
  wait_for "ModeSelectLayer - constructor"
done
use_game host
click 584 417 # START NEW MATCH
wait_for "TeamPreselectLayer - constructor"
if [ "$MODE" = online ]; then
  click 800 140 # HOST ONLINE MATCH
  wait_for "ProxyServer"
  wait_for "TeamSelectLayer - constructor"
  # The room is hidden once the match starts; the hostile peer joins it by name, as anyone may.
  read_relay_rooms
  ROOM=$(sed -n 's/^rooms;\([^;!]*\).*/\1/p' <<<"${ROOMS%$'\r'}")
  [ -n "$ROOM" ] || fail "the relay lists no room: \"$ROOMS\""
  TARGET="relay $RELAY_ADDRESS/$ROOM"
else
  click 404 417
  wait_for "LocalAdressPublish published"
  PORT=$(grep -o "connect2Host: [^ ]*" "$LOG" | head -n 1 | sed 's/.*://')
  [ -n "$PORT" ] || fail "the host's port is not in its log"
  TARGET="lan 127.0.0.1:$PORT"
fi
wait_for "TeamSelectLayer - constructor"
use_game client
for _ in $(seq 1 600); do
  grep -qE "onNativeClientReceiveHostList size [1-9]" "$LOG" && break
  sleep 0.1
done
sleep 1.5 # the list's row slides in
# The list's first row: below the panel in newer layouts, on it in older ones.
for row in 223 483; do
  click 870 "$row"
  for _ in $(seq 1 50); do
    logged "Connect2ServerCMD::onHostConnectionEstablished()" && break 2
    sleep 0.1
  done
done
wait_for "Connect2ServerCMD::onHostConnectionEstablished()"
wait_for "TeamSelectLayer - constructor"
click 1110 537 # the first slot of team 1
wait_for "-> slot 5"
CLIENT_PAD=$(grep -o "GamepadModel::connectGamepad touch[0-9]*" "$LOG" | head -n 1)
CLIENT_PAD=${CLIENT_PAD##* }

HOST_LOG=${GAME_LOGS[host]}
CLIENT_LOG=${GAME_LOGS[client]}
HOST_PID=${GAME_PIDS[host]}
rss_mb() { awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$HOST_PID/status"; }
FIRST_RSS=""
ROWS=()

# One attack ($1, or "none") for ATTACK_SECONDS while the honest player presses arrows ($2: 1) or
# not, then its row of the table.
attack() {
  local name=$1 press=$2 host_from client_from end arrow peer_pid=""
  host_from=$(($(wc -l <"$HOST_LOG") + 1))
  client_from=$(($(wc -l <"$CLIENT_LOG") + 1))
  [ "$name" != none ] || FIRST_RSS=$(rss_mb)
  step "$name"
  if [ "$name" != none ]; then
    # shellcheck disable=SC2086
    "${IN_NETNS[@]}" python3 "$TOOLS/hostile-peer.py" "$name" "$ATTACK_SECONDS" $TARGET >"$PLAY_WORK/peer-$name.log" 2>&1 &
    peer_pid=$!
  fi
  local started=$SECONDS
  end=$((SECONDS + ATTACK_SECONDS))
  use_game client
  for arrow in Up Left Down Right Up Left Down Right Up Left Down Right; do
    [ "$SECONDS" -lt "$end" ] || break
    kill -0 "$HOST_PID" 2>/dev/null || fail "the host ended during $name"
    if [ "$press" = 1 ]; then
      key_down "$arrow"
      sleep 0.5
      key_up "$arrow"
    fi
    sleep 3
  done
  while [ "$SECONDS" -lt "$end" ]; do sleep 0.5; done
  [ -z "$peer_pid" ] || wait "$peer_pid" || true
  sleep 1.5 # the last release reaches the host; one more frame-log line
  local seconds=$((SECONDS - started)) rss
  rss=$(rss_mb)
  ROWS+=("$(python3 - "$name" "$press" "$HOST_LOG" "$host_from" "$CLIENT_LOG" "$client_from" "$CLIENT_PAD" \
    "$seconds" "$rss" "$FIRST_RSS" <<'EOF'
import re, sys
name, press, host_log, host_from, client_log, client_from, pad, seconds, rss, first = sys.argv[1:]
def lines(path, start):
    with open(path, errors="replace") as f:
        return f.read().splitlines()[int(start) - 1:]
def ms(line):
    m = re.match(r"(\d\d):(\d\d):(\d\d):(\d\d\d) \| ", line)
    return ((int(m[1]) * 60 + int(m[2])) * 60 + int(m[3])) * 1000 + int(m[4])
host, client = lines(host_log, host_from), lines(client_log, client_from)
sent = [(ms(l), m[1], m[2]) for l in client for m in [re.search(
    r"IngameLayer::changePlayerDirection %s angle (\d+) speed ([0-9.]+) at" % pad, l)] if m]
applied = [(ms(l), m[1], m[2]) for l in host for m in [re.search(
    r"IngameLayer::onMoveRequest %s element \d+ angle (\d+) speed ([0-9.]+) at" % pad, l)] if m]
within, worst = 0, 0
for t, angle, speed in sent:
    later = [a for a, aa, s in applied if s == speed and aa == angle and a >= t - 5]
    if later:
        worst = max(worst, later[0] - t)
        within += later[0] - t <= 1000
    else:
        worst = max(worst, 99999)
frames = [float(m[1]) for l in host for m in [re.search(r"grubbleton: frames \d+ in [0-9.]+ s, mean ([0-9.]+) ms", l)] if m]
mean = "%.1f" % (sum(frames) / len(frames)) if frames else "-"
moves = "%d/%d" % (within, len(sent)) if press == "1" else "-"
grown = sum(len(l) + 1 for l in host) / 1024 / max(1, int(seconds))
game = sum(len(l) + 1 for l in host if re.match(r"\d\d:\d\d:\d\d:\d\d\d \| ", l)) / 1024 / max(1, int(seconds))
print("%-17s %9s %9s %9s %6s %+5d %9.1f %9.1f" % (name, moves, worst if sent else "-", mean, rss,
      int(rss) - int(first), grown, game))
EOF
)")
  echo "${ROWS[-1]}"
}

# In the lobby: the join flood against the seats.
attack none 0
attack join-flood 0
use_game client
LOG_FROM=1
grep -q -- "-> slot 5" "$CLIENT_LOG" || fail "the honest game lost its seat"

use_game host
for team in 0 1; do
  click $((400 + 800 * team)) 158 # ADD COM
  wait_for "computer player added to team $team" 30
done
click 800 158 # START
for name in host client; do
  use_game "$name"
  wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 120
done
attack none 1
for name in $ATTACKS; do attack "$name" 1; done
use_game client
shot client-after-attacks
use_game host
shot host-after-attacks

echo
echo "$PLAY_NAME: ${ATTACK_SECONDS} s each, against $GAME"
printf '%-17s %9s %9s %9s %6s %5s %9s %9s\n' attack moves "worst ms" "frame ms" "rss MB" "+MB" "log KB/s" "game's"
printf '%s\n' "${ROWS[@]}"
