#!/usr/bin/env python3
"""A hostile host for tools/attack-host.sh: it makes a room in the relay, greets every member that
joins it as the game's host does, and then sends what the attack says for a given time.

  hostile-host.py ATTACK SECONDS HOST:PORT     the relay (a loopback address only)

Attacks, counted from the first member's greeting:
  quiet           keep-opens every 2 s only (the control)
  unknown-flood   four batches a second of a megabyte each, every command of a kind no game knows
  move-flood      four batches a second of a megabyte each of move commands for elements nobody has,
                  with wrong request numbers and apply times from the year 3000 and from 1970

Prints "hostile-host: room NAME" once the relay made the room, then a line of what was sent. Ends
after SECONDS, closing its link (the members learn the host is gone).
"""
import select
import socket
import sys
import time

BATCH_BYTES = 1 << 20


def loopback_only(host):
    address = socket.gethostbyname(host)
    if not address.startswith("127."):
        sys.exit(f"hostile-host: {host} is not a loopback address; nothing sent")
    return address


def batch(command):
    """An array of copies of the command (a function of its index), close to BATCH_BYTES long."""
    parts, size, i = [], 2, 0
    while True:
        text = command(i)
        if size + len(text) + 1 > BATCH_BYTES:
            break
        parts.append(text)
        size += len(text) + 1
        i += 1
    return "[" + ",".join(parts) + "]"


def unknown(_):
    return '{"name":"Zzz"}'


def move(i):
    # Far future and far past in turn, for elements no map holds, answering requests never made.
    at = "32503680000000" if i % 2 else "5"
    return ('{"name":"MoveCommand","moveData":{"elementUID":%d,"speed":1.5,"x":1,"y":2,"angle":%d,'
            '"requestNumber":%d},"applyTime":"%s"}' % (900000 + i, i % 360, i + 7, at))


class RelayHost:
    def __init__(self, address):
        self.sock = socket.create_connection(address, timeout=10)
        self.buffer = b""
        self.own = None
        self.members = []
        self.room = None
        self.sock.sendall(b"createRoom;\r\n")

    def lines(self, wait):
        """The frames that arrived within `wait` seconds, as their text without the end mark."""
        out = []
        ready, _, _ = select.select([self.sock], [], [], wait)
        if ready:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ConnectionError("the relay closed")
            self.buffer += chunk
        while b"\n" in self.buffer:
            line, self.buffer = self.buffer.split(b"\n", 1)
            out.append(line.decode(errors="replace").strip().rstrip("!"))
        return out

    def take(self, wait):
        """Reads what came: the room, the host's own id, members to greet. New members greeted."""
        for line in self.lines(wait):
            fields = line.split(";")
            if len(fields) < 2:
                continue
            if fields[0] == "create" and self.room is None:
                self.room = fields[1]
                print(f"hostile-host: room {self.room}", flush=True)
            elif fields[1] == "open":
                if self.own is None:
                    self.own = fields[0]
                elif fields[0] != self.own and fields[0] not in self.members:
                    self.members.append(fields[0])
                    self.sock.sendall(f"{fields[0]};hostUID!\r\n".encode())

    def broadcast(self, body):
        self.sock.setblocking(True)
        self.sock.sendall(f"*;{body}!\r\n".encode())


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    attack, seconds, target = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    texts = {"quiet": None, "unknown-flood": batch(unknown), "move-flood": batch(move)}
    if attack not in texts:
        sys.exit(f"hostile-host: no attack {attack}")
    host, port = target.rsplit(":", 1)
    relay = RelayHost((loopback_only(host), int(port)))
    while not relay.members:
        relay.take(0.2)
    start = time.monotonic()
    end, kept, sent, text, due, ended = start + seconds, 0.0, 0, texts[attack], start, ""
    try:
        while time.monotonic() < end:
            now = time.monotonic()
            if now - kept >= 2:
                relay.broadcast("keepopen")
                kept = now
            if text is not None and now >= due:
                relay.broadcast(text)
                sent += 1
                due += 0.25
            relay.take(max(0.0, min(due, end) - time.monotonic()))
    except OSError as error:
        ended = f"; the relay ended the link ({error})"
    relay.sock.close()
    size = len(text) if text else 0
    print(f"hostile-host: {attack}: {sent} batches of {size} bytes to {len(relay.members)} members "
          f"in {time.monotonic() - start:.1f} s{ended}")


if __name__ == "__main__":
    main()
