#!/usr/bin/env bash
# The hostile-peer attacks played live against the real game (not part of ./test.sh): a host and an
# honest second game, each on an X display of its own, meet as in play-network.sh; a hostile peer
# (tools/attack/hostile-peer.py) then runs each attack for ATTACK_SECONDS (default 15) while the honest
# game's player presses an arrow every 3.5 s. Per attack it prints a table row:
#   moves       presses and releases the honest game sent, and how many the host answered within 1 s:
#               its move command applied on the honest game (the client's log, which the host's log
#               bounds cannot thin out)
#   worst ms    the longest time from a press to its answer, both in the client's log
#   resent      move requests the honest game sent again for want of an answer (lost on the way)
#   hidden      lines about the honest client that the host's log left out during the attack (its
#               "N more lines about ID left out" notes)
#   frame ms    the host's mean frame time over the attack (GRUBBLETON_FRAME_LOG_SECONDS=1)
#   rss MB      the host's resident memory at the attack's end, and its growth since the row "none"
#               of its phase (lobby or match)
#   log KB/s    how fast the host's log (standard output and error) grew during the attack, and the
#               part of it that is the game's own lines (those with the time in front)
#   probes      newcomers that got in of those that tried (one every 0.5 s), and the longest a newcomer
#   wait s      trying again and again waited (grace-reconnect, relay-crowd, rotate-places); for
#               newcomer-stream, the probes are the stream's newcomers the host took of those that came
#   seats       seats the seat hog held of its 8 gamepads, and whether a newcomer's join afterwards
#               found a slot (+in) or not (+out); the seats the attacking machine held at the end of
#               machine-seats and host-address-seats (of its 6), and the couch of couch-thief (of its 2);
#               for newcomer-stream, whether the honest joiner was seated of the connections it tried;
#               for no-slot-join, the computer players after its join of those before
#   join s      how the newcomer's join (machine-seats, host-address-seats), the thief's (couch-thief)
#               or the honest joiner's (newcomer-stream) was answered, and how many seconds after its
#               (first) connecting: seated, full (told the match is full) or none; noslot for
#               no-slot-join's (a record that seats nobody of it)
#   lost        players' connections the host closed during the attack (its transport's lines about
#               closing a connection "which holds a seat", and the game's line about the honest client
#               leaving, which online is how a member the relay dropped shows), with "+h" when the
#               honest client lost its connection
#   notice s    how long until a silent side was noticed: the host's own end of a stopped client
#               (silence-client), the client's connection-lost line for a stopped host (silence-host)
#   readers     for record-flood, what each reading connection was sent a second (KB/s), and how many
#               of them the host closed; for relay-spread, the relay-thin rows and relay-small-crowd,
#               the flooding members the host closed, and how many seconds after the flood began the
#               first and the last of them; for rename-noread, the watchers the host closed of the four
#               ("watchers-closed-N/4") and how the renamer's connection ended ("renamer:" its
#               socket's error and how many seconds after it stopped reading, or "kept"); for the
#               relay-askers rows, how many times the host closed an asker (of the askers), and how
#               soon the first time; for the relay rows then why, by the host's lines about the members
#               ("answers", "link", "share", and the joins and leaves its gate "held" back), and
#               "room:on", or "room:ENDED" when the host ended the room for its link's lag
#   control     the moves, worst ms and frame ms of the row "none" of the same games and phase: what
#               the load alone costs, for reading a row's misses against
# The join flood, the seat hog, machine-seats (online also host-address-seats: the six at the address
# the relay sees the host at), couch-thief and (LAN) newcomer-stream, churn-fake-ask, churn-ping,
# churn-watcher, ipv6-crowd and no-slot-join (after the host adds a computer player to team 0) run in
# the lobby, where seats are taken
# (no moves to measure there); the others while the match runs, the two silences last (they may end
# the match). On the LAN the row link-only (no attack) and record-flood run with the host's link
# limited as a Wi-Fi host's is: a token-bucket filter of ATTACK_LINK_RATE (default 20mbit) on the
# namespace's interface, which every connection of the match goes through. Online, relay-backlog
# runs with the relay harness slowing the host's link to 20 Mbit (its SIGUSR1; SIGUSR2 lifts it): two
# members' bursts wait at the relay ahead of everyone's frames, the honest game's and the host's own
# client's keep-opens among them; so does relay-spread, twelve members sending 300 KB a second each.
# relay-thin-5mbit and relay-thin-10mbit slow it to 5 and 10 Mbit, under four members sending 200 KB
# a second each and nine sending 140 KB a second: each member under its share, together past the link;
# relay-small-crowd to 5 Mbit, under 24 members of two machines sending 31 KB a second each. Online as
# root the games, the relay and the hostile peer run in a namespace of their own, where the
# relay-askers rows limit the host's uplink (what its process sends to the relay's port) to 1 Mbit
# (relay-askers: four seatless members of one machine ask for the match record every 16 ms), 10 Mbit
# (relay-askers-4: the same from four machines of 6 to 8) and 5 Mbit (relay-askers-4-5mbit); without
# root those rows are skipped.
# rename-noread (LAN): a renamer (hostile-peer.py renamer, of its own machine, its socket's receive
# buffer 4 KB) takes a seat in the lobby after the computer players and plays as a game until the row;
# then four watchers of four machines (no seat) read all the match sends, and the renamer reads
# nothing more and renames its slot ten times a second, each rename answered with the record to
# everyone. The host is to close the renamer, not a watcher.
# thin-uplink-RATE (LAN, e.g. thin-uplink-64kbit) runs only when ATTACK_ONLY names it, for
# ATTACK_THIN_SECONDS (default 100): the host's uplink limited to RATE by the same filter as
# link-only's, for its server's packets to every client but its own (the host's machine), with three
# seated players of three machines (hostile-peer.py seated-players, seated in the lobby after the
# computer players, so the match has four clients) reading all and pinging as games do. Its readers
# column says the players' longest round trip ("rtt"), the players the host let go for their lag
# ("letgo"), the connections the kernel ended ("kernel", its "Connection timed out"), how the seated
# players' connections ended by the row's end, and whether the honest game showed its lag notice
# ("notice"), its connection-lost screen's reason ("lost") and what that screen said ("screen").
# Goals: every move applied
# within a second, frames under 100 ms, memory within 50 MB, the log at most a few KB a second, a
# newcomer in within 2 s, a join answered within 2 s, no player's connection lost, silence noticed
# within about 10 s.
#   tools/attack/attack-host.sh lan GAME            LAN host in a network namespace of its own (root, avahi)
#   tools/attack/attack-host.sh online GAME RELAY   both games and the hostile peer meet in the relay
#                                            harness RELAY (tern-relay-harness)
#   tools/attack/attack-host.sh hostile-host GAME RELAY  the game joins a hostile host (tools/attack/hostile-host.py)
#                                            in the relay harness, a fresh game for each attack; per
#                                            attack a row: the game's mean and longest frame over the
#                                            attack, its log's growth, its memory, and how its
#                                            connection ended
# Before the honest game connects, connections of one seat each (fill-seats, each of its own machine)
# hold every free seat: its join is to be told the match is full within 2 s (the table's last line,
# counted from its connecting; the dump client-match-full shows its screen), and once they leave its
# press on a free slot seats it.
# ATTACK_JOIN_STREAM=1 (LAN): the honest game joins while every place is held from the games' own /24
# and its newcomers stream in (places-stream), until its press seats it; the last line says how soon,
# and whether it kept its connection while it watched the full match. ATTACK_JOIN_STREAM=crowd-fake-ask
# or crowd-ping: the same under churn-fake-ask's or churn-ping's crowd; crowd-ipv6 under ipv6-crowd's
# (one machine's 1,536 addresses of the host's IPv6 /64).
# ATTACK_NETNS=NAME names the LAN's network namespace (default tern-attack-PID).
# Keep logs and screenshots with PLAY_SHOTS=FOLDER; ATTACK_ONLY="NAME..." runs only the attacks named
# (and the rows "none"). A row that fails says FAILED and why, and the table goes on; when the games
# cannot go on after a row (one ended, the relay dropped the host, the honest game lost its
# connection) fresh ones take their place for the next row, brought to the same phase, and the row says
# so (the old logs are kept as host-N.log, client-N.log).
# ATTACK_LOAD=N keeps N busy loops running for the whole run (started and ended here by their pids),
# for the attacks under load: with the machine otherwise idle, three times its cores gives a load of
# three times the cores; the table's head says the load average it saw. ATTACK_CPUS=LIST (taskset's
# list, e.g. 8-11) runs the busy loops, the host and the honest game on those cores only, so that a
# load of three times them leaves the rest of a shared machine alone (ATTACK_LOAD=12 on four cores).
set -euo pipefail
MODE=${1:?usage: attack-host.sh lan|online|hostile-host GAME [RELAY]}
GAME=${2:?usage: attack-host.sh lan|online|hostile-host GAME [RELAY]}
RELAY=${3:-}
ATTACK_SECONDS=${ATTACK_SECONDS:-15}
ATTACK_LINK_RATE=${ATTACK_LINK_RATE:-20mbit}
ATTACK_THIN_SECONDS=${ATTACK_THIN_SECONDS:-100}
# The thin-uplink rows asked for, which need the seated players from the lobby on.
THIN_ROWS=""
for name in ${ATTACK_ONLY:-}; do [[ "$name" != thin-uplink-* ]] || THIN_ROWS+=" $name"; done
ATTACK_LOAD=${ATTACK_LOAD:-0}
ATTACK_CPUS=${ATTACK_CPUS:-}
PIN=()
if [ -n "$ATTACK_CPUS" ]; then
  command -v taskset >/dev/null || { echo "attack-host: ATTACK_CPUS needs taskset (util-linux)"; exit 1; }
  PIN=(taskset -c "$ATTACK_CPUS")
