#!/usr/bin/env bash
# Two real game processes, each on an X display of its own, play one network match through their
# windows with xdotool keys and mouse clicks only: the host starts a match, the other finds it in its
# host list, joins, sits in a slot of the other team, reads HOW TO PLAY and comes back to its seat,
# and both play to the result screen, where they must show the same scores and the same result
# table, row by row. During the match the client's player moves by its arrow keys, seen in both
# games' worlds, and the host refuses no request of either. Checked by the games' logs and by sampled
# pixels of window dumps (kept in $PLAY_SHOTS when set).
#   tools/play/play-network.sh lan GAME             the host publishes through an avahi-daemon of the test's
#                                              own; the client finds it in its LAN host list
#   tools/play/play-network.sh lan-netns GAME       the same with each game in a network namespace of its
#                                              own, joined by a virtual Ethernet pair (root)
#   tools/play/play-network.sh online GAME RELAY    both meet in a room of the relay harness program RELAY
#                                              (tern-relay-harness): room created, listed, joined
# Without what a mode needs (avahi, dbus, root, namespaces) it exits 77: skipped, with the reason.
# GRUBBLETON_MATCH_SECONDS (default 30) sets the match's length.
# PLAY_REJOIN=1: after the client's player has moved, both leave the match through their menus (which
# lets go of every player), the host hosts again and the client joins and sits again, each touching
# only the mouse; the client's player must move by its arrow keys in the new match too.
# On the way the client opens its in-match menu, whose first Enter must close it (RESUME focused).
# PLAY_HOST_LEAVES=1: then the host quits the match through its pause overlay, and the client must
# show the connection-lost screen for a host that left (its dump: client-host-left), where its first
# Enter leaves for START A GAME (QUIT LEVEL focused). PLAY_HOST_LEAVES=TERM: the host is sent SIGTERM
# instead (with PLAY_REMATCH, in the second match); it must end with status 0, and the client show the
# same screen. PLAY_HOST_LEAVES=LOGOUT: the same with SIGHUP 1 ms after the SIGTERM, as a logout sends.
# PLAY_HOST_LEAVES=KILL: the host is killed (SIGKILL) there; PLAY_HOST_LEAVES=STOP: it is held still
# (SIGSTOP) for PLAY_HOST_DARK seconds (12 by default), its link dark past the silence rule. Either way
# the client shows the connection-lost screen in its running match (its dump: client-host-gone-KILL,
# -STOP, -TERM or -LOGOUT), and its first Enter there leaves for START A GAME.
# PLAY_REMATCH=1: from the result screen the host plays a REMATCH, the client held still for 6 s after
# START (PLAY_REMATCH_LATE=SECONDS); both must show the second match's countdown, each after its own
# match is on stage, and the client's player must move in it (dumps: host- and client-rematch-countdown-N).
# PLAY_FULL_SCREEN=host:WIDTHxHEIGHT (or client:...): that game plays in full screen on a screen of
# that size; its points and dumps are read in its design area, the bands around it must stay black.
set -euo pipefail
MODE=${1:?usage: play-network.sh lan|lan-netns|online GAME [RELAY]}
GAME=${2:?usage: play-network.sh lan|lan-netns|online GAME [RELAY]}
RELAY=${3:-}
TOOLS=$(cd "$(dirname "$0")/.." && pwd)
PLAY_NAME="play-network $MODE"
skip() {
  echo "$PLAY_NAME: skipped: $*"
  exit 77
}
command -v Xvfb >/dev/null || { echo "$PLAY_NAME: Xvfb is missing (tools/install-deps.sh)"; exit 1; }
# With PLAY_SHOTS set, the logs and screenshots stay there.
source "$TOOLS/support/play-window.sh"
source "$TOOLS/support/private-avahi.sh"
source "$TOOLS/support/relay-harness.sh"
NETNS=()
remove_netns() {
  local netns
  for netns in "${NETNS[@]}"; do ip netns del "$netns" 2>/dev/null || true; done
}
play_on_exit stop_relay
play_on_exit stop_avahi
play_on_exit remove_netns

