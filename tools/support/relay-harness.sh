# The relay harness (tern-relay-harness) of the scripts that play online through the game's window:
# it listens on a free loopback port, logs to $PLAY_WORK/relay.log and is ended on exit. Sourced
# (bash) after support/play-window.sh, whose PLAY_WORK, PLAY_NAME, fail and play_on_exit it uses.
#   start_relay PROGRAM [ADDRESS NETNS]   starts the harness program (listening on ADDRESS in network
#                         namespace NETNS when given), waits for its address and exports it as
#                         GRUBBLETON_RELAY (and RELAY_ADDRESS, host:port); its SIGUSR1 slows the room
#                         hosts' links to the bytes a second written in $RELAY_RATE_FILE then, 20 Mbit
#                         when none are
#   read_relay_rooms      sets ROOMS to the relay's answer to getRooms, the question the game's
#                         room list asks (empty when none comes within 10 s), asked from the relay's
#                         namespace when it has one
#   stop_relay            ends the harness (by pid), for play_on_exit

RELAY_PID=""
RELAY_ADDRESS=""
RELAY_RATE_FILE=""
RELAY_NETNS=""

stop_relay() {
  [ -z "$RELAY_PID" ] || { kill "$RELAY_PID" 2>/dev/null || true; wait "$RELAY_PID" 2>/dev/null || true; }
  RELAY_PID=""
}

start_relay() {
  local program=$1 address=${2:-} netns=${3:-}
  [ -x "$program" ] || { echo "$PLAY_NAME: no relay harness program \"$program\""; exit 1; }
  RELAY_RATE_FILE="$PLAY_WORK/relay-link-rate"
  RELAY_NETNS=$netns
  # ip netns exec becomes the harness: $! is its pid.
  ${netns:+ip netns exec "$netns"} "$program" "${address:+$address:}0" 2500000 "$RELAY_RATE_FILE" \
    >"$PLAY_WORK/relay.log" 2>&1 &
  RELAY_PID=$!
  for _ in $(seq 1 100); do grep -q "listening on" "$PLAY_WORK/relay.log" && break; sleep 0.1; done
  RELAY_ADDRESS=$(sed -n 's/^relay-harness: listening on //p' "$PLAY_WORK/relay.log")
  [ -n "$RELAY_ADDRESS" ] || fail "the relay harness did not start: $(cat "$PLAY_WORK/relay.log")"
  export GRUBBLETON_RELAY=$RELAY_ADDRESS
}

read_relay_rooms() {
  # shellcheck disable=SC2016
  ROOMS=$(${RELAY_NETNS:+ip netns exec "$RELAY_NETNS"} bash -c 'exec 7<>"/dev/tcp/$1/$2"
    printf "getRooms;\r\n" >&7
    read -r -t 10 rooms <&7 || true
    printf "%s" "$rooms"' read_relay_rooms "${RELAY_ADDRESS%:*}" "${RELAY_ADDRESS##*:}")
}