fi
TOOLS=$(cd "$(dirname "$0")/.." && pwd)
PLAY_NAME="attack-host $MODE"
command -v Xvfb >/dev/null || { echo "$PLAY_NAME: Xvfb is missing (tools/install-deps.sh)"; exit 1; }
source "$TOOLS/support/play-window.sh"
source "$TOOLS/support/private-avahi.sh"
source "$TOOLS/support/relay-harness.sh"
NETNS=""
UPLINK_WHY=""
remove_netns() { [ -z "$NETNS" ] || ip netns del "$NETNS" 2>/dev/null || true; }
BURNERS=()
end_burners() {
  local pid
  for pid in "${BURNERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${BURNERS[@]}"; do wait "$pid" 2>/dev/null || true; done
  BURNERS=()
}
play_on_exit end_burners
# Seconds (one decimal) since the time given as `date +%s.%N`.
seconds_since() { awk -v from="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.1f", now - from }'; }
play_on_exit stop_relay
play_on_exit stop_avahi
play_on_exit remove_netns

export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
# Long enough for every attack, with the minute a row can take beyond its attack on a loaded machine
# and the silences; the script ends the games itself.
export GRUBBLETON_MATCH_SECONDS=$(((ATTACK_SECONDS + 60) * 16 + 120))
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
    NETNS=${ATTACK_NETNS:-tern-attack-$$}
    ip netns add "$NETNS" || { echo "$PLAY_NAME: skipped: no network namespace here"; exit 77; }
    ip -n "$NETNS" link set lo up multicast on
    IN_NETNS=(ip netns exec "$NETNS")
    start_avahi "$PLAY_WORK/avahi" "$NETNS"
    BUS=$AVAHI_BUS
    # A second family for the reconnecting machine, where the namespace's loopback takes it.
    for i in 1 2 3 4 5 6 7 8; do ip -n "$NETNS" addr add "fd00::3:$i/64" dev lo nodad 2>/dev/null || break; done
    # The host's IPv6 /64 of ipv6-crowd: the host at fd00:0:0:6::1, and every other address of it a
    # source the crowd may bind (a local route for the whole /64, binding addresses not added one by one).
    if ip -n "$NETNS" -6 addr add fd00:0:0:6::1/128 dev lo nodad 2>/dev/null; then
      ip -n "$NETNS" -6 route add local fd00:0:0:6::/64 dev lo
      "${IN_NETNS[@]}" sysctl -qw net.ipv6.ip_nonlocal_bind=1
    fi
    ATTACKS="close-after-ping many-addresses big-messages map-flood-read map-flood-noread ping-flood-noread"
    ATTACKS+=" grace-reconnect link-only record-flood rename-noread rotate-places$THIN_ROWS"
    LOBBY_ATTACKS="newcomer-stream churn-fake-ask churn-ping churn-watcher ipv6-crowd no-slot-join"
    ;;
  online | hostile-host)
    # Online as root: the games, the relay and the hostile peer in a namespace of their own, whose
    # loopback may then carry the host's uplink through a filter (the relay-askers rows) and nothing
    # else on the machine's.
    UPLINK_WHY="the host's uplink is limited only in a network namespace of the run's own (root)"
    if [ "$MODE" = online ] && [ "$(id -u)" -eq 0 ] && ip netns add "${ATTACK_NETNS:-tern-attack-$$}" 2>/dev/null; then
      NETNS=${ATTACK_NETNS:-tern-attack-$$}
      ip -n "$NETNS" link set lo up
      IN_NETNS=(ip netns exec "$NETNS")
      UPLINK_WHY=""
    fi
    start_relay "$RELAY" "" "$NETNS"
    ATTACKS="open-close close-after-ping idle-members big-messages map-flood-read map-flood-noread"
    ATTACKS+=" ping-flood-noread grace-reconnect relay-crowd relay-backlog relay-spread relay-thin-5mbit"
    ATTACKS+=" relay-thin-10mbit relay-askers relay-askers-4 relay-askers-4-5mbit relay-small-crowd"
    ATTACKS+=" record-flood rotate-places relay-rooms"
    LOBBY_ATTACKS=""
    ;;
  *)
    echo "usage: attack-host.sh lan|online|hostile-host GAME [RELAY]"
    exit 2
    ;;
esac