export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
export GRUBBLETON_MATCH_SECONDS=${GRUBBLETON_MATCH_SECONDS:-30}
# The local players' places every tenth of a second: whether the client's player stands.
export GRUBBLETON_POSITION_LOG_MS=${GRUBBLETON_POSITION_LOG_MS:-100}
# Time for the first check, leaving and hosting again within the first match.
[ -z "${PLAY_REJOIN:-}" ] || GRUBBLETON_MATCH_SECONDS=$((GRUBBLETON_MATCH_SECONDS > 60 ? GRUBBLETON_MATCH_SECONDS : 60))
# A free port for a LAN host: other games may be hosting on this machine.
export GRUBBLETON_LAN_PORT=0
unset GRUBBLETON_RELAY
HOST_NETNS="" CLIENT_NETNS=""
HOST_BUS="" CLIENT_BUS=""
case "$MODE" in
  lan)
    why=$(avahi_missing)
    [ -z "$why" ] || skip "$why"
    # Both games and the daemon in a network namespace of their own when the machine allows it, so
    # that no other test's published matches show up in the list (nor this one in theirs).
    if command -v ip >/dev/null && ip netns add "tern-lan-$$" 2>/dev/null; then
      NETNS+=("tern-lan-$$")
      HOST_NETNS="tern-lan-$$" CLIENT_NETNS="tern-lan-$$"
      ip -n "$HOST_NETNS" link set lo up multicast on
    else
      echo "$PLAY_NAME: no network namespace here; the games share the machine's network"
    fi
    start_avahi "$PLAY_WORK/avahi" "$HOST_NETNS"
    HOST_BUS=$AVAHI_BUS CLIENT_BUS=$AVAHI_BUS
    ;;
  lan-netns)
    why=$(avahi_missing)
    [ -z "$why" ] || skip "$why"
    command -v ip >/dev/null || skip "ip (iproute2) is missing"
    HOST_NETNS="tern-host-$$" CLIENT_NETNS="tern-client-$$"
    ip netns add "$HOST_NETNS" 2>/dev/null || skip "network namespaces cannot be made here (ip netns add fails)"
    NETNS+=("$HOST_NETNS")
    ip netns add "$CLIENT_NETNS"
    NETNS+=("$CLIENT_NETNS")
    # One link between the two, like two computers on one switch; multicast for mDNS.
    ip link add "th$$" netns "$HOST_NETNS" type veth peer name "tc$$" netns "$CLIENT_NETNS"
    ip -n "$HOST_NETNS" addr add 10.231.0.1/24 dev "th$$"
    ip -n "$CLIENT_NETNS" addr add 10.231.0.2/24 dev "tc$$"
    for pair in "$HOST_NETNS th$$" "$CLIENT_NETNS tc$$"; do
      read -r netns link <<<"$pair"
      ip -n "$netns" link set lo up
      ip -n "$netns" link set "$link" up multicast on
    done
    start_avahi "$PLAY_WORK/avahi-host" "$HOST_NETNS"
    HOST_BUS=$AVAHI_BUS
    start_avahi "$PLAY_WORK/avahi-client" "$CLIENT_NETNS"
    CLIENT_BUS=$AVAHI_BUS
    ;;
  online)
    start_relay "$RELAY"
    # No discovery at all: the games meet only through the relay.
    HOST_BUS=unix:path=/nonexistent/tern-no-bus CLIENT_BUS=$HOST_BUS
    ;;
  *)
    echo "usage: play-network.sh lan|lan-netns|online GAME [RELAY]"
    exit 2
    ;;
esac

FULL_SCREEN_GAME=${PLAY_FULL_SCREEN:-}
FULL_SCREEN_GAME=${FULL_SCREEN_GAME%%:*}
FULL_SCREEN_SIZE=${PLAY_FULL_SCREEN:-}
FULL_SCREEN_SIZE=${FULL_SCREEN_SIZE#*:}
case "${PLAY_FULL_SCREEN:-}" in
  "" | host:*x* | client:*x*) ;;
  *) echo "$PLAY_NAME: PLAY_FULL_SCREEN is host:WIDTHxHEIGHT or client:WIDTHxHEIGHT"; exit 2 ;;
