# The paths of a match between two homes: three network namespaces on one bridge, each name with the
# prefix "home" and a random suffix, so that runs side by side never meet. Sourced (bash); needs root,
# ip, tc, nft (nftables) and vde_switch and wirefilter (vde2).
#   host    10.67.0.1  each linked to the bridge by a tap, two VDE switches and a wirefilter between
#   client  10.67.0.2  them, which delays each packet (and jitters, and reorders when asked)
#   relay   10.67.0.3  the bridge itself: a relay listens here
# Loss and outages are nftables rules at the bridge's end of a link (ingress and egress), where neither
# end's own stack sees its packets refused: they are lost on the way, as on a radio link. A thin
# uplink is a token-bucket filter on the side's own end of its link.
#   paths_missing                  prints why the paths cannot be built here (nothing when they can)
#   paths_up FOLDER                builds them (the VDE sockets in FOLDER); PATHS_NETNS[host|client|relay]
#                                  name the namespaces, PATHS_ADDRESS[...] their addresses
#   paths_delay MS [JITTER [reorder]]   the client's link delays each packet MS (+- JITTER) each way;
#                                  reorder lets a later packet pass an earlier one
#   paths_loss SIDE PERCENT        SIDE's link (host or client) loses PERCENT of the packets each way
#   paths_dark SIDE, paths_light SIDE   SIDE's link carries nothing from now on, and again
#   paths_uplink SIDE RATE|off     SIDE's uplink carries at most RATE (tc's units, e.g. 64kbit)
#   paths_host_link MS RATE|off    the host's link delays each packet MS/2 each way (its wirefilter:
#                                  MS of round trip to the relay), and carries at most RATE to the host
#                                  (its downlink, a token bucket at the bridge's end) behind half a
#                                  second of queue; 0 off: as built
#   paths_down                     ends the switches and the wirefilters (by pid), removes the namespaces

declare -A PATHS_NETNS=() PATHS_ADDRESS=() PATHS_PORT=() PATHS_OWN=()
PATHS_ID=""
PATHS_DIR=""
PATHS_PIDFILES=()

paths_missing() {
  local tool probe
  [ "$(id -u)" -eq 0 ] || { echo "the paths need root"; return; }
  for tool in ip tc nft vde_switch wirefilter; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (tools/install-deps.sh installs it)"; return; }
  done
  [ -c /dev/net/tun ] || { echo "no /dev/net/tun for the client's tap"; return; }
  probe="home$$probe"
  ip netns add "$probe" 2>/dev/null || { echo "network namespaces cannot be made here (ip netns add fails)"; return; }
  # The egress hook needs Linux 5.16 and nftables 1.0.1.
  if ! ip netns exec "$probe" sh -c "ip link add homeprobe type veth peer name homeprobe2 &&
      echo 'table netdev t { chain e { type filter hook egress device homeprobe priority 0; }; }' | nft -f -" 2>/dev/null; then
    echo "nftables has no egress hook here"
  fi
  ip netns del "$probe" 2>/dev/null || true
}

paths_up() {
  local side
  PATHS_DIR=$1
  mkdir -p "$PATHS_DIR"
  PATHS_ID=home$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')
  for side in host client relay; do
    PATHS_NETNS[$side]=$PATHS_ID-$side
    ip netns add "${PATHS_NETNS[$side]}"
    ip -n "${PATHS_NETNS[$side]}" link set lo up
  done
  PATHS_ADDRESS=([host]=10.67.0.1 [client]=10.67.0.2 [relay]=10.67.0.3)
  # Each link's two ends: the side's own, and the bridge's port.
  PATHS_OWN=([host]=${PATHS_ID}hv [client]=${PATHS_ID}cv)
  PATHS_PORT=([host]=${PATHS_ID}hp [client]=${PATHS_ID}cp)
  local relay=${PATHS_NETNS[relay]} bridge=${PATHS_ID}br
  ip -n "$relay" link add "$bridge" type bridge
  ip -n "$relay" addr add "${PATHS_ADDRESS[relay]}/24" dev "$bridge"
  ip -n "$relay" link set "$bridge" up
  # A switch in each namespace of a link, its tap the link's end there; the link's wirefilter joins them.
  for side in client host; do
    PATHS_PIDFILES+=("$PATHS_DIR/$side-switch.pid" "$PATHS_DIR/relay-$side-switch.pid" "$PATHS_DIR/$side-wirefilter.pid")
    ip netns exec "${PATHS_NETNS[$side]}" vde_switch -d -s "$PATHS_DIR/$side-switch" -t "${PATHS_OWN[$side]}" \
      -p "$PATHS_DIR/$side-switch.pid"
    ip netns exec "$relay" vde_switch -d -s "$PATHS_DIR/relay-$side-switch" -t "${PATHS_PORT[$side]}" \
      -p "$PATHS_DIR/relay-$side-switch.pid"
    wirefilter --daemon --pidfile "$PATHS_DIR/$side-wirefilter.pid" -M "$PATHS_DIR/$side-wirefilter.mgmt" \
      -v "$PATHS_DIR/$side-switch:$PATHS_DIR/relay-$side-switch"
    ip -n "${PATHS_NETNS[$side]}" addr add "${PATHS_ADDRESS[$side]}/24" dev "${PATHS_OWN[$side]}"
  done
  for side in host client; do
    ip -n "${PATHS_NETNS[$side]}" link set "${PATHS_OWN[$side]}" up multicast on
    ip -n "$relay" link set "${PATHS_PORT[$side]}" master "$bridge" up
  done
  # Per link: a chain of the loss, and one of the outage, each way.
  {
    echo "table netdev $PATHS_ID {"
    for side in host client; do
      echo "chain $side-in { type filter hook ingress device \"${PATHS_PORT[$side]}\" priority 0; }"
      echo "chain $side-out { type filter hook egress device \"${PATHS_PORT[$side]}\" priority 0; }"
      echo "chain $side-dark-in { type filter hook ingress device \"${PATHS_PORT[$side]}\" priority 10; }"
      echo "chain $side-dark-out { type filter hook egress device \"${PATHS_PORT[$side]}\" priority 10; }"
    done
    echo "}"
  } | ip netns exec "$relay" nft -f -
  # The host reaches the client and the relay.
  local _ answer
  for _ in $(seq 1 50); do
    answer=$(ip netns exec "${PATHS_NETNS[host]}" timeout 2 bash -c "exec 3<>/dev/tcp/${PATHS_ADDRESS[client]}/9" 2>&1 || true)
    [[ "$answer" != *refused* ]] || return 0
    sleep 0.1
  done
  echo "the paths were built but the host does not reach the client" >&2
  return 1
}