# The load: busy loops of their own, each ended by its pid.
for _ in $(seq 1 "$ATTACK_LOAD"); do
  "${PIN[@]}" bash -c 'while :; do :; done' &
  BURNERS+=($!)
done

# The host's link limited as a Wi-Fi host's is (LAN only: every connection of the match goes through
# the namespace's loopback interface), for one row.
limit_link() {
  "${IN_NETNS[@]}" tc qdisc replace dev lo root tbf rate "${1:-$ATTACK_LINK_RATE}" burst 256kb latency 200ms
}
# The host's uplink alone limited so, as a home host's is (the thin-uplink rows): its server's packets
# to every client but its own, which is on the host's machine, through a token bucket of two packets
# of a home link's 1500 bytes (the namespace's loopback takes that size for the row) and 64 KB of
# buffer, 8 s of 64 kbit. What the clients send goes as before.
limit_uplink() {
  local own
  own=$("${IN_NETNS[@]}" ss -tnpH state established "( dport = :$PORT )" |
    awk -v pid="pid=$HOST_PID," 'index($0, pid) { n = split($3, a, ":"); print a[n]; exit }')
  [ -n "$own" ] || fail "the host's own connection to its port $PORT is not to be found"
  # Two classes of a root that passes everything (htb, which this kernel has where prio may be
  # missing): the uplink's, whose filter is link-only's, and the rest's.
  local tc=("${IN_NETNS[@]}" tc)
  "${tc[@]}" qdisc replace dev lo root handle 1: htb default 20 r2q 100000
  "${tc[@]}" class add dev lo parent 1: classid 1:10 htb rate 10gbit
  "${tc[@]}" class add dev lo parent 1: classid 1:20 htb rate 10gbit
  "${IN_NETNS[@]}" ip link set lo mtu 1500
  "${tc[@]}" qdisc add dev lo parent 1:10 handle 10: tbf rate "$1" burst 3000 limit 64kb
  "${tc[@]}" filter add dev lo parent 1: protocol ip prio 1 u32 \
    match ip sport "$PORT" 0xffff match ip dport "$own" 0xffff flowid 1:20
  "${tc[@]}" filter add dev lo parent 1: protocol ip prio 2 u32 match ip sport "$PORT" 0xffff flowid 1:10
}
# Online: the host's uplink limited to RATE ($1), as a home host's is: what its relay link and its own
# client's send to the relay's port (every connection of the host's process to it), through a token
# bucket of 20 ms of the rate (at least two packets of a home link's 1500 bytes, which the namespace's
# loopback takes for the row) and half a second of queue, a modem's. What the relay sends the host,
# and every other connection, goes as before.
limit_relay_uplink() {
  local relay_port=${RELAY_ADDRESS##*:} ports port burst
  ports=$("${IN_NETNS[@]}" ss -tnpH state established "( dport = :$relay_port )" |
    awk -v pid="pid=$HOST_PID," 'index($0, pid) { n = split($3, a, ":"); print a[n] }')
  [ -n "$ports" ] || fail "the host's connections to the relay's port $relay_port are not to be found"
  burst=$(python3 -c 'import re, sys
m = re.fullmatch(r"(\d+)([km]?)bit", sys.argv[1])
print(max(3000, int(m[1]) * {"": 1, "k": 1000, "m": 1000000}[m[2]] // 8 // 50))' "$1")
  local tc=("${IN_NETNS[@]}" tc)
  "${tc[@]}" qdisc replace dev lo root handle 1: htb default 20 r2q 100000
  "${tc[@]}" class add dev lo parent 1: classid 1:10 htb rate 10gbit
  "${tc[@]}" class add dev lo parent 1: classid 1:20 htb rate 10gbit
  "${IN_NETNS[@]}" ip link set lo mtu 1500
  "${tc[@]}" qdisc add dev lo parent 1:10 handle 10: tbf rate "$1" burst "$burst" latency 500ms
  for port in $ports; do
    "${tc[@]}" filter add dev lo parent 1: protocol ip prio 1 u32 \
      match ip sport "$port" 0xffff match ip dport "$relay_port" 0xffff flowid 1:10
  done
  step "the host's uplink limited to $1: its connections from ports ${ports//$'\n'/ } to the relay's $relay_port"
}
unlimit_link() {
  [ -z "$NETNS" ] || "${IN_NETNS[@]}" tc qdisc del dev lo root 2>/dev/null || true
  [ -z "$NETNS" ] || "${IN_NETNS[@]}" ip link set lo mtu 65536 2>/dev/null || true
}
play_on_exit unlimit_link

source "$TOOLS/attack/hostile-host-rows.sh"
if [ "$MODE" = hostile-host ]; then
  hostile_host_rows
  exit 0
fi

start_display HOST_DISPLAY
start_display CLIENT_DISPLAY
GAMES_STARTED=0

# The host and the honest game from their start screens to the host's lobby (TARGET is where the
# hostile peer finds it); the honest game at its list of hosts. Fresh games keep the old ones' logs
# as host-N.log and client-N.log.
start_games() {
  local pair name display frames
  GAMES_STARTED=$((GAMES_STARTED + 1))
  for pair in "host $HOST_DISPLAY" "client $CLIENT_DISPLAY"; do
    read -r name display <<<"$pair"
    stop_game "$name"
    [ "$GAMES_STARTED" = 1 ] || mv "$PLAY_WORK/$name.log" "$PLAY_WORK/$name-$((GAMES_STARTED - 1)).log"
    mkdir -p "$PLAY_WORK/$name-data"
    frames=""
    [ "$name" = client ] || frames=1
    XDG_DATA_HOME="$PLAY_WORK/$name-data" XDG_CONFIG_HOME="$PLAY_WORK/$name-data/config" DBUS_SYSTEM_BUS_ADDRESS=$BUS \
      GRUBBLETON_FRAME_LOG_SECONDS=$frames start_game "$name" "$display" env DISPLAY="$display" "${IN_NETNS[@]}" "${PIN[@]}" "$GAME"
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
  # A screen takes clicks once it has slid in: the one before it has gone by then.
  wait_for "MoreGamesPreviewLayer - destructor"
  click 584 417 # START NEW MATCH
  wait_for "TeamPreselectLayer - constructor"
  wait_for "ModeSelectLayer - destructor"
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
  HOST_LOG=${GAME_LOGS[host]}
  CLIENT_LOG=${GAME_LOGS[client]}
  HOST_PID=${GAME_PIDS[host]}
}

# The honest game picks the host from its list and connects.
client_connects() {
  use_game client
  for _ in $(seq 1 600); do
    grep -qE "onNativeClientReceiveHostList size [1-9]" "$LOG" && break
    sleep 0.1
  done
  sleep 1.5 # the list's row slides in
  # The list's first row: below the panel in newer layouts, on it in older ones; a game whose
  # connection failed is back at the list, and tries again (three times at most).
  local row
  for _ in 1 2 3; do
    for row in 223 483; do
      click 870 "$row"
      for _ in $(seq 1 50); do
        logged "Connect2ServerCMD::onHostConnectionEstablished()" && break 3
        sleep 0.1
      done
    done
  done
  wait_for "Connect2ServerCMD::onHostConnectionEstablished()"
  wait_for "TeamSelectLayer - constructor"
  wait_for "ModeSelectLayer - destructor"
  CLIENT_PAD=$(grep -o "GamepadModel::connectGamepad touch[0-9]*" "$LOG" | head -n 1)
  CLIENT_PAD=${CLIENT_PAD##* }
}

# The honest game's press on the first slot of team 1 seats it.
client_takes_seat() {
  use_game client
  click 1110 537 # the first slot of team 1
  wait_for "-> slot 5"
}

# The seated players of the thin-uplink rows (hostile-peer.py seated-players), from the lobby on; a
# former one ends first. Their lines go to peer-seated-players.log.
SEATED_PID=""
end_seated() {
  [ -n "$SEATED_PID" ] || return 0
  kill "$SEATED_PID" 2>/dev/null || true
  wait "$SEATED_PID" 2>/dev/null || true
  SEATED_PID=""
}
play_on_exit end_seated
start_seated() {
  end_seated
  # shellcheck disable=SC2086
  "${IN_NETNS[@]}" python3 "$TOOLS/attack/hostile-peer.py" seated-players 100000 $TARGET \
    >>"$PLAY_WORK/peer-seated-players.log" 2>&1 &
  SEATED_PID=$!
  local before
  before=$(grep -c "seated-players: [0-9] seated" "$PLAY_WORK/peer-seated-players.log" || true)
  for _ in $(seq 1 200); do
    [ "$(grep -c "seated-players: [0-9] seated" "$PLAY_WORK/peer-seated-players.log" || true)" -gt "$before" ] && break
    sleep 0.1
  done
  grep "seated-players: [0-9] seated" "$PLAY_WORK/peer-seated-players.log" | tail -n 1 | grep -q ": 3 seated" ||
    fail "the seated players found no seats"
}

# The renamer of the row rename-noread (hostile-peer.py renamer), seated from the lobby on while its
# row is still to come; its lines go to peer-renamer.log.
RENAMER_PID=""
RENAME_ROW=""
if [ "$MODE" = lan ] && { [ -z "${ATTACK_ONLY:-}" ] || [[ " $ATTACK_ONLY " == *" rename-noread "* ]]; }; then
  RENAME_ROW=1
fi
end_renamer() {
  [ -n "$RENAMER_PID" ] || return 0
  kill "$RENAMER_PID" 2>/dev/null || true
  wait "$RENAMER_PID" 2>/dev/null || true
  RENAMER_PID=""
}
play_on_exit end_renamer
start_renamer() {
  end_renamer
  local before
  before=$(grep -c "renamer: seated" "$PLAY_WORK/peer-renamer.log" 2>/dev/null || true)
  # shellcheck disable=SC2086
  "${IN_NETNS[@]}" python3 "$TOOLS/attack/hostile-peer.py" renamer 100000 $TARGET >>"$PLAY_WORK/peer-renamer.log" 2>&1 &
  RENAMER_PID=$!
  for _ in $(seq 1 100); do
    [ "$(grep -c "renamer: seated" "$PLAY_WORK/peer-renamer.log" 2>/dev/null || true)" -gt "${before:-0}" ] && break
    sleep 0.1
  done
  [ "$(grep -c "renamer: seated" "$PLAY_WORK/peer-renamer.log" 2>/dev/null || true)" -gt "${before:-0}" ] ||
    fail "the renamer found no seat"
}

# The host adds a computer player to each team (team 0's is there when no-slot-join left it; then,
# for the thin-uplink rows, the seated players join, and the renamer while its row is to come) and
# starts the match.
start_match() {
  use_game host
  local team name
  for team in 0 1; do
    [ "$team" != 0 ] || [ ! -e "$PLAY_WORK/lobby-npc" ] || continue
    click $((400 + 800 * team)) 158 # ADD COM
    wait_for "computer player added to team $team" 30
  done
  [ -z "$THIN_ROWS" ] || start_seated
  [ -z "$RENAME_ROW" ] || start_renamer
  click 800 158 # START
  for name in host client; do
    use_game "$name"
    wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 120
  done
}

start_games
# The honest game joins a full match: connections of one seat each, each of its own machine, hold
# every free seat while it connects. Its screen is to say so within 2 s; once they leave, its press on
# a free slot seats it.
fill_from=$(($(wc -l <"$HOST_LOG") + 1))
# shellcheck disable=SC2086
"${IN_NETNS[@]}" python3 "$TOOLS/attack/hostile-peer.py" fill-seats 25 $TARGET >"$PLAY_WORK/peer-fill-seats.log" 2>&1 &
FILL_PID=$!
for _ in $(seq 1 300); do
  grep -q "seats taken" "$PLAY_WORK/peer-fill-seats.log" && break
  sleep 0.1
done
STREAM_PID=""
end_stream() {
  [ -n "$STREAM_PID" ] || return 0
  kill "$STREAM_PID" 2>/dev/null || true
  wait "$STREAM_PID" 2>/dev/null || true
  STREAM_PID=""
}
play_on_exit end_stream
# The crowd the honest game joins under: ATTACK_JOIN_STREAM=1 is places-stream, or crowd-fake-ask or
# crowd-ping.
STREAM_ATTACK=${ATTACK_JOIN_STREAM:-0}
[ "$STREAM_ATTACK" != 1 ] || STREAM_ATTACK=places-stream
if [ "$MODE" = lan ] && [ "$STREAM_ATTACK" != 0 ]; then
  # The places held from the games' own /24 and its newcomers streaming in while the honest game joins.
  # shellcheck disable=SC2086
  "${IN_NETNS[@]}" python3 "$TOOLS/attack/hostile-peer.py" "$STREAM_ATTACK" 120 $TARGET >"$PLAY_WORK/peer-$STREAM_ATTACK.log" 2>&1 &
  STREAM_PID=$!
  for _ in $(seq 1 300); do
    grep -q "under way" "$PLAY_WORK/peer-$STREAM_ATTACK.log" && break
    sleep 0.1
  done
fi
client_connects
# From the client's connecting to the host's answer that its join found no slot, by the two logs'
# times (one clock).
FULL_JOIN=$(python3 - "$LOG" "$HOST_LOG" "$fill_from" "$CLIENT_PAD" <<'EOF'
import re, sys, time
client_log, host_log, host_from, pad = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
def ms(line):
    m = re.match(r"(\d\d):(\d\d):(\d\d):(\d\d\d) \| ", line)
    return ((int(m[1]) * 60 + int(m[2])) * 60 + int(m[3])) * 1000 + int(m[4]) if m else None
def first(path, start, regex):
    with open(path, errors="replace") as f:
        for line in f.read().splitlines()[start - 1:]:
            if re.search(regex, line) and ms(line) is not None:
                return ms(line)
connected = first(client_log, 1, r"Connect2ServerCMD::onHostConnectionEstablished\(\)")
told = None
for _ in range(50):
    told = first(host_log, host_from, r'join of gamepad "%s" from client \S+ found no slot' % re.escape(pad))
    if told is not None or connected is None:
        break
    time.sleep(0.1)
print("full/%.1f" % ((told - connected) / 1000) if told is not None and connected is not None else "none/-")
EOF
)
shot client-match-full
step "the honest game's join: $FULL_JOIN, $(sed -n 's/.*fill-seats: \(.*\)/\1/p' "$PLAY_WORK/peer-fill-seats.log")"
wait "$FILL_PID" || true
sleep 1
pressed=$(date +%s.%N)
client_takes_seat
seated_after=$(seconds_since "$pressed")
shot client-seated
STREAM_NOTE=""
if [ -n "$STREAM_PID" ]; then
  end_stream
  STREAM_NOTE="; under $STREAM_ATTACK ($(sed -n "s/^hostile-peer: $STREAM_ATTACK: \(.*\)\$/\1/p" \
    "$PLAY_WORK/peer-$STREAM_ATTACK.log" | tail -n 1)), connected at try $(grep -c "Connect2ServerCMD::initAndRun" \
    "$CLIENT_LOG"), watching the full match with its connection \
$(tail -n "+$(grep -n "Connect2ServerCMD::onHostConnectionEstablished()" "$CLIENT_LOG" | tail -n 1 | cut -d: -f1)" "$CLIENT_LOG" |
    grep -qE "onNativeClientReceiveErrorFromHost|onNativeClientReceiveCloseEventFromHost|ConnectionLostLayer - constructor" &&
    echo lost || echo kept), seated ${seated_after} s after its press"
fi
# MATCH IS FULL, light letters on the grass above the field's top line: counted in both dumps.
full_label() {
  "$PLAY_TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" --png "$PLAY_WORK/$1-label.png"
  python3 - "$PLAY_WORK/$1-label.png" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
at, idat, width = 8, b"", 0
while at < len(data):
    size, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IHDR":
        width = struct.unpack(">I", data[at + 8:at + 12])[0]
    elif kind == b"IDAT":
        idat += data[at + 8:at + 8 + size]
    at += 12 + size
raw, stride = zlib.decompress(idat), 1 + width * 3
rows = [raw[y * stride + 1:(y + 1) * stride] for y in range(185, 220)]
print(sum(1 for row in rows for x in range(660, 940) if min(row[3 * x:3 * x + 3]) > 220))
EOF
}
FULL_JOIN+=" (MATCH IS FULL: $(full_label client-match-full) light pixels where the seated screen has $(full_label client-seated))"
FULL_JOIN+=$STREAM_NOTE

rss_mb() { awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$HOST_PID/status"; }
FIRST_RSS=""
ROWS=()
HOST_STOPPED=""
SILENT_PEER=""
resume_host() { [ -z "$HOST_STOPPED" ] || kill -CONT "$HOST_PID" 2>/dev/null || true; }
end_silent_peer() {
  [ -n "$SILENT_PEER" ] || return 0
  kill -CONT "$SILENT_PEER" 2>/dev/null || true
  kill "$SILENT_PEER" 2>/dev/null || true
  wait "$SILENT_PEER" 2>/dev/null || true
}
play_on_exit resume_host
play_on_exit end_silent_peer
PROBES="-" WAIT="-" SEATS="-" NOTICE="-" JOIN="-" READERS="-"

# Polls FILE ($5) from line $2 on for the extended regular expression $3 for at most $4 seconds;
# prints the seconds since the time $1 (`date +%s.%N`) when it appears, or ">$4".
notice_within() {
  local from=$1 line=$2 regex=$3 limit=$4 file=$5 end=$((SECONDS + $4))
  while [ "$SECONDS" -lt "$end" ]; do
    if tail -n "+$line" "$file" | grep -qE -- "$regex"; then
      seconds_since "$from"
      return
    fi
    sleep 0.2
  done
  echo ">$limit"
}

# A stand-in client (the hostile peer's silent-client, pinging as a client does) is stopped: how long
# until the host's end of it closes. A stand-in, so that the honest client is still there for the
# host's silence after it. Reads host_from of attack().
silence_client() {
  # shellcheck disable=SC2086
  "${IN_NETNS[@]}" python3 "$TOOLS/attack/hostile-peer.py" silent-client "$ATTACK_SECONDS" $TARGET \
    >"$PLAY_WORK/peer-silence-client.log" 2>&1 &
  local peer=$! client="" stopped
  SILENT_PEER=$peer
  for _ in $(seq 1 100); do
    client=$(tail -n "+$host_from" "$HOST_LOG" |
      sed -n 's/.*the last "silent-client-hello" from client \([^ ,;:]*\).*/\1/p' |
      head -n 1)
    [ -z "$client" ] || break
    sleep 0.1
  done
  if [ -n "$client" ]; then
    sleep 2
    stopped=$(date +%s.%N)
    kill -STOP "$peer"
    NOTICE=$(notice_within "$stopped" "$host_from" "onNativeServerUserClosed client=$client\$" 30 "$HOST_LOG")
    kill -CONT "$peer"
  else
    NOTICE="no-peer"
  fi
  end_silent_peer
  SILENT_PEER=""
}

# The host stops for 30 s: how long until the honest client's log shows the connection lost. Reads
# client_from of attack().
silence_host() {
  local stopped
  stopped=$(date +%s.%N)
  HOST_STOPPED=1
  kill -STOP "$HOST_PID"
  NOTICE=$(notice_within "$stopped" "$client_from" \
    "ConnectionLostLayer - constructor|onNativeClientReceiveCloseEventFromHost|onNativeClientReceiveErrorFromHost" \
    30 "$CLIENT_LOG")
  while [ "$(seconds_since "$stopped" | cut -d. -f1)" -lt 30 ]; do sleep 0.5; done
  kill -CONT "$HOST_PID"
  HOST_STOPPED=""
  sleep 3 # the host catches up
}

# The seat hog's seats of its 8 gamepads, and whether the newcomer's join after it was seated.
hog_seats() {
  tail -n "+$1" "$HOST_LOG" | python3 -c '
import re, sys
last = {}
for line in sys.stdin:
    m = re.search(r"join of gamepad \"(hog-\d|newcomer)\" from client \S+ (seated in slot|found no slot)", line)
    if m:
        last[m[1]] = m[2]
seats = sum(1 for pad, how in last.items() if pad != "newcomer" and how == "seated in slot")
print("%d/8%s" % (seats, {"seated in slot": "+in", "found no slot": "+out"}.get(last.get("newcomer"), "+?")))'
}

# What a thin-uplink row did to the players, from the seated players' lines since $1, the host's log
# since $2 and the honest game's since $3: the longest round trip, the let-gos, the kernel's ends, how
# the seated players ended, and the honest game's lag notice and connection-lost reason.
thin_uplink_result() {
  python3 - "$PLAY_WORK/peer-seated-players.log" "$1" "$HOST_LOG" "$2" "$CLIENT_LOG" "$3" <<'EOF'
import re, sys
seated_log, seated_from, host_log, host_from, client_log, client_from = sys.argv[1:]
def lines(path, start):
    with open(path, errors="replace") as f:
        return f.read().splitlines()[int(start) - 1:]
seated, host, client = lines(seated_log, seated_from), lines(host_log, host_from), lines(client_log, client_from)
rtts = [float(r) for l in seated for m in [re.match(r"seated: \d+ s: rtt (.*)", l)] if m for r in m[1].split()]
ends = [m[1] for l in seated for m in [re.search(r"(seated-\d ended: .*)", l)] if m]
letgo = sum(1 for l in host if re.search(r"which holds a seat, lags .* let go", l))
kernel = sum(1 for l in host if "did fail with error: Connection timed out" in l)
notice = "yes" if any("LagNoticeLayer shows" in l for l in client) else "no"
lost = [m[1] for l in client for m in [re.search(r"onNativeClientReceive(?:Close|Error)\w*: (.*)", l)] if m]
shown = [m[1] for l in client for m in [re.search(r"ConnectionLostLayer shows: (.*)", l)] if m]
print("rtt<=%.1fs letgo:%d kernel:%d seated:%s notice:%s%s%s" % (max(rtts or [0]), letgo, kernel,
      ";".join(e.replace(" ended: ", "=") for e in ends) or "kept", notice, " lost:" + lost[0][:40] if lost else "",
      " screen:" + shown[0].replace(" ", "-") if shown else ""))
EOF
}

# Why the host closed members of its relay room since its log's line $1, by its lines about them (a
# gate may thin those out: the joins and leaves it held back are "held"): "answers" (its machine's
# answers waiting for the link passed their bound), "link" (sent more than its share of the room's
# link: the backlog rule, or the room's rate), "share" (past its own share), and whether the room
# ended for its link's lag.
relay_closings() {
  tail -n "+$1" "$HOST_LOG" | python3 -c '
import re, sys
why = {"answers": 0, "link": 0, "share": 0, "held": 0}
ended = False
for line in sys.stdin:
    m = re.search(r"ProxyServer: \S+(?:, which holds a seat,)? left, (.*) \((\d+) more joins or leaves", line)
    if m:
        why["held"] += int(m[2])
        if m[1].startswith("holds no seat and its machine"):
            why["answers"] += 1
        elif m[1].startswith("sent more than its share of the room"):
            why["link"] += 1
        elif m[1].startswith("sent more than its share"):
            why["share"] += 1
    m = re.search(r"ProxyServer: \S+ joined \((\d+) more joins or leaves", line)
    why["held"] += int(m[1]) if m else 0
    ended = ended or bool(re.search(r"the link to the relay lags \d+ s behind what the host sends.*; ended", line))
print("why:" + ",".join("%s=%d" % kv for kv in why.items()) + (" room:ENDED" if ended else " room:on"))'
}

print_table() {
  TABLE_PRINTED=1
  echo
  echo "$PLAY_NAME: ${ATTACK_SECONDS} s each, against $GAME; load average $(cut -d' ' -f1-3 /proc/loadavg)${ATTACK_CPUS:+; the games and $ATTACK_LOAD busy loops on cores $ATTACK_CPUS}"
  echo "goals: every move applied within 1 s, frames under 100 ms, rss +MB under 50, log a few KB/s at most,"
  echo "       a newcomer in within 2 s (wait s), silence noticed within about 10 s (notice s)"
  echo "control: the row \"none\" of the same games and phase (moves, worst ms, frame ms), what the load alone costs"
  printf '%-17s %9s %9s %6s %6s %9s %6s %5s %9s %9s %7s %6s %8s %11s %5s %8s %11s  %s\n' attack moves "worst ms" resent \
    hidden "frame ms" "rss MB" "+MB" "log KB/s" "game's" probes "wait s" seats "join s" lost "notice s" readers control
  printf '%s\n' "${ROWS[@]}"
  echo "the honest game joining a full match (seats held by others, one a machine): ${FULL_JOIN:-none/-}"
  [ -z "${RUN_ENDED:-}" ] || echo "the run ended early: $RUN_ENDED"
}
TABLE_PRINTED=""
RUN_ENDED=""
# A step outside the rows that fails (fresh games that do not start) still leaves the table.
table_at_exit() {
  [ -n "$TABLE_PRINTED" ] || [ "${#ROWS[@]}" = 0 ] || { RUN_ENDED=${RUN_ENDED:-"a step between rows failed"}; print_table; }
}
play_on_exit table_at_exit

# What a failed row leaves behind in its subshell: its hostile peer, a stopped game or peer, a held key,
# the host's limited link.
row_cleanup() {
  local held
  [ -z "$ROW_PEER" ] || { kill "$ROW_PEER" 2>/dev/null || true; wait "$ROW_PEER" 2>/dev/null || true; }
  resume_host
  end_silent_peer
  for held in "${HELD_KEYS[@]}"; do
    DISPLAY=${held% *} xdotool keyup "${held##* }" 2>/dev/null || true
  done
  if [ -n "$ROW_LIMITED" ]; then
    if [ "$ROW_LIMITED" = relay ]; then kill -USR2 "$RELAY_PID" 2>/dev/null || true; else unlimit_link; fi
  fi
}

# Why the games cannot go on after a row that began at the host's log line $1 and the client's $2
# (nothing when they can).
games_gone() {
  if ! kill -0 "$HOST_PID" 2>/dev/null; then
    echo "the host ended"
  elif ! kill -0 "${GAME_PIDS[client]:-0}" 2>/dev/null; then
    echo "the honest game ended"
  elif [ "$MODE" = online ] && tail -n "+$1" "$HOST_LOG" | grep -q "^ProxyServer disconnected"; then
    echo "the relay dropped the host"
  elif tail -n "+$2" "$CLIENT_LOG" |
    grep -qE "onNativeClientReceiveErrorFromHost|onNativeClientReceiveCloseEventFromHost|ConnectionLostLayer - constructor"; then
    echo "the honest game lost its connection"
  fi
}

# Fresh games in place of ones that cannot go on, to the phase the rows are in (the lobby, the honest
# game seated; or the match), and the phase's row "none" again as their control.
fresh_games() {
  step "fresh games: $FRESH_WHY"
  RUN_ENDED="fresh games after \"$FRESH_WHY\" did not get to the $PHASE"
  FRESH_WHY=""
  rm -f "$PLAY_WORK/lobby-npc"
  start_games
  client_connects
  client_takes_seat
  if [ "$PHASE" = match ]; then
    start_match
    attack none 1
  else
    attack none 0
  fi
  RUN_ENDED=""
}

PHASE=lobby
FRESH_WHY=""
CONTROL="-"

# One attack ($1, or "none") for ATTACK_SECONDS while the honest player presses arrows ($2: 1) or
# not, then its row of the table. A row that fails says so, and the table goes on with the next;
# when the games cannot go on, the next row starts with fresh ones.
attack() {
  local name=$1 press=$2 host_from client_from gone row
  [ "$name" = none ] || [ -z "${ATTACK_ONLY:-}" ] || [[ " $ATTACK_ONLY " == *" $name "* ]] || return 0
  # What the match sends grows and shrinks with its phase: each thin-uplink row plays from a match's
  # start, its row "none" first.
  [[ "$name" != thin-uplink-* ]] || [ -n "$FRESH_WHY" ] || FRESH_WHY="$name plays a match of its own"
  if [[ "$name" == relay-askers* ]] && [ -n "$UPLINK_WHY" ]; then
    ROWS+=("$(printf '%-17s skipped: %s' "$name" "$UPLINK_WHY")")
    echo "${ROWS[-1]}"
    return 0
  fi
  [ -z "$FRESH_WHY" ] || fresh_games
  host_from=$(($(wc -l <"$HOST_LOG") + 1))
  client_from=$(($(wc -l <"$CLIENT_LOG") + 1))
  [ "$name" != none ] || FIRST_RSS=$(rss_mb || true)
  rm -f "$PLAY_WORK/row" "$PLAY_WORK/row-control" "$PLAY_WORK/row-seated-ended"
  ROW_PEER="" ROW_LIMITED=""
  play_apart row_cleanup attack_row "$name" "$press" "$host_from" "$client_from"
  if [ "$name" = rename-noread ]; then
    # Its renamer served this row alone.
    end_renamer
    RENAME_ROW=""
  fi
  row=""
  [ ! -s "$PLAY_WORK/row" ] || row=$(cat "$PLAY_WORK/row")
  [ -z "$PLAY_APART_FAILED" ] || row=$(printf '%-17s FAILED: %s' "$name" "$PLAY_APART_FAILED")
  [ "$name" != none ] || [ ! -s "$PLAY_WORK/row-control" ] || CONTROL=$(cat "$PLAY_WORK/row-control")
  gone=$(games_gone "$host_from" "$client_from")
  # A thin-uplink row's next needs all its seated players, who join only in the lobby.
  [ -n "$gone" ] || [ ! -s "$PLAY_WORK/row-seated-ended" ] || gone="a seated player's connection ended"
  # The silences come last and may end the match: nothing after them needs fresh games.
  if [ -n "$gone" ] && [ "$name" != silence-client ] && [ "$name" != silence-host ]; then
    FRESH_WHY=$gone
    row+=" [$gone: fresh games for the next row]"
  fi
  ROWS+=("$row")
  echo "${ROWS[-1]}"
}

attack_row() {
  local name=$1 press=$2 host_from=$3 client_from=$4 end arrow seconds_of_row=$ATTACK_SECONDS seated_from=1
  PROBES="-" WAIT="-" SEATS="-" NOTICE="-" JOIN="-" READERS="-"
  step "$name"
  if [ "$MODE" = lan ] && { [ "$name" = link-only ] || [ "$name" = record-flood ]; }; then
    ROW_LIMITED=lan
    limit_link
  fi
  if [[ "$name" == thin-uplink-* ]]; then
    [ "$MODE" = lan ] || fail "$name limits a LAN host's link"
    seconds_of_row=$ATTACK_THIN_SECONDS
    seated_from=$(($(wc -l <"$PLAY_WORK/peer-seated-players.log") + 1))
    ROW_LIMITED=lan
    limit_uplink "${name#thin-uplink-}"
  fi
  case "$name" in
    relay-askers | relay-askers-4 | relay-askers-4-5mbit)
      ROW_LIMITED=lan
      case "$name" in
        relay-askers) limit_relay_uplink 1mbit ;;
        relay-askers-4) limit_relay_uplink 10mbit ;;
        *) limit_relay_uplink 5mbit ;;
      esac
      ;;
    relay-backlog | relay-spread | relay-thin-5mbit | relay-thin-10mbit | relay-small-crowd)
      ROW_LIMITED=relay
      case "$name" in
        relay-thin-5mbit | relay-small-crowd) echo 625000 ;;
        relay-thin-10mbit) echo 1250000 ;;
        *) echo 2500000 ;;
      esac >"$RELAY_RATE_FILE"
      kill -USR1 "$RELAY_PID"
      ;;
  esac
  if [ "$name" = no-slot-join ]; then
    # A computer player in team 0 for the join to leave alone; kept for the match when it is still there.
    use_game host
    log_mark
    click 400 158 # ADD COM
    wait_for "computer player added to team 0" 30
  fi
  local started=$SECONDS
  case "$name" in
    none | link-only | thin-uplink-*) ;;
    silence-client) silence_client ;;
    silence-host) silence_host ;;
    *)
      # shellcheck disable=SC2086
      "${IN_NETNS[@]}" python3 "$TOOLS/attack/hostile-peer.py" "$name" "$ATTACK_SECONDS" $TARGET >"$PLAY_WORK/peer-$name.log" 2>&1 &
      ROW_PEER=$!
      ;;
  esac
  if [ "$name" = rename-noread ]; then
    # The watchers watch; then the seated renamer stops reading and renames its slot.
    [ -n "$RENAMER_PID" ] || fail "no renamer is seated"
    for _ in $(seq 1 100); do
      grep -q "watching" "$PLAY_WORK/peer-$name.log" && break
      sleep 0.1
    done
    kill -USR1 "$RENAMER_PID"
  fi
  end=$((started + seconds_of_row))
  use_game client
  local presses=0 arrows=(Up Left Down Right) snaps=() lost_shot=""
  # A thin uplink's notices and let-go screens, on both games, 25 and 60 s in; the askers' and the
  # small crowd's match, 10 s in.
  case "$name" in
    thin-uplink-*) snaps=(25 60) ;;
    relay-askers* | relay-small-crowd) snaps=(10) ;;
  esac
  while [ "$SECONDS" -lt "$end" ] && [ "$presses" -lt $((seconds_of_row / 3 + 1)) ]; do
    arrow=${arrows[$((presses % 4))]}
    presses=$((presses + 1))
    kill -0 "$HOST_PID" 2>/dev/null || fail "the host ended during $name"
    if [ "${#snaps[@]}" -gt 0 ] && [ "$SECONDS" -ge $((started + snaps[0])) ]; then
      use_game host
      snap "host-$name-${snaps[0]}s"
      use_game client
      snap "client-$name-${snaps[0]}s"
      snaps=("${snaps[@]:1}")
    fi
    # The honest game's connection-lost screen, once, with its reason.
    if [[ "$name" == thin-uplink-* ]] && [ -z "$lost_shot" ] &&
      tail -n "+$client_from" "$CLIENT_LOG" | grep -q "ConnectionLostLayer - constructor"; then
      lost_shot=1
      sleep 1 # it slides in
      snap "client-$name-lost"
    fi
    if [ "$press" = 1 ]; then
      key_down "$arrow"
      sleep 0.5
      key_up "$arrow"
    fi
    sleep 3
  done
  while [ "$SECONDS" -lt "$end" ]; do sleep 0.5; done
  if [ -n "$ROW_PEER" ]; then
    wait "$ROW_PEER" || true
    ROW_PEER=""
  fi
  sleep 1.5 # the last release reaches the host; one more frame-log line
  if [ -n "$ROW_LIMITED" ]; then
    # What the uplink carried and dropped, for the log.
    [[ "$name" != thin-uplink-* && "$name" != relay-askers* ]] ||
      step "the uplink: $("${IN_NETNS[@]}" tc -s qdisc show dev lo | grep -A1 "^qdisc tbf" | tr -s ' \n' ' ')"
    if [ "$ROW_LIMITED" = relay ]; then kill -USR2 "$RELAY_PID"; else unlimit_link; fi
    ROW_LIMITED=""
  fi
  kill -0 "$HOST_PID" 2>/dev/null || fail "the host ended during $name"
  local seconds=$((SECONDS - started)) rss result peer_log="$PLAY_WORK/peer-$name.log"
  rss=$(rss_mb)
  result=$(sed -n 's/^result: probes \([^ ]*\) wait \([^ ]*\)$/\1 \2/p' "$peer_log" 2>/dev/null || true)
  [ -z "$result" ] || read -r PROBES WAIT <<<"$result"
  result=$(sed -n 's/^result: seats \([^ ]*\) join \([^ ]*\) \([^ ]*\)$/\1 \2\/\3/p' "$peer_log" 2>/dev/null || true)
  [ -z "$result" ] || read -r SEATS JOIN <<<"$result"
  result=$(sed -n 's/^result: readers \([^ ]*\) closed \([^ ]*\)$/\1\/\2/p' "$peer_log" 2>/dev/null || true)
  [ -z "$result" ] || READERS=$result
  result=$(sed -n 's/^result: closed \([^ ]*\)$/closed-\1/p' "$peer_log" 2>/dev/null || true)
  [ -z "$result" ] || READERS=$result
  [ "$name" != seat-hog ] || SEATS=$(hog_seats "$host_from")
  [ "$name" != no-slot-join ] || [ "${SEATS%%/*}" = 0 ] || [ "$SEATS" = - ] || touch "$PLAY_WORK/lobby-npc"
  if [ "$name" = rename-noread ]; then
    # The renamer stops (if the host has not ended it) and says how its connection went.
    kill "$RENAMER_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do
      grep -q "^result: renamer" "$PLAY_WORK/peer-renamer.log" && break
      sleep 0.1
    done
    READERS="watchers-$READERS renamer:$(sed -n 's/^result: renamer \(.*\)$/\1/p' "$PLAY_WORK/peer-renamer.log" | tail -n 1)"
  fi
  case "$name" in
    relay-spread | relay-thin-* | relay-askers* | relay-small-crowd) READERS+=" $(relay_closings "$host_from")" ;;
  esac
  if [[ "$name" == thin-uplink-* ]]; then
    READERS=$(thin_uplink_result "$seated_from" "$host_from" "$client_from")
    tail -n "+$seated_from" "$PLAY_WORK/peer-seated-players.log" | grep " ended: " >"$PLAY_WORK/row-seated-ended" || true
  fi
  python3 - "$name" "$press" "$HOST_LOG" "$host_from" "$CLIENT_LOG" "$client_from" "$CLIENT_PAD" \
    "$seconds" "$rss" "${FIRST_RSS:-$rss}" "$PROBES" "$WAIT" "$SEATS" "$NOTICE" "$JOIN" "$READERS" "$CONTROL" \
    "$PLAY_WORK/row-control" >"$PLAY_WORK/row" <<'EOF'