esac
if [ "$FULL_SCREEN_GAME" = host ]; then start_display HOST_DISPLAY "${FULL_SCREEN_SIZE}x24"; else start_display HOST_DISPLAY; fi
if [ "$FULL_SCREEN_GAME" = client ]; then start_display CLIENT_DISPLAY "${FULL_SCREEN_SIZE}x24"; else start_display CLIENT_DISPLAY; fi
# Each game has its own folders (player names, settings) and its own network view.
for pair in "host $HOST_DISPLAY $HOST_BUS $HOST_NETNS" "client $CLIENT_DISPLAY $CLIENT_BUS $CLIENT_NETNS"; do
  read -r name display bus netns <<<"$pair"
  mkdir -p "$PLAY_WORK/$name-data"
  [ "$name" != "${FULL_SCREEN_GAME:-}" ] || write_full_screen_setting "$PLAY_WORK/$name-data"
  XDG_DATA_HOME="$PLAY_WORK/$name-data" XDG_CONFIG_HOME="$PLAY_WORK/$name-data/config" DBUS_SYSTEM_BUS_ADDRESS=$bus \
    start_game "$name" "$display" env DISPLAY="$display" ${netns:+ip netns exec "$netns"} "$GAME"
done
for name in host client; do
  use_game "$name"
  wait_for "first frame drawn" 60
  find_window
  [ "$name" != "${FULL_SCREEN_GAME:-}" ] || read_game_frame
done

# Start screen to the mode selection, on each game: the first key connects the keyboard's pseudo
# gamepad; the start screen moves on to the start hub by itself (a key pressed while it does would
# land on the hub), then PLAY.
for name in host client; do
  use_game "$name"
  key Up
  wait_for "GamepadModel::connectGamepad touch"
done
for name in host client; do
  use_game "$name"
  wait_for "StartLayer - destructor" 60
  shot "$name-hub"
  click 584 483 # PLAY
  wait_for "ModeSelectLayer - constructor"
done

# The host: START NEW MATCH, then team 0's look hosts the match (online: the online button).
use_game host
shot host-modes
click 584 417
wait_for "TeamPreselectLayer - constructor"
shot host-teams
if [ "$MODE" = online ]; then
  click 800 140 # HOST ONLINE MATCH
  wait_for "ProxyServer"
  grep -q "createRoom;" "$PLAY_WORK/relay.log" || fail "the relay saw no room created"
else
  click 404 417
  wait_for "LocalAdressPublish published"
fi
wait_for "TeamSelectLayer - constructor"
shot host-players

# The client: the match shows up as a row of the host list, and a click on it joins.
use_game client
if [ "$MODE" = online ]; then
  wait_for "RoomClient start"
  # The relay lists the room to anyone who asks, as it does to the game.
  read_relay_rooms
  [[ "$ROOMS" == rooms\;room* ]] || fail "the relay lists no room: \"$ROOMS\""
fi
for _ in $(seq 1 600); do
  grep -qE "onNativeClientReceiveHostList size [1-9]" "$LOG" && break
  sleep 0.1
done
grep -qE "onNativeClientReceiveHostList size [1-9]" "$LOG" || fail "the host never showed up in the host list"
# The list's first row: a button under the panel, where the host's own empty list shows the wallpaper.
use_game host
EMPTY_LIST=$(pixel host-modes 870 215)
use_game client
shot_until_changed client-hosts 870 215 "$EMPTY_LIST"
click 870 223
wait_for "Connect2ServerCMD::onHostConnectionEstablished()"
wait_for "TeamSelectLayer - constructor"
shot client-players
# Sits in the first slot of team 1 (the host's keyboard player holds team 0's first).
click 1110 537
wait_for "-> slot 5"
# Reads HOW TO PLAY from SELECT PLAYERS and comes back by BACK: on SELECT PLAYERS again, its seat and
# its connection kept (the host shows it seated below and takes it into the match).
log_mark
anchored tr click 1471 867 # CONTROLS
wait_for "ExplainControls - constructor"
wait_for "TeamSelectLayer - destructor"
shot client-how-to-play
anchored tl click 94 867 # BACK
wait_for "TeamSelectLayer - constructor"
wait_for "ExplainControls - destructor"
if logged "ServerModel::closeAllConnections()"; then fail "HOW TO PLAY took the client out of the match being prepared"; fi
shot client-players-back

