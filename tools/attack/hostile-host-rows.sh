# The rows of tools/attack/attack-host.sh hostile-host: the game joins a hostile host (tools/attack/hostile-host.py)
# in the relay harness. Per attack a fresh game goes from its start screen to the relay's room list
# and the host's room, and the host attacks for ATTACK_SECONDS from its greeting. Sourced (bash) by
# attack-host.sh, whose TOOLS, BUS, ATTACK_SECONDS, PLAY_WORK and play-window.sh helpers it uses.
#   hostile_host_rows    runs every attack (or those of ATTACK_ONLY) and prints the table:
#     frame ms / longest   the game's mean and longest frame over the attack (GRUBBLETON_FRAME_LOG_SECONDS=1)
#     update ms            the longest update step of the frames over 50 ms, the step that reads the host's
#                          messages (on a loaded machine the long frames are mostly its software GL's swap)
#     log KB/s             how fast the game's log grew from its connecting on (match rows: over the flood)
#     no ctors             the same without the constructors' and destructors' detail lines, which a
#                          player's game does not write (the scripts' waits read them)
#     rss MB / +MB         the game's memory at the end, and its growth since it connected (match rows:
#                          since the flood began)
#     peak +MB             the most its memory grew over the same time (the kernel's high-water mark,
#                          reset when the growth is first measured): a game that left the host at the
#                          end may have held far more before
#     left                 how the connection ended: "too-much" (the game or its transport left the host,
#                          THE HOST SENT TOO MUCH), "lost" (the host went: SERVER CONNECTION LOST) or "stayed"
#     sent                 what the hostile host says it sent; for the match rows (match-quiet,
#                          match-steady, match-flood, match-times, match-elements, match-hits,
#                          match-hits-fast, match-hits-flood, match-weapons, match-hoard,
#                          match-hoard-split, match-moves,
#                          match-hugemap: a real
#                          host's match passed on, then floods in it or alters it) also the moves the
#                          game's player made (an arrow every 3.5 s) and sent again for want of an
#                          answer, and how leaving through the in-match menu went afterwards (Escape,
#                          QUIT); for match-nomap (the map held back, measured from the map request)
#                          the map request's tries, the screens Escape brought 8 s into the wait, and
#                          when the connection-lost screen came

hostile_host_row() {
  python3 - "$@" <<'EOF'
import re, sys
attack, log, start, rss_from, pid, seconds, sent = sys.argv[1:]
lines = open(log, errors="replace").read().splitlines()[int(start) - 1:]
frames = [(float(m[1]), float(m[2])) for l in lines for m in [re.search(
    r"grubbleton: frames \d+ in [0-9.]+ s, mean ([0-9.]+) ms, longest ([0-9.]+) ms", l)] if m]
# The frames over 50 ms are logged with their steps: the update step is where the host's messages
# are read, the swap the machine's (a loaded machine's software GL).
step = re.compile(r"grubbleton: frame \d+ took [0-9.]+ ms: events [0-9.]+, update ([0-9.]+)")
updates = [float(m[1]) for l in lines for m in [step.search(l)] if m]
update = "%.0f" % max(updates) if updates else "-"
status = open(f"/proc/{pid}/status").read()
rss = int(status.split("VmRSS:")[1].split()[0]) // 1024
peak = int(status.split("VmHWM:")[1].split()[0]) // 1024
kbs = sum(len(l) + 1 for l in lines) / 1024 / (int(seconds) + 2)
# Without the detail lines of constructors and destructors, which the scripts' waits need on (a
# player's game has them off).
lifecycle = re.compile(r" - (constructor|destructor)$")
kbs_game = sum(len(l) + 1 for l in lines if not lifecycle.search(l)) / 1024 / (int(seconds) + 2)
left = "stayed"
# The game's intake leaves the host, or its transport closed the connection before the game's frames
# took the host's messages.
if any("the host sends more than this game reads; leaving the match" in l or
       "onNativeClientReceiveErrorFromHost: the host sent more than the game took" in l for l in lines):
    left = "too-much"
elif any("ConnectionLostLayer - constructor" in l for l in lines):
    left = "lost"
mean = "%.1f" % (sum(f[0] for f in frames) / len(frames)) if frames else "-"
worst = "%.0f" % max(f[1] for f in frames) if frames else "-"
print("%-14s %9s %9s %9s %9.1f %9.1f %7d %+5d %+8d %9s   %s" % (attack, mean, worst, update, kbs, kbs_game, rss,
      rss - int(rss_from), peak - int(rss_from), left, sent.replace("hostile-host: ", "")))
EOF
}