import re, sys
name, press, host_log, host_from, client_log, client_from, pad, seconds, rss, first = sys.argv[1:11]
probes, wait, seats, notice, join, readers, control, control_file = sys.argv[11:]
def lines(path, start):
    with open(path, errors="replace") as f:
        return f.read().splitlines()[int(start) - 1:]
def ms(line):
    m = re.match(r"(\d\d):(\d\d):(\d\d):(\d\d\d) \| ", line)
    return ((int(m[1]) * 60 + int(m[2])) * 60 + int(m[3])) * 1000 + int(m[4])
host, client = lines(host_log, host_from), lines(client_log, client_from)
honest = [m[1] for l in lines(host_log, 1) for m in [re.search(
    r'join of gamepad "%s" from client (\S+) seated' % re.escape(pad), l)] if m]
hidden = sum(int(m[1]) for l in host for m in re.finditer(
    r"(\d+) more (?:log )?lines about %s left out" % re.escape(honest[-1]), l)) if honest else 0
sent = [(ms(l), m[1], m[2]) for l in client for m in [re.search(
    r"IngameLayer::changePlayerDirection %s angle (\d+) speed ([0-9.]+) at" % pad, l)] if m]
# The host's answer as the client applied it: no bound of the host's log can leave it out.
answered = [ms(l) for l in client if re.search(r"IngameLayer move of %s answered after" % re.escape(pad), l)]
resent = sum(1 for l in client if re.search(r"IngameLayer move of %s unanswered after" % re.escape(pad), l))
within, worst = 0, 0
for t, angle, speed in sent:
    later = [a for a in answered if a >= t]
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
# Players whose connections the host closed (the transport's lines about them pass every log gate),
# with the honest client when the game's line says it left (the attackers' own seated connections
# leave at each attack's end), by client; and the honest client's own loss of its connection.
closed = len({m[1] for l in host for m in [re.search(r"client (\S+), which holds a seat.*; (?:closed|let go)", l)] if m} |
             {m[1] for l in host for m in [re.search(r"client (\S+), which held \d+ seats?, left", l)]
              if m and honest and m[1] == honest[-1]})