use_game host
# The host seated the client's player in team 1's first slot.
wait_for 'seated in slot 5;'
shot host-players-joined
# ADD COM, once per team (PLAY_FILL_TEAMS set: until each team has four players).
ADDS=1
[ -z "${PLAY_FILL_TEAMS:-}" ] || ADDS=3
for team in 0 1; do
  for added in $(seq 1 "$ADDS"); do
    click $((400 + 800 * team)) 158
    for _ in $(seq 1 300); do
      [ "$(grep -c "computer player added to team $team" "$LOG")" -ge "$added" ] && break
      sleep 0.1
    done
    [ "$(grep -c "computer player added to team $team" "$LOG")" -ge "$added" ] || fail "ADD COM did not add to team $team"
  done
done
click 800 158 # START
for name in host client; do
  use_game "$name"
  wait_for "MainScreen: the match container is on stage" 90
done
for name in host client; do
  use_game "$name"
  wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 60
done

# The client's player moves through the client's window: a held arrow is a move request with speed
# 1 and its release one with speed 0, each logged by the client with the character's place there
# and accepted by the host, which logs the place in its own world. The character moved on both
# peers when both places differ between the start and the stop. A press does nothing while the
# character is down or the pitch is reset after a goal, so another arrow is tried, but only while
# the match runs: after it, the arrows would move the focus of the result screen.
CLIENT_PAD=$(grep -o "GamepadModel::connectGamepad touch[0-9]*" "$PLAY_WORK/client.log" | head -n 1)
CLIENT_PAD=${CLIENT_PAD##* }
[ -n "$CLIENT_PAD" ] || fail "the client's keyboard has no gamepad name in its log"
# The match since the host's log line MATCH_FROM (a rematch sets it) has ended.
MATCH_FROM=1
match_over() { grep -qF "IngameContainer::onTimeout()" < <(tail -n "+$MATCH_FROM" "${GAME_LOGS[host]}"); }
# The last line from game $1's mark on matching the regular expression $2, polled for at most $3
# seconds; nothing when there is none by then or the match is over.
poll_line() {
  use_game "$1"
  local line
  for _ in $(seq 1 $(($3 * 10))); do
    line=$(log_since_mark | grep -E -- "$2" | tail -n 1 || true)
    [ -z "$line" ] || { echo "$line"; return 0; }
    match_over && return 0
    sleep 0.1
  done
}
place() { sed -n 's/.* at (\(-\{0,1\}[0-9]*\), \(-\{0,1\}[0-9]*\))$/\1 \2/p' <<<"$1"; }
SENT="IngameLayer::changePlayerDirection $CLIENT_PAD angle [0-9]+ speed"
ACCEPTED="IngameLayer::onMoveRequest $CLIENT_PAD element [0-9]+ angle [0-9]+ speed"
client_moves() {
  step "the client's player moves"
  MOVED=""
  for arrow in Up Left Down Right Up Left Down Right; do
    match_over && break
    for name in host client; do
      use_game "$name"
      log_mark
    done
    key_down "$arrow"
    sent=$(poll_line client "$SENT 1\.0 at" 5)
    accepted=$(poll_line host "$ACCEPTED 1\.0 at" 5)
    sleep 1  # the player holds the arrow for a second
    use_game client
    key_up "$arrow"
    [ -n "$sent" ] && [ -n "$accepted" ] || continue
    stopped=$(poll_line client "$SENT 0\.0 at" 5)
    stop_accepted=$(poll_line host "$ACCEPTED 0\.0 at" 5)
    [ -n "$stopped" ] && [ -n "$stop_accepted" ] || continue
    step "client: from $(place "$sent") to $(place "$stopped");" \
      "host: from $(place "$accepted") to $(place "$stop_accepted")"
    if [ "$(place "$sent")" != "$(place "$stopped")" ] && [ "$(place "$accepted")" != "$(place "$stop_accepted")" ]; then
      MOVED=1
      break
    fi
  done
  use_game client
  [ -n "$MOVED" ] || fail "the client's player did not move on both peers before the time-out"
}
client_moves
for name in host client; do
  use_game "$name"
  shot "$name-match"
done

# The client's in-match menu opens with RESUME focused: the first Enter closes it again. The arrow
# the client's player runs by (toward the middle of the pitch) as the menu opens is let go under it:
# when play goes on the client asks the host to stop the player, and the host does. A player knocked
# down or hit meanwhile is stopped by the host and asks nothing: then it must stand all the same.
step "the client's menu takes the first Enter"
RUNNING=""
for arrow in Left Right Up Down; do
  for name in host client; do
    use_game "$name"
    log_mark
  done
  key_down "$arrow"
  RUNNING=$(poll_line client "$SENT 1\.0 at" 5)
  [ -z "$RUNNING" ] || break
  use_game client
  key_up "$arrow"
done
[ -n "$RUNNING" ] || fail "no arrow moved the client's player before its menu"
use_game client
log_mark
key Escape
wait_for "IngameMenuLayer - constructor"
key_up "$arrow"
shot client-menu-focused
for name in host client; do
  use_game "$name"
  log_mark
done
use_game client
key Return
wait_for "IngameMenuLayer - destructor" 10
stopped=$(poll_line client "$SENT 0\.0 at" 5)
if [ -n "$stopped" ]; then
  stop_accepted=$(poll_line host "$ACCEPTED 0\.0 at" 5)
  [ -n "$stop_accepted" ] || fail "the host did not stop the client's player after its menu"
  step "the $arrow key let go under the menu: the client's player stopped at $(place "$stopped") (host: $(place "$stop_accepted"))"
else
  # The client's own place in its position log, a second apart.
  player_at() {
    sed -n "s/.*IngameLayer positions:.* $CLIENT_PAD (\(-\{0,1\}[0-9]*\), \(-\{0,1\}[0-9]*\)).*/\1 \2/p" "${GAME_LOGS[client]}" |
      tail -n 1
  }
  from=$(player_at)
  sleep 1
  to=$(player_at)
  [ -n "$from" ] && [ "$from" = "$to" ] ||
    fail "the $arrow key let go under the menu still ran the client's player when play went on: from ($from) to ($to)"
  step "the $arrow key let go under the menu: the client's player asked nothing and stands at ($from) (down or stopped by the host)"
fi

if [ -n "${PLAY_REJOIN:-}" ]; then
  # The client leaves through its in-match menu, the host through its pause overlay (both: QUIT under
  # RESUME, at the same place); both are back on START A GAME with no player.
  step "both leave the match"
  use_game client
  log_mark
  key Escape
  wait_for "IngameMenuLayer - constructor"
  shot client-menu
  click 800 399
  wait_for "ModeSelectLayer - constructor"
  use_game host
  log_mark
  key Escape
  wait_for "PauseByHostLayer - constructor"
  shot host-paused
  click_until "ModeSelectLayer - constructor" 800 399
  # The host hosts again with clicks only: the first connects its keyboard and mouse as its player.
  step "the host hosts again with the mouse"
  shot host-modes-again
  click 584 417
  wait_for "GamepadModel::connectGamepad touch"
  wait_for "TeamPreselectLayer - constructor"
  wait_for "ModeSelectLayer - destructor" # a screen takes clicks once it has slid in
  if [ "$MODE" = online ]; then
    click 800 140
  else
    click 404 417
  fi
  wait_for "TeamSelectLayer - constructor"
  wait_for "seated in slot"
  # The client joins and sits with clicks only.
  step "the client joins again with the mouse"
  use_game client
  log_mark
  for _ in $(seq 1 600); do
    logged_matching "onNativeClientReceiveHostList size [1-9]" && break
    sleep 0.1
  done
  logged_matching "onNativeClientReceiveHostList size [1-9]" || fail "the host did not show up again in the host list"
  shot client-hosts-again
  click 870 223
  wait_for "Connect2ServerCMD::onHostConnectionEstablished()"
  wait_for "TeamSelectLayer - constructor"
  logged "GamepadModel::connectGamepad $CLIENT_PAD" || fail "the client's click did not make its mouse a player"
  shot client-players-again
  use_game host
  log_mark
  use_game client
  click 1110 537
  use_game host
  wait_for "seated in slot"
  shot host-players-again
  click 800 158 # START: both teams have a player
  for name in host client; do
    use_game "$name"
    wait_for "MainScreen: the match container is on stage" 90
  done
  for name in host client; do
    use_game "$name"
    wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 60
  done
  use_game host
  logged "players not ready after" && fail "the host started without waiting for a player: $(grep -F "players not ready after" "$LOG" | tail -n 1)"
  client_moves
fi

# The hosting game goes mid-match, as PLAY_HOST_LEAVES says (with PLAY_REMATCH, in the second match).
# SIGTERM (a logout, a shutdown, kill), and with LOGOUT SIGHUP 1 ms later, as systemd ends a user's
# processes: it ends as closing its window does, with status 0, and its client is told the host left,
# not that the connection was lost. SIGKILL: it is gone at once. SIGSTOP: it is held still, its link
# dark, until the client's silence rule lets it go. Each time the client's running match gives way to
# the connection-lost screen, which takes the keys: its first Enter leaves for START A GAME.
host_goes() {
  local how=$PLAY_HOST_LEAVES status=0 sent=SIGTERM
  [ "$how" != LOGOUT ] || sent="SIGTERM and SIGHUP 1 ms later"
  # In the running match, where the keys steer the client's player.
  match_over && fail "the match was over before the host went"
  [ "$how" = LOGOUT ] || [ "$how" = TERM ] || sent=SIG$how
  step "the host goes mid-match: $sent"
  use_game client
  log_mark
  use_game host
  log_mark
  local host_pid=$GAME_PID
  case "$how" in
    TERM | LOGOUT)
      kill -TERM "$host_pid"
      if [ "$how" = LOGOUT ]; then
        sleep 0.001
        kill -HUP "$host_pid" 2>/dev/null || true  # a host already gone needs none
      fi
      wait "$host_pid" || status=$?
      unset "GAME_PIDS[host]"
      [ "$status" -eq 0 ] || fail "the host ended with status $status after $sent"
      logged "SIGTERM received" || fail "the host's log does not say that it closed for SIGTERM"
      step "the host ended with status 0: $(log_since_mark | grep -F "SIGTERM received" | cut -c1-100)"
      ;;
    KILL)
      kill -KILL "$host_pid"
      wait "$host_pid" || status=$?
      unset "GAME_PIDS[host]"
      step "the host was killed: status $status"
      ;;
    STOP)
      kill -STOP "$host_pid"
      ;;
  esac
  use_game client
  local lost_at=$SECONDS
  wait_for "ConnectionLostLayer - constructor" 40
  step "the client shows the connection-lost screen $((SECONDS - lost_at)) s after the host went:" \
    "$(grep -E "ServerModel::onNativeClient(ReceiveCloseEventFromHost|ReceiveErrorFromHost)" < <(log_since_mark) |
      tail -n 1 | cut -c1-120 || true)"
  if [ "$how" = TERM ] || [ "$how" = LOGOUT ]; then
    logged "onNativeClientReceiveCloseEventFromHost: hostLeft" || fail "the client was not told that the host left"
  elif logged "onNativeClientReceiveCloseEventFromHost: hostLeft"; then
    fail "the client was told that the host left, which it did not"
  fi
  shot "client-host-gone-$how"
  # The screen has slid in with QUIT LEVEL focused: the first Enter alone leaves for START A GAME.
  log_mark
  key Return
  wait_for "ModeSelectLayer - constructor" 10
  shot "client-modes-after-host-gone-$how"
  if [ "$how" = STOP ]; then
    local dark=$((SECONDS - lost_at))
    [ "$dark" -ge "${PLAY_HOST_DARK:-12}" ] || sleep $((${PLAY_HOST_DARK:-12} - dark))
    kill -CONT "$host_pid"
    use_game host
    kill -TERM "$host_pid"
    wait "$host_pid" || status=$?
    unset "GAME_PIDS[host]"
  fi
  echo "$PLAY_NAME: the host went mid-match ($sent); the client showed the connection-lost screen and its first Enter left"
  exit 0
}
case "${PLAY_HOST_LEAVES:-}" in TERM | LOGOUT | KILL | STOP) [ -n "${PLAY_REMATCH:-}" ] || host_goes ;; esac

