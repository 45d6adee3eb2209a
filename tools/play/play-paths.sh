#!/usr/bin/env bash
# Matches played over the paths of two homes (tools/play/shaped-paths.sh): a real host and a real
# client, each in a network namespace of its own and on an X display of its own, meet over the LAN
# (each game with an avahi-daemon of its own) or through the relay harness, which listens in the
# third namespace. Row by row the paths change while the client's player presses an arrow every
# 3.5 s, and each row prints a line of the table:
#   path       lan or relay
#   rtt ms     the round trip the client's link adds, with its jitter each way (r: packets reordered)
#   loss %     the packets lost on the client's link, each way
#   uplink     the rate of the client's uplink, or -
#   outage     whose link was dark, and for how long
#   moves      the presses and releases the client sent, and how many of them the host answered
#              within 1 s (its move applied on the client, by the client's log)
#   worst ms   the longest time from a press to its answer
#   back s     from the outage's end to the first move answered after it
#   rto        the retransmission wait of the socket that sent into the dark link as the link came
#              back (the host's to the client, or the relay's to the dark side), and its backoff
#   dropped    no, or where the match ended and why: the client's and the host's lines about the
#              lost connection, and whether the client's screen showed SERVER CONNECTION LOST
#   tables     whether both games showed the same result table at the match's end, for every row
#              of that match (- for a match that ended early)
#   closed     with members=: how many of them the host closed of those that got in, and why by its
#              log's lines about them: "link" (sent more than its share of the room's link: the
#              backlog rule), "share" (past its own), "answers", "silent", "lagged", "place"
# A row's settings start from a round trip of 40 ms (5 ms of jitter), nothing lost, no outage, the
# host's link as built:
#   rtt=MS[/JITTER]  the round trip and the jitter each way   reorder    packets may pass each other
#   loss=PERCENT     each way on the client's link             uplink=RATE  the client's uplink (tc)
#   dark=SIDE:SECONDS[xTIMES[/APART]]  the link of SIDE (client or host) is dark for that long (a
#                    decimal), 3.5 s into the row, and TIMES times in all, each APART seconds (12 by
#                    default) after the one before
#   hostrtt=MS       the round trip the host's link to the relay adds (its wirefilter, half each way)
#   downlink=RATE    the host's link carries at most RATE to it (tc tbf, half a second of queue)
#   members=NxRk     relay only: N more members of the room, of N addresses and no seat, each sending
#                    R KB a second in 60 frames a second no game knows, from the relay's namespace
#                    (tools/attack/hostile-peer.py relay-members-NxRk) for the whole row
#   seconds=N        the row lasts N seconds (an outage's row lasts from 3.5 s before it to 8 s after
#                    its last, any other 14 s)
#   tools/play/play-paths.sh GAME RELAY            the whole table: on the LAN and through the relay, the
#                                             round trips, losses, reordering and thin uplink in one
#                                             match, the outages of 3, 5, 6 and 7 s of each side's link
#                                             in a second, and each side's link dark for 10 s in two more
#   tools/play/play-paths.sh GAME RELAY short      the suite's: the client's link dark for 6 s at a round
#                                             trip of 120 ms, on the LAN and through the relay
#   tools/play/play-paths.sh GAME RELAY lan|relay ROW...   one match of these rows (each one argument)
# A row that drops the match ends its match; the next match starts with fresh games. The script
# fails when a row of the short form or an outage under 10 s drops the match, when a longer one does
# not, or when the tables differ. Without root, namespaces, nftables or vde2 it exits 77: skipped,
# with the reason. PLAY_SHOTS=FOLDER keeps the logs, window dumps (both games' at each row's end,
# host-row-N and client-row-N) and the sockets' states (ss -ti).
set -euo pipefail
GAME=${1:?usage: play-paths.sh GAME RELAY [short | lan|relay ROW...]}
RELAY=${2:?usage: play-paths.sh GAME RELAY [short | lan|relay ROW...]}
shift 2
TOOLS=$(cd "$(dirname "$0")/.." && pwd)
PLAY_NAME="play-paths"
skip() {
  echo "$PLAY_NAME: skipped: $*"
  exit 77
}
command -v Xvfb >/dev/null || { echo "$PLAY_NAME: Xvfb is missing (tools/install-deps.sh)"; exit 1; }
source "$TOOLS/play/shaped-paths.sh"
why=$(paths_missing)
[ -z "$why" ] || skip "$why"
source "$TOOLS/support/play-window.sh"
source "$TOOLS/support/private-avahi.sh"
source "$TOOLS/support/relay-harness.sh"
why=$(avahi_missing)
[ -z "$why" ] || skip "$why"

