# The rows of tools/attack-host.sh hostile-host: the game joins a hostile host (tools/hostile-host.py)
# in the relay harness. Per attack a fresh game goes from its start screen to the relay's room list
# and the host's room, and the host attacks for ATTACK_SECONDS from its greeting. Sourced (bash) by
# attack-host.sh, whose TOOLS, BUS, ATTACK_SECONDS, PLAY_WORK and play-window.sh helpers it uses.
#   hostile_host_rows    runs every attack (or those of ATTACK_ONLY) and prints the table:
#     frame ms / longest   the game's mean and longest frame over the attack (GRUBBLETON_FRAME_LOG_SECONDS=1)
#     update ms            the longest update step of the frames over 50 ms, the step that reads the host's
#                          messages (on a loaded machine the long frames are mostly its software GL's swap)
#     log KB/s             how fast the game's log grew from its connecting on
#     rss MB / +MB         the game's memory at the end, and its growth since it connected
#     left                 how the connection ended: "too-much" (the game or its transport left the host,
#                          THE HOST SENT TOO MUCH), "lost" (the host went: SERVER CONNECTION LOST) or "stayed"
#     sent                 what the hostile host says it sent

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
rss = int(open(f"/proc/{pid}/status").read().split("VmRSS:")[1].split()[0]) // 1024
kbs = sum(len(l) + 1 for l in lines) / 1024 / (int(seconds) + 2)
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
print("%-14s %9s %9s %9s %9.1f %7d %+5d %9s   %s" % (attack, mean, worst, update, kbs, rss, rss - int(rss_from),
      left, sent.replace("hostile-host: ", "")))
EOF
}

hostile_host_rows() {
  local attack host_pid from rss_from row
  local rows=()
  start_display CLIENT_DISPLAY
  for attack in quiet unknown-flood move-flood; do
    [ -z "${ATTACK_ONLY:-}" ] || [[ " $ATTACK_ONLY " == *" $attack "* ]] || continue
    step "$attack"
    python3 "$TOOLS/hostile-host.py" "$attack" "$ATTACK_SECONDS" "$RELAY_ADDRESS" >"$PLAY_WORK/host-$attack.log" 2>&1 &
    host_pid=$!
    for _ in $(seq 1 100); do
      grep -q "^hostile-host: room" "$PLAY_WORK/host-$attack.log" && break
      sleep 0.1
    done
    mkdir -p "$PLAY_WORK/$attack-data"
    XDG_DATA_HOME="$PLAY_WORK/$attack-data" XDG_CONFIG_HOME="$PLAY_WORK/$attack-data/config" \
      DBUS_SYSTEM_BUS_ADDRESS=$BUS GRUBBLETON_FRAME_LOG_SECONDS=1 \
      start_game "$attack" "$CLIENT_DISPLAY" env DISPLAY="$CLIENT_DISPLAY" "$GAME"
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
    from=$(grep -n "Connect2ServerCMD::onHostConnectionEstablished()" "$LOG" | head -n 1 | cut -d: -f1)
    rss_from=$(awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/${GAME_PIDS[$attack]}/status")
    wait "$host_pid" || true
    sleep 2 # the last frame-log line
    shot "hostile-host-$attack"
    row=$(hostile_host_row "$attack" "$LOG" "$from" "$rss_from" "${GAME_PIDS[$attack]}" "$ATTACK_SECONDS" \
      "$(tail -n 1 "$PLAY_WORK/host-$attack.log")")
    rows+=("$row")
    echo "$row"
    stop_game "$attack"
  done
  echo
  echo "$PLAY_NAME: ${ATTACK_SECONDS} s each, against $GAME; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "goals: frames under 100 ms, the log a few KB/s at most, a flooding host left with its reason"
  printf '%-14s %9s %9s %9s %9s %7s %5s %9s   %s\n' attack "frame ms" longest "update ms" "log KB/s" "rss MB" "+MB" \
    left sent
  printf '%s\n' "${rows[@]}"
}