if [ "${PLAY_HOST_LEAVES:-}" = 1 ]; then
  # The host quits the running match through its pause overlay: the client is told the host left,
  # not that the connection was lost.
  step "the host leaves the match"
  use_game client
  log_mark
  use_game host
  log_mark
  key Escape
  wait_for "PauseByHostLayer - constructor"
  click_until "ModeSelectLayer - constructor" 800 399
  use_game client
  wait_for "ConnectionLostLayer - constructor" 30
  logged "onNativeClientReceiveCloseEventFromHost: hostLeft" || fail "the client was not told that the host left"
  shot client-host-left
  # The screen has slid in with QUIT LEVEL focused: the first Enter leaves for START A GAME.
  log_mark
  key Return
  wait_for "ModeSelectLayer - constructor" 10
  shot client-modes-after-host-left
  echo "$PLAY_NAME: the host left the match; the client says so, and its first Enter there leaves"
  exit 0
fi

# While the match runs: with PLAY_SAMPLE_SECONDS set, both games' resident memory every that many
# seconds, with the resident part of the allocator's main heap apart (into $PLAY_WORK/memory.txt; the games
# log their frame times and the heap bytes in use themselves).
heap_rss() { awk '/ \[heap\]$/ { h = 1; next } /^[0-9a-f]+-/ { h = 0 } h && /^Rss:/ { print $2 }' "/proc/$1/smaps"; }
use_game host
END=$((SECONDS + GRUBBLETON_MATCH_SECONDS + 90))
NEXT_SAMPLE=$SECONDS
while ! grep -qE "GameOverLayer: .*, score" "$LOG" && [ "$SECONDS" -lt "$END" ]; do
  if [ -n "${PLAY_SAMPLE_SECONDS:-}" ] && [ "$SECONDS" -ge "$NEXT_SAMPLE" ]; then
    line="$(date -u +%T)"
    for name in host client; do
      use_game "$name"
      kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the match"
      line="$line $name $(awk '/^VmRSS/ { print $2 }' "/proc/$GAME_PID/status") kB (heap $(heap_rss "$GAME_PID") kB)"
    done
    use_game host
    echo "$line" | tee -a "$PLAY_WORK/memory.txt"
    NEXT_SAMPLE=$((NEXT_SAMPLE + PLAY_SAMPLE_SECONDS))
  fi
  sleep 1