# The plan: one match a line, "MODE|ROW|ROW...".
PLAN=()
case "${1:-full}" in
  full)
    for mode in lan relay; do
      PLAN+=("$mode|rtt=40/5|rtt=120/10|rtt=300/20|loss=1|loss=5|loss=15|rtt=40/20 reorder|uplink=64kbit")
      PLAN+=("$mode|dark=client:3|dark=client:5|dark=client:6|dark=client:7|dark=host:3|dark=host:5|dark=host:6|dark=host:7")
      PLAN+=("$mode|dark=client:10" "$mode|dark=host:10")
    done
    ;;
  short)
    PLAN=("lan|rtt=120/10 dark=client:6" "relay|rtt=120/10 dark=client:6")
    ;;
  lan | relay)
    mode=$1
    shift
    [ $# -gt 0 ] || { echo "usage: play-paths.sh GAME RELAY lan|relay ROW..."; exit 2; }
    line=$mode
    for row in "$@"; do line+="|$row"; done
    PLAN=("$line")
    ;;
  *)
    echo "usage: play-paths.sh GAME RELAY [short | lan|relay ROW...]"
    exit 2
    ;;
esac

export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null GRUBBLETON_LAN_PORT=0
unset GRUBBLETON_RELAY
OUTAGE_PID=""
end_outage() {
  [ -z "$OUTAGE_PID" ] || { kill "$OUTAGE_PID" 2>/dev/null || true; wait "$OUTAGE_PID" 2>/dev/null || true; }
  OUTAGE_PID=""
}
MEMBERS_PID=""
end_members() {
  [ -z "$MEMBERS_PID" ] || { kill "$MEMBERS_PID" 2>/dev/null || true; wait "$MEMBERS_PID" 2>/dev/null || true; }
  MEMBERS_PID=""
}
# The games end first (play-window.sh), then the outage, the members, the daemons and the relay, then
# the paths.
play_on_exit end_outage
play_on_exit end_members
play_on_exit stop_relay
play_on_exit stop_avahi
play_on_exit paths_down
play_on_exit remove_sockets
SOCKETS=$(mktemp -d /tmp/home-paths.XXXXXX)
remove_sockets() { rm -rf "$SOCKETS"; }
paths_up "$SOCKETS"
step "paths up: namespaces ${PATHS_NETNS[host]}, ${PATHS_NETNS[client]}, ${PATHS_NETNS[relay]}"
start_display HOST_DISPLAY
start_display CLIENT_DISPLAY
start_relay "$RELAY" "${PATHS_ADDRESS[relay]}" "${PATHS_NETNS[relay]}"
# Each game has its own daemon, on the LAN the two see each other's matches through the bridge.
start_avahi "$PLAY_WORK/avahi-host" "${PATHS_NETNS[host]}"
HOST_BUS=$AVAHI_BUS
start_avahi "$PLAY_WORK/avahi-client" "${PATHS_NETNS[client]}"
CLIENT_BUS=$AVAHI_BUS
NO_BUS=unix:path=/nonexistent/tern-no-bus

# How long a row runs: seconds= when given; an outage's row 3.5 s before it and 8 s after its last;
# any other 14 s.
row_seconds() {
  python3 - "$1" <<'EOF'
import math, re, sys
row = sys.argv[1]
given = re.search(r"(?:^| )seconds=(\d+)", row)
dark = re.search(r"dark=[a-z]+:([0-9.]+)(?:x(\d+)(?:/([0-9.]+))?)?", row)
if given:
    print(given[1])
elif dark:
    print(math.ceil(3.5 + (int(dark[2] or 1) - 1) * float(dark[3] or 12) + float(dark[1]) + 8.5))
else:
    print(14)
EOF
}

