#!/usr/bin/env bash
# A home's LAN party through real windows: a host and CLIENTS games (9 by default), each in a network
# namespace of its own on one bridge, as machines on one home switch, all of one IPv6 /64
# (fd00:85::/64), the clients of IPv6 alone; then a latecomer of IPv4 alone. Each game finds the host
# in its LAN list (an avahi-daemon of its own, of its families) and joins, one after another: every
# one is to get in, seated until the match's eight seats are taken, the rest watching (told the match
# is full); the latecomer is to watch too, taking nobody's seat. Prints a line a game: its address,
# how its join was answered, the machine the host counts it as; fails when a game did not get in, a
# seat changed hands, or two games of the /64 counted as one machine.
#   tools/play/home-party.sh GAME [CLIENTS]    (root, avahi-daemon, iproute2; else exits 77, skipped)
# PLAY_SHOTS=FOLDER keeps the logs and each game's window dump after its join.
set -euo pipefail
GAME=${1:?usage: home-party.sh GAME [CLIENTS]}
CLIENTS=${2:-9}
TOOLS=$(cd "$(dirname "$0")/.." && pwd)
PLAY_NAME="home-party"
command -v Xvfb >/dev/null || { echo "$PLAY_NAME: Xvfb is missing (tools/install-deps.sh)"; exit 1; }
source "$TOOLS/support/play-window.sh"
source "$TOOLS/support/private-avahi.sh"
why=$(avahi_missing)
[ -z "$why" ] || { echo "$PLAY_NAME: skipped: $why"; exit 77; }
command -v ip >/dev/null || { echo "$PLAY_NAME: skipped: ip (iproute2) is missing"; exit 77; }
NETNS=()
remove_netns() {
  local netns
  for netns in "${NETNS[@]}"; do ip netns del "$netns" 2>/dev/null || true; done
}
play_on_exit stop_avahi
play_on_exit remove_netns

export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
export GRUBBLETON_LAN_PORT=0
unset GRUBBLETON_RELAY
SWITCH="tern-party-$$-sw"
ip netns add "$SWITCH" 2>/dev/null || { echo "$PLAY_NAME: skipped: network namespaces cannot be made here"; exit 77; }
NETNS+=("$SWITCH")
ip -n "$SWITCH" link add br0 type bridge
ip -n "$SWITCH" link set br0 up

# A machine of the home: namespace, link to the switch (a link-layer address of its own), addresses.
# $1 its name, $2 its IPv6 address (or -), $3 its IPv4 address (or -).
machine() {
  local name=$1 v6=$2 v4=$3 netns="tern-party-$$-$1"
  ip netns add "$netns"
  NETNS+=("$netns")
  ip link add "pv-$name" netns "$netns" type veth peer name "ps-$name" netns "$SWITCH"
  ip -n "$SWITCH" link set "ps-$name" master br0 up
  ip -n "$netns" link set lo up
  if [ "$v6" = - ]; then
    ip netns exec "$netns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1
  else
    ip -n "$netns" -6 addr add "$v6/64" dev "pv-$name" nodad
  fi
  [ "$v4" = - ] || ip -n "$netns" addr add "$v4/24" dev "pv-$name"
  ip -n "$netns" link set "pv-$name" up multicast on
}
NAMES=(host)
machine host fd00:85::1 10.85.0.1
for i in $(seq 1 "$CLIENTS"); do
  NAMES+=("c$i")
  machine "c$i" "fd00:85::1:$i" -
done
NAMES+=(late)
machine late - 10.85.0.50
declare -A ADDRESS=([host]="fd00:85::1 10.85.0.1" [late]=10.85.0.50)
for i in $(seq 1 "$CLIENTS"); do ADDRESS[c$i]="fd00:85::1:$i"; done

declare -A BUS=()
for name in "${NAMES[@]}"; do
  families=ipv6
  [ "$name" != host ] || families=both
  [ "$name" != late ] || families=ipv4
  start_avahi "$PLAY_WORK/avahi-$name" "tern-party-$$-$name" "$families"
  BUS[$name]=$AVAHI_BUS
done

# Every game at once, each to its start hub; the host hosts.
for name in "${NAMES[@]}"; do
  start_display display
  mkdir -p "$PLAY_WORK/$name-data"
  XDG_DATA_HOME="$PLAY_WORK/$name-data" XDG_CONFIG_HOME="$PLAY_WORK/$name-data/config" \
    DBUS_SYSTEM_BUS_ADDRESS=${BUS[$name]} start_game "$name" "$display" env DISPLAY="$display" \
    ip netns exec "tern-party-$$-$name" "$GAME"
