#!/usr/bin/env bash
# A match's connection over a home's thin uplink stays for as long as the link carries, however late
# (tern-thin-link-check): in a network namespace of its own (named thin-link-PID), the loopback takes a
# home link's 1500 bytes and the packets of the host's end go through a token bucket of 64 kbit with 64
# KB of buffer, 8 s of it, while the host sends more than that. With its retransmission waits capped at
# 1 s the kernel cut such a connection after its give-up (the game's 30 s), 31 s in, though data still
# went through; with the waits fitted to the smoothed round trip alone, which follows the queue growing
# as the match starts too slowly, it did so in 2 of 12 runs on a busy machine. The check plays 75 s.
# Without root, ip or tc it exits 77: skipped, with the reason.
#   tools/play/thin-link-kernel.sh CHECK
set -euo pipefail
CHECK=${1:?usage: thin-link-kernel.sh CHECK}
skip() {
  echo "thin-link-kernel: skipped: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "not root"
command -v ip >/dev/null || skip "no ip (iproute2)"
command -v tc >/dev/null || skip "no tc (iproute2)"
NETNS="thin-link-$$"
ip netns add "$NETNS" 2>/dev/null || skip "no network namespace here"
trap 'ip netns del "$NETNS" 2>/dev/null || true' EXIT
PORT=5555
tc_in() { ip netns exec "$NETNS" tc "$@"; }
ip -n "$NETNS" link set lo up mtu 1500
tc_in qdisc replace dev lo root handle 1: htb default 20 r2q 100000 || skip "no htb queueing here"
tc_in class add dev lo parent 1: classid 1:10 htb rate 10gbit
tc_in class add dev lo parent 1: classid 1:20 htb rate 10gbit
tc_in qdisc add dev lo parent 1:10 handle 10: tbf rate 64kbit burst 3000 limit 64kb || skip "no tbf queueing here"
tc_in filter add dev lo parent 1: protocol ip prio 1 u32 match ip sport "$PORT" 0xffff flowid 1:10
ip netns exec "$NETNS" "$CHECK" "$PORT" 75
