#!/usr/bin/env python3
"""A hostile peer of a running game host, for tools/attack-host.sh: one attack for a given time.

  hostile-peer.py ATTACK SECONDS lan HOST:PORT      the host's LAN WebSocket server
  hostile-peer.py ATTACK SECONDS relay HOST:PORT/ROOM   a member of the room ROOM of the relay

Attacks:
  open-close       forged open and close announcements of its own member id, as fast as the relay
                   takes them (relay only)
  close-after-ping pings, then the connection closes; again and again with a new one
  idle-members     1,030 connections that join and then say nothing (relay: members of the room)
  many-addresses   63 connections, each from its own address 127.0.0.2 ... 127.0.0.64, idle
  big-messages     8 connections, each sending 1 MB text messages
  join-flood       one connection sending joins that move a gamepad from slot to slot

Only loopback addresses are ever connected to. Prints one line: what was sent. Randomness is seeded.
"""
import base64
import os
import random
import select
import socket
import struct
import sys
import time

RNG = random.Random(36)
ROOM = None  # the relay's room to join


def loopback_only(host):
    address = socket.gethostbyname(host)
    if not address.startswith("127."):
        sys.exit(f"hostile-peer: {host} is not a loopback address; nothing sent")
    return address


class Peer:
    """One connection; send() takes a request text, drain() reads and drops what arrives."""

    def __init__(self, kind, address, source=None, room=None):
        self.kind = kind
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if source:
            self.sock.bind((source, 0))
        self.sock.settimeout(5)
        self.sock.connect(address)
        self.host_id = None
        self.buffer = b""
        if kind == "lan":
            self._websocket_handshake(address)
        else:
            self._join(room)
        self.sock.setblocking(False)

    def _websocket_handshake(self, address):
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(
            (f"GET / HTTP/1.1\r\nHost: {address[0]}:{address[1]}\r\nUpgrade: websocket\r\n"
             f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("closed during the handshake")
            answer += chunk
        if b" 101 " not in answer.split(b"\r\n", 1)[0]:
            raise ConnectionError("handshake refused")

    def _join(self, room):
        self._line("joinRoom;" + room)
        greeting = self._read_until(lambda line: line.endswith(";hostUID!"))
        self.host_id = greeting.split(";")[0]

    def _line(self, text):
        self.sock.sendall(text.encode() + b"\r\n")

    def _read_until(self, wanted):
        end = time.monotonic() + 10
        while time.monotonic() < end:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                text = line.decode(errors="replace").strip()
                if wanted(text):
                    return text
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("closed")
            self.buffer += chunk
        raise ConnectionError("no answer")

    def send(self, text):
        if self.kind == "lan":
            data = text.encode()
            mask = os.urandom(4)
            if len(data) < 126:
                head = struct.pack("!BB", 0x81, 0x80 | len(data))
            elif len(data) < 65536:
                head = struct.pack("!BBH", 0x81, 0x80 | 126, len(data))
            else:
                head = struct.pack("!BBQ", 0x81, 0x80 | 127, len(data))
            masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data)) if len(data) < 4096 else _mask(data, mask)
            self._send_all(head + mask + masked)
        else:
            body = text.replace("!", "\\u0021").replace(";", "\\u003b")
            self._send_all(f"{self.host_id};{body}!\r\n".encode())

    def send_frame(self, frame):
        """A raw relay frame after the member's own id is put in front by the relay."""
        self._send_all(f"{self.host_id};{frame}!\r\n".encode())

    def _send_all(self, data):
        view = memoryview(data)
        end = time.monotonic() + 5
        while view and time.monotonic() < end:
            try:
                sent = self.sock.send(view)
                view = view[sent:]
            except BlockingIOError:
                self.drain()
                select.select([], [self.sock], [], 0.05)
        if view:
            raise ConnectionError("the host takes nothing")

    def drain(self):
        try:
            while self.sock.recv(1 << 20):
                pass
        except (BlockingIOError, InterruptedError):
            pass

    def close(self):
        self.sock.close()


def _mask(data, mask):
    whole = (mask * (len(data) // 4 + 1))[: len(data)]
    return (int.from_bytes(data, "big") ^ int.from_bytes(whole, "big")).to_bytes(len(data), "big")


def ping(sequence):
    return '{"name":"PingCommandRequest","sequenceNum":%d}' % sequence


def join(slot):
    return '{"name":"MatchJoinRequest","slotUID":%d,"gamepadName":"evil"}' % slot


def connect_many(kind, address, count, sources=None):
    peers = []
    for i in range(count):
        try:
            peers.append(Peer(kind, address, sources[i] if sources else None, ROOM))
        except OSError:
            pass
    return peers


def run(attack, seconds, kind, address):
    end = time.monotonic() + seconds
    sent = 0
    peers = []
    if attack == "open-close":
        if kind != "relay":
            sys.exit("hostile-peer: open-close goes through the relay")
        peers = [Peer(kind, address, room=ROOM)]
        while time.monotonic() < end:
            peers[0].send_frame("open" if sent % 2 == 0 else "close")
            sent += 1
            if sent % 256 == 0:
                peers[0].drain()
    elif attack == "close-after-ping":
        while time.monotonic() < end:
            try:
                peer = Peer(kind, address, room=ROOM)
                for i in range(20):
                    peer.send(ping(i))
                    sent += 1
                if kind == "relay":
                    peer.send_frame("close")
                peer.close()
            except OSError:
                time.sleep(0.05)
    elif attack in ("idle-members", "many-addresses"):
        count, sources = 1030, None
        if attack == "many-addresses":
            count, sources = 63, [f"127.0.0.{i}" for i in range(2, 65)]
        peers = connect_many(kind, address, count, sources)
        sent = len(peers)
        while time.monotonic() < end:
            for peer in peers:
                peer.drain()
            time.sleep(0.2)
    elif attack == "big-messages":
        peers = connect_many(kind, address, 8)
        big = '{"name":"MoveCommandRequest","pad":"' + "x" * (1 << 20) + '"}'
        while time.monotonic() < end and peers:
            for peer in list(peers):
                try:
                    peer.send(big)
                    sent += 1
                except OSError:
                    peers.remove(peer)
    elif attack == "join-flood":
        peers = [Peer(kind, address, room=ROOM)]
        while time.monotonic() < end:
            peers[0].send(join(RNG.choice([-1] + list(range(1, 17)))))
            sent += 1
            if sent % 64 == 0:
                peers[0].drain()
    else:
        sys.exit(f"hostile-peer: no attack {attack}")
    for peer in peers:
        peer.close()
    print(f"hostile-peer: {attack}: {sent} sent, {len(peers)} connections held")


def main():
    if len(sys.argv) != 5 or sys.argv[3] not in ("lan", "relay"):
        sys.exit(__doc__)
    global ROOM
    attack, seconds, kind, target = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
    if kind == "relay":
        target, ROOM = target.split("/", 1)
    host, port = target.rsplit(":", 1)
    run(attack, seconds, kind, (loopback_only(host), int(port)))


if __name__ == "__main__":
    main()
