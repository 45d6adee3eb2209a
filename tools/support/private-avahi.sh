# A D-Bus bus and an avahi-daemon of a test's own, so that games find each other through service
# discovery without touching the system's daemon. Sourced (bash). The daemon runs in a mount namespace
# of its own with a private /run/avahi-daemon, so that its pid file and socket never meet the system's
# daemon or another test's. Where the system never ran the daemon and so lacks that folder, a private
# /run holds it, and the system's /run is left as it was. Needs root, dbus-daemon, avahi-daemon and
# unshare.
#   avahi_missing                      prints why a private daemon cannot run here (nothing when it can)
#   start_avahi FOLDER [NETNS [FAMILIES]]  starts both in FOLDER (inside network namespace NETNS when
#                                       given; "" for none) and sets AVAHI_BUS to the bus address for
#                                       DBUS_SYSTEM_BUS_ADDRESS; FAMILIES: ipv4 (the default), ipv6 or
#                                       both, those the daemon publishes and browses over
#   stop_avahi                          ends every daemon started here (by pid)

AVAHI_PIDS=()

avahi_missing() {
  local tool
  for tool in /usr/sbin/avahi-daemon /usr/bin/dbus-daemon; do
    [ -x "$tool" ] || { echo "$tool is not installed (tools/install-deps.sh installs it)"; return; }
  done
  command -v unshare >/dev/null || { echo "unshare is missing"; return; }
  [ "$(id -u)" -eq 0 ] || { echo "a private avahi-daemon needs root"; return; }
  unshare --mount true 2>/dev/null || echo "no mount namespaces here (unshare --mount fails)"
}

# The command prefix that runs a command in network namespace $1 (none when empty); a plain prefix
# rather than a function, so that $! of a background command is the daemon's own pid.
netns_prefix() {
  NETNS_PREFIX=()
  [ -z "$1" ] || NETNS_PREFIX=(ip netns exec "$1")
}

start_avahi() {
  local folder=$1 netns=${2:-} families=${3:-ipv4} v4=yes v6=no
  mkdir -p "$folder"
  cat >"$folder/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><listen>unix:path=$folder/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*"/>
<allow receive_sender="*"/></policy></busconfig>
EOF
  case "$families" in
    ipv4) ;;
    ipv6) v4=no v6=yes ;;
    both) v6=yes ;;
    *) echo "start_avahi: families are ipv4, ipv6 or both, not $families" >&2; return 1 ;;
  esac
  printf '[server]\nhost-name=tern-play-%s\nuse-ipv4=%s\nuse-ipv6=%s\nenable-dbus=yes\n' "$$-${netns:-main}" \
    "$v4" "$v6" >"$folder/avahi.conf"
  printf '[publish]\npublish-hinfo=no\npublish-workstation=no\n' >>"$folder/avahi.conf"
  netns_prefix "$netns"
  "${NETNS_PREFIX[@]}" dbus-daemon --config-file="$folder/bus.conf" --nofork >"$folder/dbus.log" 2>&1 &
  AVAHI_PIDS+=($!)
  for _ in $(seq 1 100); do [ -S "$folder/bus" ] && break; sleep 0.1; done
  [ -S "$folder/bus" ] || { echo "dbus-daemon did not start: $(cat "$folder/dbus.log")" >&2; return 1; }
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$folder/bus" "${NETNS_PREFIX[@]}" \
    unshare --mount --propagation private sh -c \
    '{ [ -d /run/avahi-daemon ] || { mount -t tmpfs tmpfs /run && mkdir /run/avahi-daemon; }; } &&
     mount -t tmpfs tmpfs /run/avahi-daemon && exec /usr/sbin/avahi-daemon --no-drop-root --no-chroot --no-rlimits -f "$1"' \
    avahi "$folder/avahi.conf" >"$folder/avahi.log" 2>&1 &
  AVAHI_PIDS+=($!)
  for _ in $(seq 1 100); do grep -q "Server startup complete" "$folder/avahi.log" && break; sleep 0.1; done
  grep -q "Server startup complete" "$folder/avahi.log" || {
    echo "avahi-daemon did not start: $(cat "$folder/avahi.log")" >&2
    return 1
  }
  AVAHI_BUS="unix:path=$folder/bus"
}

stop_avahi() {
  local i
  # Daemons before their buses.
  for ((i = ${#AVAHI_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${AVAHI_PIDS[$i]}" 2>/dev/null || true
    wait "${AVAHI_PIDS[$i]}" 2>/dev/null || true
  done
  AVAHI_PIDS=()
}