lost = "%d%s" % (closed, "+h" if any(re.search(
    r"onNativeClientReceiveErrorFromHost|onNativeClientReceiveCloseEventFromHost|ConnectionLostLayer - constructor", l)
    for l in client) else "")
worst = worst if sent else "-"
# The row "none" is the control of the rows after it: what the load alone costs these games.
if name == "none":
    control = "=%s %s %s" % (moves, worst, mean)
    with open(control_file, "w") as f:
        f.write("%s %s %s" % (moves, worst, mean))
print("%-17s %9s %9s %6d %6d %9s %6s %+5d %9.1f %9.1f %7s %6s %8s %11s %5s %8s %11s  %s" % (name, moves,
      worst, resent, hidden, mean, rss, int(rss) - int(first), grown, game, probes, wait, seats, join,
      lost, notice, readers, control))
EOF
}

# In the lobby: the join flood and the seat hog against the seats.
attack none 0
attack join-flood 0
attack seat-hog 0
attack machine-seats 0
[ "$MODE" != online ] || attack host-address-seats 0
attack couch-thief 0
# The places a LAN host gives to newcomers, from the honest joiner's own /24.
for name in $LOBBY_ATTACKS; do attack "$name" 0; done
[ -n "$FRESH_WHY" ] || grep -q -- "-> slot 5" "$CLIENT_LOG" || FRESH_WHY="the honest game lost its seat"
PHASE=match
if [ -n "$FRESH_WHY" ]; then
  fresh_games
else
  RUN_ENDED="the match did not start"
  start_match
  RUN_ENDED=""
  attack none 1
fi
for name in $ATTACKS; do attack "$name" 1; done
[ -z "$FRESH_WHY" ] || fresh_games
use_game client
shot client-after-attacks
use_game host
shot host-after-attacks
# Last: a silence may end the match.
attack silence-client 0
attack silence-host 0

print_table