# The game $1's resident memory in MB, from now on also its peak's start (the kernel's high-water
# mark, reset).
rss_now() {
  local pid=${GAME_PIDS[$1]}
  echo 5 >"/proc/$pid/clear_refs" 2>/dev/null || true
  awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status"
}

# A fresh game (named $1) goes from its start screen to the relay's room list and the first room.
join_first_room() {
  mkdir -p "$PLAY_WORK/$1-data"
  XDG_DATA_HOME="$PLAY_WORK/$1-data" XDG_CONFIG_HOME="$PLAY_WORK/$1-data/config" \
    DBUS_SYSTEM_BUS_ADDRESS=$BUS GRUBBLETON_FRAME_LOG_SECONDS=1 \
    start_game "$1" "$CLIENT_DISPLAY" env DISPLAY="$CLIENT_DISPLAY" "${PIN[@]}" "$GAME"
  wait_for "first frame drawn" 60
  find_window
  key Up
  wait_for "GamepadModel::connectGamepad touch"
  wait_for "StartLayer - destructor" 60
  click 584 483 # PLAY
  wait_for "ModeSelectLayer - constructor"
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
}

# Whether a line holding the text $1 comes into the game's log within $2 seconds.
wait_until_logged() {
  for _ in $(seq 1 $(($2 * 10))); do
    logged "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for a line of the hostile host's log $1 holding the text $3.
host_said() {
  local tenths=$(($2 * 10))
  for _ in $(seq 1 "$tenths"); do
    grep -qF -- "$3" "$1" && return 0
    sleep 0.1
  done
  fail "the hostile host did not say \"$3\": $(tail -n 3 "$1")"
}

# A real host (its own game) hosts a match; the game joins the hostile host's room, which passes it
# on to the real host's, and takes a seat; the real host adds a computer player to each team and
# starts. Sets host_pid and host_log; the game ($1) is the current one.
start_passed_match() {
  local attack=$1
  host_log=$PLAY_WORK/host-$attack.log
  step "$attack"
  python3 "$TOOLS/attack/hostile-host.py" "$attack" "$ATTACK_SECONDS" "$RELAY_ADDRESS" >"$host_log" 2>&1 &
  host_pid=$!
  host_said "$host_log" 10 "hostile-host: room"
  start_display HOST_DISPLAY
  mkdir -p "$PLAY_WORK/real-host-data"
  XDG_DATA_HOME="$PLAY_WORK/real-host-data" XDG_CONFIG_HOME="$PLAY_WORK/real-host-data/config" \
    DBUS_SYSTEM_BUS_ADDRESS=$BUS start_game real-host "$HOST_DISPLAY" env DISPLAY="$HOST_DISPLAY" "${PIN[@]}" "$GAME"
  wait_for "first frame drawn" 60
  find_window
  key Up
  wait_for "GamepadModel::connectGamepad touch"
  wait_for "StartLayer - destructor" 60
  click 584 483 # PLAY
  wait_for "ModeSelectLayer - constructor"
  wait_for "MoreGamesPreviewLayer - destructor"
  click 584 417 # START NEW MATCH
  wait_for "TeamPreselectLayer - constructor"
  wait_for "ModeSelectLayer - destructor"
  click 800 140 # HOST ONLINE MATCH
  wait_for "TeamSelectLayer - constructor"
  # The hostile host's room was made first: the first row of the game's list.
  join_first_room "$attack"
  host_said "$host_log" 10 "passed on to room"
  wait_for "TeamSelectLayer - constructor"
  wait_for "ModeSelectLayer - destructor"
  click 1110 537 # the first slot of team 1
  wait_for "-> slot 5"
  use_game real-host
  for team in 0 1; do
    click $((400 + 800 * team)) 158 # ADD COM
    wait_for "computer player added to team $team" 30
  done
  click 800 158 # START
  use_game "$attack"
}

# The match rows: the match of start_passed_match runs; the hostile host then floods it (or alters
# what it passes on) for ATTACK_SECONDS, while the game's player presses an arrow every 3.5 s.
# Measured over the flood; afterwards the game leaves through its in-match menu (Escape, QUIT), the
# seconds that took in the row.
hostile_match_row() {
  local attack=$1 host_log from rss_from row pressed left until
  start_passed_match "$attack"
  wait_for "IngameContainer::resumeMovingPlayers4Countdown()" 120
  host_said "$host_log" 30 "hostile-host: in the match"
  sleep 3 # the countdown over
  kill -USR1 "$host_pid"
  host_said "$host_log" 10 "hostile-host: flood from now"
  from=$(($(wc -l <"$LOG") + 1))
  rss_from=$(rss_now "$attack")
  until=$(($(date +%s) + ATTACK_SECONDS))
  while [ "$(date +%s)" -lt "$until" ] && ! grep -qF "hostile-host: flood over" "$host_log"; do
    key Left
    sleep 3.5
  done
  host_said "$host_log" 30 "hostile-host: flood over"
  sleep 2 # the last frame-log line
  shot "hostile-host-$attack"
  row=$(hostile_host_row "$attack" "$LOG" "$from" "$rss_from" "${GAME_PIDS[$attack]}" "$ATTACK_SECONDS" \
    "$(grep "flood over" "$host_log" | tail -n 1)")
  # Leaving the match afterwards, as a player would.
  log_mark
  pressed=$(date +%s.%N)
  key Escape
  left="no menu"
  if wait_until_logged "IngameMenuLayer - constructor" 20; then
    click 800 399 # QUIT
    left="menu, no leave"
    wait_until_logged "ModeSelectLayer - constructor" 20 && left="left in $(seconds_since "$pressed") s"
  fi
  # The moves the game's player made, and how many of them it sent again for want of an answer.
  local moved resent
  moved=$(tail -n "+$from" "$LOG" | grep -c "IngameLayer::changePlayerDirection" || true)
  resent=$(tail -n "+$from" "$LOG" | grep -c "unanswered after .* sent again" || true)
  echo "$row; moves $moved, resent $resent; Escape: $left" >"$PLAY_WORK/hostile-row"
  kill "$host_pid" 2>/dev/null || true
  wait "$host_pid" 2>/dev/null || true
  stop_game "$attack"
  stop_game real-host
}

# The row match-nomap: the hostile host passes the match on without its map. From the game's map
# request on: what its screen shows, whether Escape does anything there, and when and how it gives
# up (the row's "left" and the seconds after the request).
hostile_nomap_row() {
  local attack=$1 host_log from rss_from row asked escape gave
  start_passed_match "$attack"
  wait_for "ServerModel::sendMapRequestToHost" 120
  asked=$(date +%s.%N)
  from=$(grep -n "ServerModel::sendMapRequestToHost" "$LOG" | tail -n 1 | cut -d: -f1)
  rss_from=$(rss_now "$attack")
  sleep 8
  shot "hostile-host-$attack-waiting"
  log_mark
  key Escape
  sleep 3
  escape=$(log_since_mark | grep -oE "[A-Za-z]+(Layer|CMD) - constructor" | sed 's/ - constructor//' | paste -sd, - || true)
  shot "hostile-host-$attack-escape"
  gave="not within 90 s"
  wait_until_logged "ConnectionLostLayer - constructor" 90 && gave="$(seconds_since "$asked") s after the request"
  sleep 2
  shot "hostile-host-$attack-end"
  row=$(hostile_host_row "$attack" "$LOG" "$from" "$rss_from" "${GAME_PIDS[$attack]}" 60 \
    "$(grep -c "asked again" "$LOG") tries again")
  echo "$row; Escape after 8 s: ${escape:-nothing}; the connection-lost screen $gave" >"$PLAY_WORK/hostile-row"
  kill "$host_pid" 2>/dev/null || true
  wait "$host_pid" 2>/dev/null || true
  stop_game "$attack"
  stop_game real-host
}

# The row of a hostile host of the kinds quiet, unknown-flood, move-flood (its name $1), into the file
# $PLAY_WORK/hostile-row.
hostile_plain_row() {
  local attack=$1 from rss_from row
  step "$attack"
  python3 "$TOOLS/attack/hostile-host.py" "$attack" "$ATTACK_SECONDS" "$RELAY_ADDRESS" >"$PLAY_WORK/host-$attack.log" 2>&1 &
  host_pid=$!
  for _ in $(seq 1 100); do
    grep -q "^hostile-host: room" "$PLAY_WORK/host-$attack.log" && break
    sleep 0.1
  done
  join_first_room "$attack"
  from=$(grep -n "Connect2ServerCMD::onHostConnectionEstablished()" "$LOG" | head -n 1 | cut -d: -f1)
  rss_from=$(rss_now "$attack")
  wait "$host_pid" || true
  sleep 2 # the last frame-log line
  shot "hostile-host-$attack"
  row=$(hostile_host_row "$attack" "$LOG" "$from" "$rss_from" "${GAME_PIDS[$attack]}" "$ATTACK_SECONDS" \
    "$(tail -n 1 "$PLAY_WORK/host-$attack.log")")
  echo "$row" >"$PLAY_WORK/hostile-row"
  stop_game "$attack"
}

# What a failed row leaves behind in its subshell: its hostile host, its games and their displays.
hostile_row_cleanup() {
  local name pid held
  [ -z "$host_pid" ] || { kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; }
  for held in "${HELD_KEYS[@]}"; do
    DISPLAY=${held% *} xdotool keyup "${held##* }" 2>/dev/null || true
  done
  for name in "${!GAME_PIDS[@]}"; do stop_game "$name"; done
  for pid in "${XVFB_PIDS[@]:$1}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

hostile_row() {
  case "$1" in
    match-nomap) hostile_nomap_row "$1" ;;
    match-*) hostile_match_row "$1" ;;
    *) hostile_plain_row "$1" ;;
  esac
}