done

# The result screen: its table's black heading row across the dimmed pitch.
for name in host client; do
  use_game "$name"
  wait_for "GameOverLayer: " 90
  wait_for "SwallowColorLayer - constructor" 30  # the table follows the announcement
  shot_until "$name-result" 100 620 "0 0 0"
done
HOST_RESULT=$(grep -o "GameOverLayer: .*, score [0-9]* : [0-9]*" "$PLAY_WORK/host.log" | tail -n 1 || true)
CLIENT_RESULT=$(grep -o "GameOverLayer: .*, score [0-9]* : [0-9]*" "$PLAY_WORK/client.log" | tail -n 1 || true)
[ -n "$HOST_RESULT" ] || fail "the host's log holds no result line"
[ "$HOST_RESULT" = "$CLIENT_RESULT" ] || fail "the peers disagree: host \"$HOST_RESULT\", client \"$CLIENT_RESULT\""
# Their tables too, row by row: every peer shows the host's figures at the whistle.
HOST_ROWS=$(grep -o "GameOverLayer: row .*" "$PLAY_WORK/host.log" | tail -n 2)
CLIENT_ROWS=$(grep -o "GameOverLayer: row .*" "$PLAY_WORK/client.log" | tail -n 2)
[ "$(wc -l <<<"$HOST_ROWS")" -eq 2 ] || fail "the host's log holds no result table"
[ "$HOST_ROWS" = "$CLIENT_ROWS" ] || fail "the result tables differ: host \"$HOST_ROWS\", client \"$CLIENT_ROWS\""
# One pitch on both: the doormats the host put down as the match started lie on the client's too,
# whose world was built later.
HOST_MATS=$(grep -o "ApplyAddSpriteCMD: doormat .*" "$PLAY_WORK/host.log" | sort)
CLIENT_MATS=$(grep -o "ApplyAddSpriteCMD: doormat .*" "$PLAY_WORK/client.log" | sort)
[ -n "$HOST_MATS" ] || fail "the host's pitch holds no doormat"
[ "$HOST_MATS" = "$CLIENT_MATS" ] || fail "the pitches differ: host \"$HOST_MATS\", client \"$CLIENT_MATS\""
for name in host client; do
  use_game "$name"
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its result was checked"
done
# The host refused no request: every peer asks only for what its own players steer.
use_game host
LOG_FROM=1
logged "who does not steer it" && fail "the host refused a request: $(grep -m 1 -F "who does not steer it" "$LOG")"
echo "$PLAY_NAME: the client's player moved; both games reached the result screen with ${HOST_RESULT#GameOverLayer: }" \
  "and the same table: $(sed 's/GameOverLayer: //' <<<"$HOST_ROWS" | tr '\n' ';')"