done
declare -A PAD=()
for name in "${NAMES[@]}"; do
  use_game "$name"
  wait_for "first frame drawn" 120
  find_window
  key Up
  wait_for "GamepadModel::connectGamepad touch"
  PAD[$name]=$(grep -o "GamepadModel::connectGamepad touch[0-9]*" "$LOG" | head -n 1 | sed 's/.* //')
  wait_for "StartLayer - destructor" 60
  click 584 483 # PLAY
  wait_for "ModeSelectLayer - constructor"
done
use_game host
wait_for "MoreGamesPreviewLayer - destructor"
click 584 417 # START NEW MATCH
wait_for "TeamPreselectLayer - constructor"
wait_for "ModeSelectLayer - destructor"
click 404 417 # host on the LAN
wait_for "LocalAdressPublish published"
wait_for "TeamSelectLayer - constructor"
HOST_LOG=$LOG
step "the host hosts at ${ADDRESS[host]}"

# One game joins: it picks the host from its list (tried again while its connection fails). JOIN_HOW
# says how the host answered its join ("none" when it did not get in), JOIN_MACHINE the machine the
# host counts its connection as.
join() {
  local name=$1 row from
  JOIN_HOW=none JOIN_MACHINE=-
  use_game "$name"
  for _ in $(seq 1 600); do
    grep -qE "onNativeClientReceiveHostList size [1-9]" "$LOG" && break
    sleep 0.1
  done
  sleep 1.5 # the list's row slides in
  from=$(($(wc -l <"$HOST_LOG") + 1))
  log_mark
  for _ in 1 2 3; do
    for row in 223 483; do
      click 870 "$row"
      for _ in $(seq 1 50); do
        logged "Connect2ServerCMD::onHostConnectionEstablished()" && break 3
        sleep 0.1
      done
    done
  done
  logged "Connect2ServerCMD::onHostConnectionEstablished()" || return 0
  for _ in $(seq 1 150); do
    JOIN_HOW=$(tail -n "+$from" "$HOST_LOG" |
      sed -n "s/.*join of gamepad \"${PAD[$name]}\" from client [0-9]* \(seated in slot [0-9]*\|found no slot\|takes slot .*\)/\1/p" |
      tail -n 1)
    [ -z "$JOIN_HOW" ] || break
    sleep 0.1
  done
  JOIN_HOW=${JOIN_HOW:-connected, no answer}
  JOIN_MACHINE=$(tail -n "+$from" "$HOST_LOG" |
    sed -n 's/^WSServer Server should accept request: .* (\(.*\))$/\1/p' | tail -n 1)
  JOIN_MACHINE=${JOIN_MACHINE:--}
  # Its screen once SELECT PLAYERS has slid in: its seat, or MATCH IS FULL.
  wait_for "TeamSelectLayer - constructor" 30
  sleep 2
  snap "$name-joined"
}

FAILED=()
declare -A MACHINES=()
SEATED=0
for name in "${NAMES[@]:1}"; do
  join "$name"
  printf '%-5s %-14s %-15s %s\n' "$name" "${ADDRESS[$name]}" "${JOIN_HOW%%;*}" "host counts it as: $JOIN_MACHINE"
  case "$JOIN_HOW" in
    "seated in slot"*) SEATED=$((SEATED + 1)) ;;
    "found no slot"*) ;;
    "takes slot"*) FAILED+=("$name took a seat from another machine: $JOIN_HOW") ;;
    *) FAILED+=("$name did not get in ($JOIN_HOW)") ;;
  esac
  if [ "$name" != late ] && [ "$JOIN_MACHINE" != - ]; then
    [ -z "${MACHINES[$JOIN_MACHINE]:-}" ] ||
      FAILED+=("$name and ${MACHINES[$JOIN_MACHINE]} counted as one machine, $JOIN_MACHINE")
    MACHINES[$JOIN_MACHINE]=$name
  fi
done
step "$SEATED of the $((CLIENTS + 1)) joiners seated, beside the host's own player"
use_game host
snap host-after-party
[ "${#FAILED[@]}" = 0 ] || fail "$(printf '%s; ' "${FAILED[@]}")"
step "every game got in, each a machine of its own; the latecomer took no seat"