# Sends one command ($2) to the wirefilter of SIDE's link ($1).
paths_wirefilter() {
  python3 - "$PATHS_DIR/$1-wirefilter.mgmt" "$2" <<'EOF'
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.settimeout(5)
def until(text):
    got = b""
    while text not in got:
        got += s.recv(4096)
    return got
until(b"$ ")
s.sendall(sys.argv[2].encode() + b"\n")
answer = until(b"$ ").decode(errors="replace")
if "1000 Success" not in answer:
    sys.exit("wirefilter: %s: %s" % (sys.argv[2], answer.strip()))
EOF
}

paths_delay() {
  local jitter=${2:-0}
  paths_wirefilter client "delay $1+${jitter}U"
  paths_wirefilter client "fifo $([ "${3:-}" = reorder ] && echo 0 || echo 1)"
}

# The chains' rules of a side: nft in the relay's namespace.
paths_nft() { ip netns exec "${PATHS_NETNS[relay]}" nft "$@"; }

paths_loss() {
  local side=$1 permille way
  permille=$(awk -v p="$2" 'BEGIN { printf "%d", p * 10 + 0.5 }')
  for way in in out; do
    paths_nft flush chain netdev "$PATHS_ID" "$side-$way"
    [ "$permille" = 0 ] || paths_nft add rule netdev "$PATHS_ID" "$side-$way" numgen random mod 1000 "<" "$permille" drop
  done
}

paths_dark() {
  local way
  for way in in out; do paths_nft add rule netdev "$PATHS_ID" "$1-dark-$way" drop; done
}

paths_light() {
  local way
  for way in in out; do paths_nft flush chain netdev "$PATHS_ID" "$1-dark-$way"; done
}

paths_uplink() {
  local netns=${PATHS_NETNS[$1]} link=${PATHS_OWN[$1]}
  if [ "$2" = off ]; then
    ip netns exec "$netns" tc qdisc del dev "$link" root 2>/dev/null || true
  else
    # A modem's queue: half a second of the rate at most waits, the rest is dropped.
    ip netns exec "$netns" tc qdisc replace dev "$link" root tbf rate "$2" burst 4kb latency 500ms
  fi
}

paths_host_link() {
  local port=(ip netns exec "${PATHS_NETNS[relay]}" tc)
  paths_wirefilter host "delay $(($1 / 2))"
  "${port[@]}" qdisc del dev "${PATHS_PORT[host]}" root 2>/dev/null || true
  # A modem's queue, as an uplink's: half a second of the rate at most waits, the rest is dropped.
  [ "$2" = off ] || "${port[@]}" qdisc replace dev "${PATHS_PORT[host]}" root tbf rate "$2" burst 4kb latency 500ms
}

paths_down() {
  local pidfile side pid
  for pidfile in "${PATHS_PIDFILES[@]}"; do
    pid=$(cat "$pidfile" 2>/dev/null || true)
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  PATHS_PIDFILES=()
  for side in "${!PATHS_NETNS[@]}"; do ip netns del "${PATHS_NETNS[$side]}" 2>/dev/null || true; done
  PATHS_NETNS=()
}