MATCHES=0
# Both games from their start screens into a match of MODE ($1) that lasts SECONDS ($2) after its
# countdown: the host hosts, the client joins from its list and sits in team 1, a computer player
# joins each team. Fresh games keep the old logs as host-N.log and client-N.log.
start_match() {
  local mode=$1 seconds=$2 name display bus netns row
  MATCHES=$((MATCHES + 1))
  for name in host client; do
    stop_game "$name"
    [ "$MATCHES" = 1 ] || mv "$PLAY_WORK/$name.log" "$PLAY_WORK/$name-$((MATCHES - 1)).log"
    display=$HOST_DISPLAY bus=$HOST_BUS netns=${PATHS_NETNS[host]}
    [ "$name" = host ] || display=$CLIENT_DISPLAY bus=$CLIENT_BUS netns=${PATHS_NETNS[client]}
    [ "$mode" = lan ] || bus=$NO_BUS
    rm -rf "$PLAY_WORK/$name-data"
    mkdir -p "$PLAY_WORK/$name-data"
    XDG_DATA_HOME="$PLAY_WORK/$name-data" XDG_CONFIG_HOME="$PLAY_WORK/$name-data/config" DBUS_SYSTEM_BUS_ADDRESS=$bus \
      GRUBBLETON_MATCH_SECONDS=$seconds start_game "$name" "$display" env DISPLAY="$display" ip netns exec "$netns" "$GAME"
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
  wait_for "MoreGamesPreviewLayer - destructor" # a screen takes clicks once it has slid in
  click 584 417 # START NEW MATCH
  wait_for "TeamPreselectLayer - constructor"
  wait_for "ModeSelectLayer - destructor"
  if [ "$mode" = relay ]; then
    click 800 140 # HOST ONLINE MATCH
  else
    click 404 417
    wait_for "LocalAdressPublish published"
  fi
  wait_for "TeamSelectLayer - constructor"
  use_game client
  for _ in $(seq 1 600); do
    logged_matching "onNativeClientReceiveHostList size [1-9]" && break
    sleep 0.1
  done
  logged_matching "onNativeClientReceiveHostList size [1-9]" || fail "the host never showed up in the host list"
  sleep 1.5 # the list's row slides in
  for row in 223 483; do
    click 870 "$row"
    for _ in $(seq 1 50); do
      logged "Connect2ServerCMD::onHostConnectionEstablished()" && break 2
      sleep 0.1
    done
  done
  wait_for "Connect2ServerCMD::onHostConnectionEstablished()"
  wait_for "TeamSelectLayer - constructor"
  wait_for "ModeSelectLayer - destructor"
  CLIENT_PAD=$(grep -o "GamepadModel::connectGamepad touch[0-9]*" "$LOG" | head -n 1)
  CLIENT_PAD=${CLIENT_PAD##* }
  click 1110 537 # the first slot of team 1
  wait_for "-> slot 5"
  use_game host
  wait_for "seated in slot 5;"
  local team
  for team in 0 1; do
    click $((400 + 800 * team)) 158 # ADD COM
    wait_for "computer player added to team $team" 30
  done
  if [ "$mode" = relay ]; then
    # The room is hidden once the match starts; the members of the rows join it by name.
    read_relay_rooms
    # shellcheck disable=SC2153 # read_relay_rooms sets ROOMS
    ROOM=$(sed -n 's/^rooms;\([^;!]*\).*/\1/p' <<<"${ROOMS%$'\r'}")
    [ -n "$ROOM" ] || fail "the relay lists no room: \"$ROOMS\""
  fi
  click 800 158 # START
  for name in host client; do
    use_game "$name"
    wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 120
  done
}

match_over() { grep -qF "IngameContainer::onTimeout()" "${GAME_LOGS[host]}"; }

# The lines that tell of a lost match: the client's, and the host's about the client's player leaving
# (or its own connection lost, through the relay).
CLIENT_LOST="onNativeClientReceiveErrorFromHost|onNativeClientReceiveCloseEventFromHost|ConnectionLostLayer - constructor"
HOST_LOST="which held [0-9]+ seats?, left:|$CLIENT_LOST"

# The host's link as a row's settings ($1) have it: its round trip and downlink (ROW_HOST_RTT and
# ROW_DOWNLINK).
host_link_of_row() {
  local token
  ROW_HOST_RTT=0 ROW_DOWNLINK=off
  for token in $1; do
    case "$token" in
      hostrtt=*) ROW_HOST_RTT=${token#hostrtt=} ;;
      downlink=*) ROW_DOWNLINK=${token#downlink=} ;;
    esac
  done
  paths_host_link "$ROW_HOST_RTT" "$ROW_DOWNLINK"
}

# Applies a row's settings ($1) over the base: the round trip and jitter, reordering, loss, uplink,
# the host's link; ROW_MEMBERS is the members' attack, or nothing.
apply_row() {
  local rtt=40 jitter=5 loss=0 uplink=off order="" token
  ROW_MEMBERS=""
  for token in $1; do
    case "$token" in
      rtt=*/*) rtt=${token#rtt=} jitter=${rtt#*/} rtt=${rtt%/*} ;;
      rtt=*) rtt=${token#rtt=} jitter=0 ;;
      reorder) order=reorder ;;
      loss=*) loss=${token#loss=} ;;
      uplink=*) uplink=${token#uplink=} ;;
      hostrtt=* | downlink=*) ;;
      members=*)
        [ "$MODE" = relay ] || fail "members= of \"$1\" are members of a relay room"
        ROW_MEMBERS=relay-members-${token#members=}
        ;;
      seconds=*) ;;
      dark=client:* | dark=host:*) ;;
      *) fail "a row of \"$1\" has an unknown setting \"$token\"" ;;
    esac
  done
  paths_delay $((rtt / 2)) "$jitter" "$order"
  paths_loss client "$loss"
  paths_uplink client "$uplink"
  host_link_of_row "$1"
  ROW_RTT="$rtt/$jitter${order:+r}" ROW_LOSS=$loss ROW_UPLINK=${uplink/off/-}
  [ "$ROW_HOST_RTT" = 0 ] || ROW_RTT+=",host:$ROW_HOST_RTT"
  [ "$ROW_DOWNLINK" = off ] || ROW_UPLINK+=",down:$ROW_DOWNLINK"
}

# The link of SIDE ($1) dark for SECONDS ($2) after a wait ($3), TIMES ($4) times, each APART ($5)
# seconds after the one before, in the background: the last one's times (the epoch's seconds) go to
# $PLAY_WORK/dark-at and light-at, and the state (ss -ti) of the sockets that hold the host's bytes for
# the client where they cross the dark link to $PLAY_WORK/dark-sockets: the host's to the client on
# the LAN; through the relay the relay's to the client, or the host's to the relay.
outage() {
  local side=$1 seconds=$2 wait=$3 times=$4 apart=$5 sender=${PATHS_NETNS[host]} towards=${PATHS_ADDRESS[client]}
  if [ "$MODE" = relay ] && [ "$side" = client ]; then sender=${PATHS_NETNS[relay]}; fi
  if [ "$MODE" = relay ] && [ "$side" = host ]; then towards=${PATHS_ADDRESS[relay]}; fi
  (
    trap 'paths_light "$side"' EXIT
    sleep "$wait"
    for time in $(seq 1 "$times"); do
      [ "$time" = 1 ] || sleep "$(awk -v a="$apart" -v s="$seconds" 'BEGIN { print a - s }')"
      paths_dark "$side"
      date +%s.%N >"$PLAY_WORK/dark-at"
      echo "$PLAY_NAME: $(date +%T.%3N) the $side's link dark"
      sleep "$seconds"
      ip netns exec "$sender" ss -tin dst "$towards" >"$PLAY_WORK/dark-sockets" 2>&1 || true
      paths_light "$side"
      date +%s.%N >"$PLAY_WORK/light-at"
      echo "$PLAY_NAME: $(date +%T.%3N) the $side's link carries again"
    done
    trap - EXIT
  ) &
  OUTAGE_PID=$!
}

ROWS=()
MATCH_ROWS=()
FAILURES=()
ROWS_PLAYED=0
# One row ($1) of the current match: its settings, presses every 3.5 s for its time, its line.
# Sets DROPPED when the match ended in it.
play_row() {
  local spec=$1 host_from client_from seconds end arrow dark="" side="-" dark_seconds=0 times=1 apart=12 line
  local presses=0 arrows=(Up Left Down Right) members_log=""
  ROWS_PLAYED=$((ROWS_PLAYED + 1))
  host_from=$(($(wc -l <"${GAME_LOGS[host]}") + 1))
  client_from=$(($(wc -l <"${GAME_LOGS[client]}") + 1))
  rm -f "$PLAY_WORK/dark-at" "$PLAY_WORK/light-at" "$PLAY_WORK/dark-sockets"
  apply_row "$spec"
  if [[ "$spec" =~ dark=(client|host):([0-9.]+)(x([0-9]+)(/([0-9.]+))?)? ]]; then
    side=${BASH_REMATCH[1]} dark_seconds=${BASH_REMATCH[2]} times=${BASH_REMATCH[4]:-1} apart=${BASH_REMATCH[6]:-12} dark=1
  fi
  step "row \"$spec\""
  seconds=$(row_seconds "$spec")
  if [ -n "$ROW_MEMBERS" ]; then
    members_log="$PLAY_WORK/members-$ROWS_PLAYED.log"
    ip netns exec "${PATHS_NETNS[relay]}" python3 "$TOOLS/attack/hostile-peer.py" "$ROW_MEMBERS" "$seconds" relay \
      "$RELAY_ADDRESS/$ROOM" >"$members_log" 2>&1 &
    MEMBERS_PID=$!
  fi
  [ -z "$dark" ] || outage "$side" "$dark_seconds" 3.6 "$times" "$apart"
  end=$((SECONDS + seconds))
  use_game client
  # A press every 3.5 s while one fits in the row.
  while [ $((SECONDS + 4)) -le "$end" ]; do
    arrow=${arrows[$((presses % 4))]}
    presses=$((presses + 1))
    match_over && fail "the match ended during the row \"$spec\" (GRUBBLETON_MATCH_SECONDS too short)"
    key_down "$arrow"
    sleep 0.5
    key_up "$arrow"
    sleep 3
  done
  while [ "$SECONDS" -lt "$end" ]; do sleep 0.5; done
  if [ -n "$dark" ]; then
    wait "$OUTAGE_PID" || true
    OUTAGE_PID=""
  fi
  if [ -n "$ROW_MEMBERS" ]; then
    wait "$MEMBERS_PID" || true
    MEMBERS_PID=""
  fi
  sleep 1.5 # the last release's answer
  for name in host client; do
    kill -0 "${GAME_PIDS[$name]}" 2>/dev/null || continue
    use_game "$name"
    snap "$name-row-$ROWS_PLAYED"
  done
  DROPPED=""
  if tail -n "+$client_from" "${GAME_LOGS[client]}" | grep -qE "$CLIENT_LOST" ||
    tail -n "+$host_from" "${GAME_LOGS[host]}" | grep -qE "$HOST_LOST"; then
    DROPPED=1
    sleep 3 # both have shown it
    for name in host client; do
      use_game "$name"
      snap "$name-dropped-$MATCHES"
    done
  fi
  line=$(python3 - "$MODE" "$ROW_RTT" "$ROW_LOSS" "$ROW_UPLINK" "$side" "$dark_seconds" "${GAME_LOGS[host]}" \
    "$host_from" "${GAME_LOGS[client]}" "$client_from" "$CLIENT_PAD" "$PLAY_WORK" "$times" "$members_log" <<'EOF'
import datetime, os, re, sys
mode, rtt, loss, uplink, side, dark, host_log, host_from, client_log, client_from, pad, work, times, members = sys.argv[1:]
def lines(path, start):
    with open(path, errors="replace") as f:
        return f.read().splitlines()[int(start) - 1:]
def ms(line):
    m = re.match(r"(\d\d):(\d\d):(\d\d):(\d\d\d) \| ", line)
    return ((int(m[1]) * 60 + int(m[2])) * 60 + int(m[3])) * 1000 + int(m[4]) if m else None
def at(name):
    # The script's time of an event, on the games' clock: milliseconds of the local day.
    path = os.path.join(work, name)
    if not os.path.exists(path):
        return None
    t = datetime.datetime.fromtimestamp(float(open(path).read()))
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.microsecond // 1000
host, client = lines(host_log, host_from), lines(client_log, client_from)
sent = [ms(l) for l in client if re.search(r"IngameLayer::changePlayerDirection %s angle \d+ speed [0-9.]+ at" % re.escape(pad), l)]
answered = [ms(l) for l in client if re.search(r"IngameLayer move of %s answered after" % re.escape(pad), l)]
within, worst = 0, 0
for t in sent:
    later = [a for a in answered if a >= t]
    delay = later[0] - t if later else 99999
    worst = max(worst, delay)
    within += delay <= 1000
light = at("light-at")
back = "-"
if light is not None:
    after = [a for a in answered if a >= light]
    back = "%.1f" % ((after[0] - light) / 1000) if after else "never"
rto = "-"
if os.path.exists(os.path.join(work, "dark-sockets")):
    # The socket with most unacknowledged data: the one the match's bytes wait in.
    best = None
    for m in re.finditer(r"rto:([0-9.]+)(?: backoff:(\d+))?.*?unacked:(\d+)", open(os.path.join(work, "dark-sockets")).read()):
        if best is None or int(m[3]) > int(best[3]):
            best = m
    if best:
        rto = "%.1fs/b%s" % (float(best[1]) / 1000, best[2] or "0")
why = []
for l in client:
    m = re.search(r"onNativeClientReceive(?:Error|CloseEvent)FromHost: (.*)", l)
    if m:
        why.append("client: " + m[1][:48])
        break
for l in host:
    m = re.search(r"which held \d+ seats?, left: (.*)", l) or re.search(r"onNativeClientReceive(?:Error|CloseEvent)FromHost: (.*)", l)
    if m:
        why.append("host: " + m[1][:48])
        break
if any("ConnectionLostLayer - constructor" in l for l in client):
    why.append("client screen: SERVER CONNECTION LOST")
if any("ConnectionLostLayer - constructor" in l for l in host):
    why.append("host screen: SERVER CONNECTION LOST")
dropped = "; ".join(why) if why else "no"
outage = "%s:%ss%s" % (side, dark, "x" + times if times != "1" else "") if side != "-" else "-"
# The members the host closed, by the members' own count (those that got in), and why by its log.
closed = "-"
if members:
    result = re.search(r"^result: closed (\d+)/(\d+)", open(members).read(), re.M)
    short = {"sent more than its share of the room's link": "link", "sent more than its share": "share",
             "holds no seat and its machine's answers": "answers", "silent for": "silent",
             "its link lagged too far": "lagged", "its place went": "place"}
    why = {}
    for l in host:
        m = re.search(r"ProxyServer: \S+(?:, which holds a seat,)? left, (.*) \(\d+ more joins", l)
        for text, word in short.items() if m else []:
            if m[1].startswith(text):
                why[word] = why.get(word, 0) + 1
                break
    closed = "%s/%s%s" % (result[1], result[2], "".join(" %s:%d" % kv for kv in sorted(why.items()))) if result else "none-in"
# The tables' column is filled in at the match's end.
print("%-6s %-12s %6s %-17s %-12s %7s %8s %6s %-9s @tables %-16s %s" % (mode, rtt, loss, uplink, outage,
      "%d/%d" % (within, len(sent)), worst if sent else "-", back, rto, closed, dropped))
EOF
)
  MATCH_ROWS+=("$line")
  echo "$PLAY_NAME: ${line/@tables/-      }"
  # An outage under 10 s, and every row without one, must leave the match running; one of 10 s and
  # more must end it.
  if [ -n "$DROPPED" ] && [ "${dark_seconds%.*}" -lt 10 ]; then
    FAILURES+=("$MODE \"$spec\" dropped the match")
  elif [ -z "$DROPPED" ] && [ "${dark_seconds%.*}" -ge 10 ]; then
    FAILURES+=("$MODE \"$spec\" did not end the match")
  fi
}

# The match's end: both games' result tables, row by row.
tables_of_match() {
  local name host_rows client_rows
  for name in host client; do
    use_game "$name"
    wait_for "GameOverLayer: " 120
    # The table follows the announcement, each row with its line.
    for _ in $(seq 1 300); do
      [ "$(grep -c "GameOverLayer: row " "$LOG")" -ge 2 ] && break
      sleep 0.1
    done
  done
  host_rows=$(grep -o "GameOverLayer: row .*" "${GAME_LOGS[host]}" | tail -n 2 || true)
  client_rows=$(grep -o "GameOverLayer: row .*" "${GAME_LOGS[client]}" | tail -n 2 || true)
  if [ "$(wc -l <<<"$host_rows")" -eq 2 ] && [ "$host_rows" = "$client_rows" ]; then
    TABLES=equal
  else
    TABLES=differ
    FAILURES+=("$MODE: the result tables differ: host \"$host_rows\", client \"$client_rows\"")
  fi
}

print_table() {
  echo
  echo "$PLAY_NAME: load average $(cut -d' ' -f1-3 /proc/loadavg)"
  printf '%-6s %-12s %6s %-17s %-12s %7s %8s %6s %-9s %-7s %-16s %s\n' path "rtt ms" "loss %" uplink outage moves \
    "worst ms" "back s" rto tables closed dropped
  printf '%s\n' "${ROWS[@]}"
}
play_on_exit print_partial
TABLE_PRINTED=""
print_partial() { [ -n "$TABLE_PRINTED" ] || [ "${#ROWS[@]}" = 0 ] || print_table; }

for match in "${PLAN[@]}"; do
  IFS='|' read -r -a parts <<<"$match"
  MODE=${parts[0]}
  specs=("${parts[@]:1}")
  total=0
  for spec in "${specs[@]}"; do total=$((total + $(row_seconds "$spec") + 5)); done
  if [ "$MODE" = relay ]; then export GRUBBLETON_RELAY=$RELAY_ADDRESS; else unset GRUBBLETON_RELAY; fi
  # The host's link as the first row has it from before the games start: a far relay is far from the
  # connection's first packet, whose round trip the kernel keeps as the link's least for minutes.
  host_link_of_row "${specs[0]}"
  # The rows, and room for the countdown and the last row's answers.
  start_match "$MODE" $((total + 15))
  MATCH_ROWS=()
  DROPPED=""
  for spec in "${specs[@]}"; do
    if [ -n "$DROPPED" ]; then
      MATCH_ROWS+=("$(printf '%-6s %s: not played, the match had ended' "$MODE" "$spec")")
      FAILURES+=("$MODE \"$spec\" was not played")
      continue
    fi
    play_row "$spec"
  done
  TABLES="-"
  [ -n "$DROPPED" ] || tables_of_match
  printf -v TABLES '%-7s' "$TABLES"
  for line in "${MATCH_ROWS[@]}"; do ROWS+=("${line/@tables/$TABLES}"); done
done
TABLE_PRINTED=1
print_table
if [ "${#FAILURES[@]}" -gt 0 ]; then
  for failure in "${FAILURES[@]}"; do echo "$PLAY_NAME: $failure"; done
  exit 1
fi
echo "$PLAY_NAME: every outage under 10 s left the match running, every longer one ended it, and the tables were equal"