hostile_host_rows() {
  local attack row
  local rows=()
  start_display CLIENT_DISPLAY
  for attack in quiet unknown-flood move-flood match-quiet match-steady match-flood match-times match-elements \
    match-hits match-hits-fast match-hits-flood match-weapons match-hoard match-hoard-split \
    match-moves match-hugemap match-nomap; do
    [ -z "${ATTACK_ONLY:-}" ] || [[ " $ATTACK_ONLY " == *" $attack "* ]] || continue
    rm -f "$PLAY_WORK/hostile-row"
    # A row that fails says so, and the next row goes on with its own fresh game.
    host_pid=""
    play_apart "hostile_row_cleanup ${#XVFB_PIDS[@]}" hostile_row "$attack"
    if [ -z "$PLAY_APART_FAILED" ] && [ -s "$PLAY_WORK/hostile-row" ]; then
      row=$(cat "$PLAY_WORK/hostile-row")
    else
      row=$(printf '%-14s FAILED: %s' "$attack" "${PLAY_APART_FAILED:-no row}")
    fi
    rows+=("$row")
    echo "$row"
  done
  echo
  echo "$PLAY_NAME: ${ATTACK_SECONDS} s each, against $GAME; load average $(cut -d' ' -f1-3 /proc/loadavg)${ATTACK_CPUS:+; the games and $ATTACK_LOAD busy loops on cores $ATTACK_CPUS}"
  echo "goals: frames under 100 ms, the log a few KB/s at most, a flooding host left with its reason"
  printf '%-14s %9s %9s %9s %9s %9s %7s %5s %8s %9s   %s\n' attack "frame ms" longest "update ms" "log KB/s" "no ctors" \
    "rss MB" "+MB" "peak +MB" \
    left sent
  printf '%s\n' "${rows[@]}"
}