if [ -n "${PLAY_REMATCH:-}" ]; then
  # REMATCH on the host's result table takes both back to SELECT PLAYERS, the players kept; START
  # begins the second match while the client is held still for $PLAY_REMATCH_LATE seconds (6 by
  # default), as a slow machine would be. The host must wait for the client's ready of the new match:
  # the client's countdown comes after its match is on stage, and its player is not left behind.
  step "REMATCH"
  for name in host client; do
    use_game "$name"
    log_mark
  done
  use_game host
  MATCH_FROM=$LOG_FROM
  click_until "TeamSelectLayer - constructor" 549 165  # REMATCH, once the table takes input
  use_game client
  wait_for "TeamSelectLayer - constructor" 30
  use_game host
  wait_for "GameOverLayer - destructor" 30  # a screen takes clicks once it has slid in
  sleep 1
  shot host-players-rematch
  click 800 158 # START
  wait_for "BeginHostMatchCMD - constructor" 30
  use_game client
  kill -STOP "$GAME_PID"
  sleep "${PLAY_REMATCH_LATE:-6}"
  kill -CONT "$GAME_PID"
  for name in host client; do
    use_game "$name"
    wait_for "MainScreen: the match container is on stage" 90
    wait_for "CountdownLayer - constructor" 60
  done
  # Both windows at once, three times: each number fades in and out within its second.
  countdown_shots() {
    use_game "$1"
    for n in 1 2 3; do
      shot "$1-rematch-countdown-$n"
      sleep 0.3
    done
  }
  countdown_shots host &
  HOST_SHOTS=$!
  countdown_shots client &
  CLIENT_SHOTS=$!
  wait "$HOST_SHOTS" && wait "$CLIENT_SHOTS" || fail "the dumps of the second countdown failed"
  for name in host client; do
    use_game "$name"
    # (Not log_since_mark | grep -m 1: under pipefail the early end of grep would fail the reading side.)
    stage=$(grep -n -m 1 -F "MainScreen: the match container is on stage" < <(log_since_mark) | cut -d: -f1)
    counted=$(grep -n -m 1 -F "CountdownLayer - constructor" < <(log_since_mark) | cut -d: -f1)
    [ "$counted" -gt "$stage" ] || fail "$name: the second match's countdown came before its match was on stage"
    step "$name: the second match is on stage at $(log_since_mark | sed -n "${stage}p" | cut -c1-12)," \
      "its countdown at $(log_since_mark | sed -n "${counted}p" | cut -c1-12)"
  done
  use_game host
  logged "BeginHostMatchCMD::listen4Players2BeReady() rest: 1" || fail "the host did not wait for the client's ready of the second match"
  logged "players not ready after" && fail "the host started without waiting for a player: $(grep -F "players not ready after" "$LOG" | tail -n 1)"
  for name in host client; do
    use_game "$name"
    wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 60
  done
  client_moves
  echo "$PLAY_NAME: after REMATCH both games showed the second match's countdown, the client's after its match was on stage"
  case "${PLAY_HOST_LEAVES:-}" in TERM | LOGOUT | KILL | STOP) host_goes ;; esac
fi
