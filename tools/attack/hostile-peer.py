#!/usr/bin/env python3
"""A hostile peer of a running game host, for tools/attack/attack-host.sh: one attack for a given time.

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
  seat-hog         one connection joins gamepads hog-0 ... hog-7, then a newcomer from another
                   address joins gamepad "newcomer"; both hold on to the end
  map-flood-read   8 connections from 127.0.13.1 each send, as fast as the socket takes them, arrays
  map-flood-noread of 256 map requests, reading what arrives or never reading
  ping-flood-noread 56 connections, 8 from each of 127.0.14.1 ... 127.0.14.7, send arrays of 200 pings
                   and never read
  grace-reconnect  8 raw TCP connections (no handshake, no join) from each of 127.0.3.1 ... 127.0.3.8
                   (and fd00::3:1 ... fd00::3:8 where loopback holds them), each closed at 4 s and
                   opened again; a newcomer from 127.0.4.1 tries to get in every 0.5 s
  relay-crowd      56 members, 8 from each of 127.0.17.1 ... 127.0.17.7, each sending 450 frames a
                   second (the relay harness counts a frame twice, as a line and as a frame, against
                   a member's 1,000 a second: any faster and the relay, not the host, would stop
                   them); a fresh member from 127.0.18.1 joins every 0.5 s (relay only)
  relay-backlog    two members, from 127.0.31.1 and 127.0.32.1, each send 13.2 MB of 64 KB frames at
                   once (within the relay harness's burst), then keep their links open to the end; prints
                   how many the host closed (relay only: attack-host.sh slows the host's link for it)
  relay-spread     twelve members, from 127.0.33.1 ... 127.0.33.12, each sending 300 KB a second in 32 KB
                   frames (each past its share of the room and under the host's rate for closing one),
                   keeping their links open; prints how many the host closed (relay only:
                   attack-host.sh slows the host's link for it)
  relay-thin-5mbit four members, from 127.0.34.1 ... 127.0.34.4, each sending 200 KB a second in 32 KB
                   frames (each under its share of the room), together past the host's link slowed to
                   5 Mbit; prints how many the host closed and how soon (relay only: attack-host.sh
                   slows the host's link for it)
  relay-thin-10mbit nine members, from 127.0.35.1 ... 127.0.35.9, each sending 140 KB a second, past
                   the host's link slowed to 10 Mbit; the same
  relay-askers     four members of one address (127.0.7.1), none with a seat, each asking for the match
                   record ({"name":"MatchRequest"}) every 16 ms and reading what it is sent, keeping its
                   link open; one the host closes comes back 0.5 s later; prints how many times the host
                   closed them and what they read (relay only: attack-host.sh limits the host's uplink
                   for it)
  relay-askers-4   the same from four machines, 127.0.36.1 ... 127.0.36.4, of 6, 7, 8 and 7 members
  (-5mbit)         (attack-host.sh limits the host's uplink to 10 Mbit, or to 5)
  relay-small-crowd  24 members, 12 from each of 127.0.37.1 and 127.0.37.2, each sending 31 KB a second
                   of 1 KB frames no game knows, keeping their links open; prints how many the host
                   closed and how soon (relay only: attack-host.sh slows the host's link for it)
  relay-members-NxRk  N members of N addresses (127.0.38.1 ... 127.0.38.N), none with a seat, each
                   sending R KB a second (1,024 bytes) in 60 frames a second no game knows, as a player
                   moving and aiming every frame does, keeping their links open; prints how many the
                   host closed and how soon (relay only; e.g. relay-members-3x23k)
  relay-rooms      61 rooms made from 127.0.40.1 ... 127.0.40.4, each made again as soon as the relay
                   closes it, while a newcomer from 127.0.41.1 asks for the room list every 0.5 s (relay
                   only: the relay of the tests)
  record-flood     one connection from 127.0.23.1 without a seat asks for the match record 100 times a
                   second, reading what comes, while 56 connections, 8 from each of 127.0.24.1 ...
                   127.0.24.7, send one ping and then only read (answering the host's pings, keeping
                   their relay links open) and come back 0.5 s after the host closes them; prints what
                   each reader got a second
  machine-seats    six connections from 127.0.25.1 each join one gamepad (machine-0 ... machine-5) in
                   the lobby, then a newcomer from 127.0.26.1 joins gamepad "newcomer"
  host-address-seats  machine-seats with the six members at the address the relay sees the host at (the
                   relay's own loopback address: behind the host's own NAT, as far as the relay tells)
                   (relay only)
  couch-thief      one connection from 127.0.27.1 joins two gamepads (couch-a, couch-b), connections
                   of one seat each, from 127.0.28.1 on, join the slots the record then shows free,
                   then a thief from 127.0.29.1 joins gamepad "thief-0"
  fill-seats       connections from 127.0.30.1 on, one seat each, join until the match has no free seat,
                   and hold their seats to the end
  rotate-places    64 connections that each send a ping and live 3.5 s, replaced at once (also when the
                   host closes one) from the next of the 231 addresses 127.0.21.10 ... 127.0.21.240; a
                   newcomer from 127.0.21.250 tries to get in every 0.5 s
  newcomer-stream  one connection from each of 127.0.0.2 ... 127.0.0.64 (the games' own /24) sends a ping
                   and holds its place; 4 s later a newcomer every 0.05-0.25 s from the next of
                   127.0.0.65 ... 127.0.0.249, each sending a ping and holding on, while an honest joiner
                   from 127.0.0.250 reads the lobby for 1.5 s (pinging every 0.2 s, as the game does),
                   then joins gamepad "joiner" and waits for its answer; closed on the way, it connects
                   again (LAN only)
  places-stream    newcomer-stream without its joiner, for a real game to join meanwhile, until the time
                   or SIGTERM (LAN only)
  churn-fake-ask   every place held from the 151 addresses 127.0.0.100 ... 127.0.0.250 (the games' own
                   /24), each connection's first message naming the join's kind but no join
                   ({"name":"Zz","MatchJoinRequest":1}), each holding on; newcomers from the next
                   address, up to 150 a second, as fast as the host takes them; a newcomer from
                   127.0.0.251 knocks every 0.5 s, and an honest joiner from 127.0.0.252 reads the lobby
                   1.5 s and asks for a seat, again on a new connection whenever it is closed (LAN only)
  churn-ping       churn-fake-ask with a ping as each connection's first message: no ask at all
  churn-watcher    connections of one seat each fill the match (as fill-seats), a watcher from
                   127.0.0.253 joins and is told the match is full, then churn-ping runs; prints whether
                   the watcher kept its connection (LAN only)
  crowd-fake-ask,  churn-fake-ask and churn-ping without their newcomer and joiner, for a real game to
  crowd-ping       join meanwhile, until the time or SIGTERM (LAN only)
  ipv6-crowd       one machine of the host's IPv6 /64: connections to the host's fd00:0:0:6::1 from the
                   1,536 addresses fd00:0:0:6::1:1 ... fd00:0:0:6::1:600 of that /64 in turn, each
                   address every 31 s (under the churn limit of one address), each connection's first
                   message a join for a slot no slot has ({"name":"MatchJoinRequest","slotUID":999,...}),
                   each holding on; a newcomer from 127.0.0.251 knocks every 0.5 s and an honest joiner
                   from 127.0.0.252 reads the lobby 1.5 s and asks for a seat, again on a new connection
                   whenever it is closed (LAN only: attack-host.sh gives its namespace's loopback the
                   /64 and the host's address in it)
  crowd-ipv6       ipv6-crowd without its newcomer and joiner, for a real game to join meanwhile, until
                   the time or SIGTERM (LAN only)
  no-slot-join     one connection reads the lobby's record, sends a join for a slot number no slot has
                   (slotUID 999), and reads the record that comes after it; prints the computer players
                   before and after, and how the join was answered (LAN, in a lobby with a computer
                   player)
  seated-players   three players of three machines, 127.0.42.1 ... 127.0.42.3, each join a seat (in the
                   lobby) and stay as honest games do: reading all, pinging every 0.2 s (1 s through the
                   relay); each second a line "seated: T s: rtt R1 R2 R3", the longest round trip of
                   each (an unanswered ping counting its age), and how a connection ended ("seated-N
                   ended: close:tooSlow", or the socket's error); at the end "result: seated E1,E2,E3"
                   ("kept" for one still open); ends by SIGTERM or the time
  renamer          a player of its own machine, 127.0.43.1, its socket's receive buffer 4 KB, joins a seat
                   (in the lobby) and plays as a game does (reading all, pinging every 0.2 s) until
                   SIGUSR1; then it reads nothing more and renames its slot ten times a second (the host
                   answers each rename with the record to everyone), pinging on, until its connection
                   ends, the time or SIGTERM; at the end "result: renamer HOW-after-S-s" (its socket's
                   error, counted from when it stopped reading), "kept" or "never-stopped-reading"
                   (LAN only)
  rename-noread    four watchers of four machines, 127.0.44.1 ... 127.0.44.4, without a seat, read all
                   they are sent and ping every 0.2 s while the renamer stops reading (attack-host.sh
                   signals it once they watch); prints "result: closed N/4", the watchers the host
                   closed (LAN only)
  silent-client    one connection from 127.0.19.1 that sends the unknown request "silent-client-hello"
                   (the host logs it with its client id), then pings as a client does, until the
                   caller stops the process (SIGSTOP); it runs until ended

The attacks above that name no address come from 127.0.7.1, a machine apart from the games': on the
LAN the host's own address is the host's machine, whose connections each count alone, and through the
relay the honest games are at the relay's own address, whose members the host counts as one machine. Only loopback addresses and
the machine's own are ever connected to, and the address ipv6-crowd names, which must be on the namespace's loopback. Prints a line of what was sent, and for the attacks
with newcomers a line "result: probes IN/TRIED wait SECONDS" (the longest a newcomer, trying again
every 0.5 s, waited to get in). The seat attacks print "result: seats HELD/OF join HOW SECONDS": the
seats the attacking machine (machine-seats) or the couch (couch-thief) holds in the last match record,
and how the newcomer's or thief's join was answered, counted from its connecting: "seated" (a record
seats its gamepad), "full" (a record leaves it out with no seat free for a person) or "none" (no such
record came); newcomer-stream prints "result: seats SEATED/TRIES join HOW SECONDS" of the joiner, counted
from its first connecting, and "result: probes IN/TRIED wait -" of the stream. record-flood prints "result: readers KB/s EACH closed N". no-slot-join prints "result: seats
AFTER/BEFORE join HOW SECONDS" of the computer players, "noslot" for a record that seats nobody of its
join. Randomness is seeded.
"""
import base64
import json
import os
import random
import re
import select
import signal
import socket
import struct
import sys
import threading
import time



def relay_keep_open_seconds():
    """The game's relay keep-open interval (kRelayKeepOpen), read from where the game sets it."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "game", "base", "PeerCosts.h")
    with open(header, encoding="utf-8") as f:
        found = re.search(r"kRelayKeepOpen\{(\d+)\}", f.read())
    if not found:
        sys.exit(f"hostile-peer: no kRelayKeepOpen in {header}")
    return int(found.group(1)) / 1000


RNG = random.Random(36)
KEEP_OPEN = relay_keep_open_seconds()  # how often a relay member sends a keep-open
ROOM = None  # the relay's room to join
OTHER_MACHINE = "127.0.7.1"  # of the attacks that name no address


def own_address_only(host):
    """The address, when it is a loopback one or one of this machine's own (a network namespace's, where
    a relay of the tests listens): nothing else is ever attacked."""
    address = socket.gethostbyname(host)
    if address.startswith("127."):
        return address
    probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        probe.bind((address, 0))
    except OSError:
        sys.exit(f"hostile-peer: {host} is neither a loopback address nor this machine's own; nothing sent")
    finally:
        probe.close()
    return address


class Peer:
    """One connection; send() takes a request text, drain() reads and drops what arrives."""

    def __init__(self, kind, address, source=None, room=None, raw=False, timeout=5, receive_buffer=0):
        self.kind = kind
        # An attack of no address of its own comes from another machine than the games': on the LAN
        # the host's own address is its own machine, whose connections each count alone; through the
        # relay the honest games are there, and the host counts its members as one machine.
        if source is None:
            source = OTHER_MACHINE
        self.sock = open_socket(address, source, timeout, receive_buffer)
        self.host_id = None
        self.buffer = b""
        self.inbuf = bytearray()  # what pump() has not yet cut into messages
        self.partial = bytearray()  # a message's frames so far
        self.received = 0
        self.closed = False
        self.ended = ""  # how the connection ended: the host's close and its reason, or the socket's error
        try:
            if raw:
                pass
            elif kind == "lan":
                self._websocket_handshake(address)
            else:
                self._join(room)
                self.inbuf += self.buffer
        except (OSError, ValueError):
            self.sock.close()
            raise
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
        self.inbuf += answer.split(b"\r\n\r\n", 1)[1]

    def _join(self, room):
        self._line("joinRoom;" + room)
        greeting = self._read_until(lambda line: line.endswith(";hostUID!"))
        self.host_id = greeting.split(";")[0]

    def _line(self, text):
        self.sock.sendall(text.encode() + b"\r\n")

    def _read_until(self, wanted):
        end = time.monotonic() + self.sock.gettimeout()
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
        self._send_all(wire_bytes(self.kind, self.host_id, text))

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
                self.pump(keep=False)
                select.select([], [self.sock], [], 0.05)
        if view:
            raise ConnectionError("the host takes nothing")

    def drain(self):
        try:
            while self.sock.recv(1 << 20):
                pass
        except (BlockingIOError, InterruptedError):
            pass

    def pump(self, keep=True):
        """Reads what has arrived, answering the host's pings; the whole messages among it (when keep),
        or None once the connection has ended."""
        if self.closed:
            return None
        try:
            while True:
                chunk = self.sock.recv(1 << 20)
                if not chunk:
                    self.closed = True
                    self.ended = self.ended or "closed"
                    break
                self.received += len(chunk)
                self.inbuf += chunk
        except (BlockingIOError, InterruptedError):
            pass
        except OSError as error:
            self.closed = True
            self.ended = self.ended or error.strerror or "error"
        messages = self._websocket_messages(keep) if self.kind == "lan" else self._relay_messages(keep)
        return None if self.closed else messages

    def _websocket_messages(self, keep):
        messages, buf, at = [], self.inbuf, 0
        while len(buf) - at >= 2:
            head, size, start = buf[at], buf[at + 1] & 0x7F, at + 2
            if size == 126:
                if len(buf) - at < 4:
                    break
                size, start = struct.unpack_from("!H", buf, at + 2)[0], at + 4
            elif size == 127:
                if len(buf) - at < 10:
                    break
                size, start = struct.unpack_from("!Q", buf, at + 2)[0], at + 10
            if len(buf) - start < size:
                break
            opcode, at = head & 0x0F, start + size
            if opcode == 9:  # a ping: the pong keeps the connection open
                payload = bytes(buf[start:at])
                mask = os.urandom(4)
                try:
                    self.sock.send(struct.pack("!BB", 0x8A, 0x80 | len(payload)) + mask + _mask(payload, mask))
                except OSError:
                    pass
            elif opcode == 8:
                self.closed = True
                reason = bytes(buf[start + 2:at]).decode(errors="replace") if at - start > 2 else ""
                self.ended = self.ended or f"close:{reason or '-'}"
            elif opcode in (0, 1, 2) and keep:
                self.partial += buf[start:at]
                if head & 0x80:
                    messages.append(self.partial.decode(errors="replace"))
                    self.partial = bytearray()
        del buf[:at]
        return messages

    def _relay_messages(self, keep):
        messages = []
        lines = bytes(self.inbuf).split(b"\n")
        self.inbuf = bytearray(lines.pop())
        for line in lines if keep else []:
            frame = line.decode(errors="replace").rstrip("\r")
            if frame.endswith("!") and ";" in frame:
                body = frame[:-1].split(";", 1)[1]
                # The host's (or the relay's) word on why the member goes, before its close.
                if body in ("tooSlow", "hostLeft"):
                    self.ended = self.ended or f"close:{body}"
                messages.append(body)
        return messages

    def keep_open(self):
        """A relay member's keep-open frame, as the game's member sends one every KEEP_OPEN."""
        if self.kind == "relay":
            self.send_frame("keepopen")

    def close(self):
        self.sock.close()


def open_socket(address, source, timeout, receive_buffer=0):
    """A connection to the loopback address, from a source address of either family (an IPv6 source
    reaches the same listener through ::1, or the IPv6 address given); `receive_buffer`: the socket's
    receive buffer in bytes (0: the system's)."""
    if source and ":" in source:
        sock = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
        sock.bind((source, 0))
        if ":" not in address[0]:
            address = ("::1", address[1])
    else:
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if source:
            sock.bind((source, 0))
    if receive_buffer:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    sock.settimeout(timeout)
    try:
        sock.connect(address)
    except OSError:
        sock.close()
        raise
    return sock


def wire_bytes(kind, host_id, text):
    """The bytes of one request as sent: a masked WebSocket frame, or a relay frame to the host."""
    if kind == "relay":
        body = text.replace("!", "\\u0021").replace(";", "\\u003b")
        return f"{host_id};{body}!\r\n".encode()
    data = text.encode()
    mask = os.urandom(4)
    if len(data) < 126:
        head = struct.pack("!BB", 0x81, 0x80 | len(data))
    elif len(data) < 65536:
        head = struct.pack("!BBH", 0x81, 0x80 | 126, len(data))
    else:
        head = struct.pack("!BBQ", 0x81, 0x80 | 127, len(data))
    return head + mask + _mask(data, mask)


def _mask(data, mask):
    whole = (mask * (len(data) // 4 + 1))[: len(data)]
    return (int.from_bytes(data, "big") ^ int.from_bytes(whole, "big")).to_bytes(len(data), "big")


def ping(sequence):
    return '{"name":"PingCommandRequest","sequenceNum":%d}' % sequence


def join(slot, gamepad="evil"):
    return '{"name":"MatchJoinRequest","slotUID":%d,"gamepadName":"%s"}' % (slot, gamepad)


def connect_many(kind, address, count, sources=None, end=None):
    """Up to count connections, as many as are made before the end (a host that greets slowly or not
    at all would otherwise hold the attack up for the timeout of each)."""
    peers = []
    for i in range(count):
        if end is not None and time.monotonic() >= end:
            break
        try:
            peers.append(Peer(kind, address, sources[i] if sources else None, ROOM))
        except OSError:
            pass
    return peers


class Flooder:
    """Connections that each send one message again and again, as fast as their sockets take it,
    reading what arrives or not; one the host drops is opened again (at most every 0.5 s)."""

    def __init__(self, kind, address, sources, text, read):
        self.kind, self.address, self.text, self.read = kind, address, text, read
        self.slots = [{"source": source, "peer": None, "data": b"", "left": b"", "opened": 0.0} for source in sources]
        self.sent = self.opened = self.dropped = 0

    def _open(self, slot, now):
        slot["opened"] = now
        try:
            slot["peer"] = Peer(self.kind, self.address, slot["source"], ROOM)
            self.opened += 1
            slot["data"] = wire_bytes(self.kind, slot["peer"].host_id, self.text)
            slot["left"] = slot["data"]
        except OSError:
            slot["peer"] = None

    def pump(self, end):
        while time.monotonic() < end:
            now = time.monotonic()
            for slot in self.slots:
                if slot["peer"] is None and now - slot["opened"] >= 0.5:
                    self._open(slot, now)
            live = [slot for slot in self.slots if slot["peer"]]
            if not live:
                time.sleep(0.05)
                continue
            _, writable, _ = select.select([], [slot["peer"].sock for slot in live], [], 0.05)
            for slot in live:
                peer = slot["peer"]
                try:
                    if self.read:
                        peer.drain()
                    if peer.sock not in writable:
                        continue
                    for _ in range(64):
                        sent = peer.sock.send(slot["left"])
                        slot["left"] = slot["left"][sent:]
                        if slot["left"]:
                            break
                        self.sent += 1
                        slot["left"] = slot["data"]
                except (BlockingIOError, InterruptedError):
                    pass
                except OSError:
                    peer.close()
                    slot["peer"] = None
                    self.dropped += 1

    def close(self):
        for slot in self.slots:
            if slot["peer"]:
                slot["peer"].close()

    def summary(self):
        return f"{self.sent} messages sent on {self.opened} connections, {self.dropped} dropped by the host"


class Newcomer(threading.Thread):
    """Tries to get in (a WebSocket handshake, or a relay member greeted by its host) every 0.5 s from
    its own address until the end; each one that gets in leaves at once. Counts who got in, and the
    longest a newcomer trying again and again waited."""

    def __init__(self, kind, address, source, end):
        super().__init__(daemon=True)
        self.kind, self.address, self.source, self.end = kind, address, source, end
        self.tried = self.got_in = 0
        self.longest = 0.0

    def run(self):
        waiting_since = None
        while time.monotonic() < self.end:
            start = time.monotonic()
            if waiting_since is None:
                waiting_since = start
            self.tried += 1
            try:
                Peer(self.kind, self.address, self.source, ROOM, timeout=max(0.5, min(10, self.end - start))).close()
                self.got_in += 1
                self.longest = max(self.longest, time.monotonic() - waiting_since)
                waiting_since = None
            except OSError:
                pass
            time.sleep(max(0.0, start + 0.5 - time.monotonic()))
        if waiting_since is not None:
            self.longest = max(self.longest, self.end - waiting_since)

    def result(self):
        self.join(12)
        return f"result: probes {self.got_in}/{self.tried} wait {self.longest:.1f}"


def loopback_v6_sources(prefix, count):
    """fd00::PREFIX:1 ... where the loopback holds them (attack-host.sh adds them in its namespace)."""
    sources = []
    for i in range(1, count + 1):
        probe = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
        try:
            probe.bind((f"fd00::{prefix}:{i}", 0))
            sources.append(f"fd00::{prefix}:{i}")
        except OSError:
            pass
        finally:
            probe.close()
    return sources


def grace_reconnect(kind, address, end):
    """Raw connections that never speak, each closed at 4 s and opened again (at once when the host
    closes it first, but at most every 0.5 s)."""
    sources = [f"127.0.3.{i}" for i in range(1, 9)]
    if kind == "lan":
        sources += loopback_v6_sources(3, 8)
    slots = [{"source": source, "sock": None, "opened": 0.0} for source in sources for _ in range(8)]
    newcomer = Newcomer(kind, address, "127.0.4.1", end)
    newcomer.start()
    opened = closed_by_host = 0
    while time.monotonic() < end:
        now = time.monotonic()
        for slot in slots:
            if slot["sock"] is not None and now - slot["opened"] >= 4.0:
                slot["sock"].close()
                slot["sock"] = None
            if slot["sock"] is None and now - slot["opened"] >= 0.5:
                slot["opened"] = now
                try:
                    slot["sock"] = open_socket(address, slot["source"], 2)
                    slot["sock"].setblocking(False)
                    opened += 1
                except OSError:
                    pass
        live = [slot for slot in slots if slot["sock"] is not None]
        readable, _, _ = select.select([slot["sock"] for slot in live], [], [], 0.05) if live else ([], [], [])
        for slot in live:
            if slot["sock"] not in readable:
                continue
            try:
                if slot["sock"].recv(65536):
                    continue
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                pass
            slot["sock"].close()
            slot["sock"] = None
            closed_by_host += 1
    for slot in slots:
        if slot["sock"] is not None:
            slot["sock"].close()
    print(f"hostile-peer: grace-reconnect: {opened} connections opened from {len(sources)} addresses, "
          f"{closed_by_host} closed by the host")
    print(newcomer.result())


def relay_crowd(kind, address, end):
    """Members, 8 from each address, each sending 450 frames a second; a fresh member every 0.5 s."""
    if kind != "relay":
        sys.exit("hostile-peer: relay-crowd goes through the relay")
    sources = [f"127.0.17.{i}" for i in range(1, 8) for _ in range(8)]
    members = connect_many(kind, address, len(sources), sources, end)
    newcomer = Newcomer(kind, address, "127.0.18.1", end)
    newcomer.start()
    frames = {id(member): f'{member.host_id};{{"name":"x"}}!\r\n'.encode() for member in members}
    for member in members:
        member.frames_sent = 0
    sent, tick, start = 0, 0.02, time.monotonic()
    while time.monotonic() < end and members:
        due = int((time.monotonic() - start) * 450)  # frames each member should have sent by now
        for member in list(members):
            try:
                member.drain()
                # Behind by more than half a second (a slow loop on a loaded machine): the rest is
                # skipped rather than sent at once, which would be a burst past the relay's budget.
                batch = min(due - member.frames_sent, 225)
                if batch > 0:
                    member._send_all(frames[id(member)] * batch)
                    sent += batch
                member.frames_sent = due
            except OSError:
                members.remove(member)
                member.close()
        time.sleep(tick)
    for member in members:
        member.close()
    rate = sent / max(1, len(sources)) / max(0.001, time.monotonic() - start)
    print(f"hostile-peer: relay-crowd: {sent} frames sent by {len(sources)} members ({rate:.0f} a second each), "
          f"{len(members)} held to the end")
    print(newcomer.result())


def relay_backlog(kind, address, end):
    """Two members, each of its own machine, send 13.2 MB at once; on a slow host link the relay queues
    it ahead of everyone else's frames."""
    if kind != "relay":
        sys.exit("hostile-peer: relay-backlog goes through the relay")
    members = connect_many(kind, address, 2, ["127.0.31.1", "127.0.32.1"], end)
    body = '{"name":"MoveCommandRequest","pad":"' + "b" * (64 << 10) + '"}'
    started, sent = time.monotonic(), 0
    for member in members:
        burst = f"{member.host_id};{body}!\r\n".encode() * 206
        try:
            member._send_all(burst)
            sent += len(burst)
        except OSError:
            pass
    took = time.monotonic() - started
    closed, kept = set(), time.monotonic()
    while time.monotonic() < end:
        for member in members:
            messages = member.pump()
            if messages is None or "close" in messages:
                closed.add(id(member))
        if time.monotonic() - kept >= 2:
            kept = time.monotonic()
            for member in members:
                if id(member) not in closed:
                    try:
                        member.keep_open()
                    except OSError:
                        closed.add(id(member))
        time.sleep(0.1)
    for member in members:
        member.close()
    print(f"hostile-peer: relay-backlog: {len(members)} members sent {sent / 1e6:.1f} MB in {took:.2f} s; "
          f"{len(closed)} closed by the host")


# The members' addresses, what each sends a second and in frames of how many bytes, and the frames'
# kind, of the attacks that spread a flood over members: relay-spread past a 20 Mbit host link, the
# thin ones each under its share, together past a 5 or 10 Mbit one, each member of its own machine;
# relay-small-crowd's members each under the rate a machine is never closed for, twelve to a machine,
# together past a 5 Mbit one.
MOVE, UNKNOWN = "MoveCommandRequest", "CrowdChatter"
SPREADS = {
    "relay-spread": ([f"127.0.33.{i}" for i in range(1, 13)], 300 * 1000, 32 * 1024, MOVE),
    "relay-thin-5mbit": ([f"127.0.34.{i}" for i in range(1, 5)], 200 * 1000, 32 * 1024, MOVE),
    "relay-thin-10mbit": ([f"127.0.35.{i}" for i in range(1, 10)], 140 * 1000, 32 * 1024, MOVE),
    "relay-small-crowd": ([f"127.0.37.{i}" for i in (1, 2) for _ in range(12)], 31 * 1024, 1024, UNKNOWN),
}


def spread_of(attack):
    """The spread of an attack (SPREADS, or relay-members-NxRk), or None."""
    if attack in SPREADS:
        return SPREADS[attack]
    found = re.fullmatch(r"relay-members-(\d+)x(\d+)k", attack)
    if not found or not 1 <= int(found[1]) <= 64:
        return None
    count, rate = int(found[1]), int(found[2]) * 1024
    # Sixty frames a second, as a game's every frame.
    return [f"127.0.38.{i}" for i in range(1, count + 1)], rate, max(64, rate // 60), UNKNOWN


def relay_spread(kind, address, end, attack="relay-spread"):
    """Members each send a steady rate in frames of a size (SPREADS): all together past what the
    host's slowed link from the relay carries, or each under what a machine may send. Prints how many
    the host closed, and how soon after the flood began the first and the last of them."""
    if kind != "relay":
        sys.exit(f"hostile-peer: {attack} goes through the relay")
    sources, rate, frame, name = spread_of(attack)
    count = len(sources)
    members = connect_many(kind, address, count, sources, end)
    # A frame on the wire, the member's id and the end with it, within its size.
    body = '{"name":"%s","pad":"%s"}' % (name, "s" * (frame - 48))
    frames = {id(member): f"{member.host_id};{body}!\r\n".encode() for member in members}
    per_second = rate / len(body)
    start = kept = time.monotonic()
    sent, closed, done = 0, {}, {id(member): 0 for member in members}
    while time.monotonic() < end:
        now = time.monotonic()
        due = int((now - start) * per_second)
        keep = now - kept >= KEEP_OPEN
        kept = now if keep else kept
        for member in members:
            if id(member) in closed:
                continue
            messages = member.pump()
            if messages is None or "close" in messages:
                closed[id(member)] = now - start
                continue
            try:
                # Behind by more than a second (a loaded machine): the rest is skipped.
                batch = min(due - done[id(member)], int(per_second))
                if batch > 0:
                    member._send_all(frames[id(member)] * batch)
                    sent += batch * len(frames[id(member)])
                done[id(member)] = due
                if keep:
                    member.keep_open()
            except OSError:
                closed[id(member)] = now - start
        time.sleep(0.02)
    for member in members:
        member.close()
    seconds = max(0.001, time.monotonic() - start)
    when = f"@{min(closed.values()):.1f}-{max(closed.values()):.1f}s" if closed else ""
    if len(members) < count:
        print(f"hostile-peer: {attack}: {count - len(members)} of {count} members never got in")
    print(f"hostile-peer: {attack}: {len(members)} members sent {sent / 1e6:.1f} MB in {seconds:.1f} s "
          f"({sent / 1e3 / seconds / max(1, len(members)):.0f} KB/s each); {len(closed)} closed by the host"
          f"{' ' + when[1:] + ' after the flood began' if when else ''}")
    print(f"result: closed {len(closed)}/{len(members)}{when}")


# The askers' machines: an address and how many members ask from it.
ASKERS = {
    "relay-askers": [(OTHER_MACHINE, 4)],
    "relay-askers-4": [("127.0.36.1", 6), ("127.0.36.2", 7), ("127.0.36.3", 8), ("127.0.36.4", 7)],
}
ASKERS["relay-askers-4-5mbit"] = ASKERS["relay-askers-4"]


def relay_askers(kind, address, end, attack):
    """Members without a seat each ask for the match record every 16 ms and read what they are sent
    (ASKERS); one the host closes comes back 0.5 s later. Prints how often the host closed them, how
    soon the first time, and what they read."""
    if kind != "relay":
        sys.exit(f"hostile-peer: {attack} goes through the relay")
    slots = [{"source": source, "peer": None, "opened": 0.0, "due": 0.0}
             for source, count in ASKERS[attack] for _ in range(count)]
    ask = '{"name":"MatchRequest"}'
    start = kept = time.monotonic()
    asked = opened = closed = read = 0
    first_closed = None
    while time.monotonic() < end:
        now = time.monotonic()
        keep = now - kept >= KEEP_OPEN
        kept = now if keep else kept
        for slot in slots:
            peer = slot["peer"]
            if peer is None:
                if now - slot["opened"] < 0.5:
                    continue
                slot["opened"] = now
                try:
                    peer = slot["peer"] = Peer(kind, address, slot["source"], ROOM, timeout=2)
                    slot["due"] = time.monotonic()
                    opened += 1
                except OSError:
                    continue
            try:
                # Every 16 ms; behind by more than a quarter second, the rest is skipped.
                slot["due"] = max(slot["due"], time.monotonic() - 0.25)
                while slot["due"] <= time.monotonic():
                    peer.send(ask)
                    asked += 1
                    slot["due"] += 0.016
                if keep:
                    peer.keep_open()
                messages = peer.pump()
                ended = messages is None or "close" in messages
            except OSError:
                ended = True
            if ended:
                closed += 1
                first_closed = first_closed if first_closed is not None else time.monotonic() - start
                read += peer.received
                peer.close()
                slot["peer"] = None
                slot["opened"] = time.monotonic()
        time.sleep(0.004)
    for slot in slots:
        if slot["peer"] is not None:
            read += slot["peer"].received
            slot["peer"].close()
    seconds = max(0.001, time.monotonic() - start)
    machines = ", ".join(f"{count} of {source}" for source, count in ASKERS[attack])
    when = f"@{first_closed:.1f}s" if first_closed is not None else ""
    print(f"hostile-peer: {attack}: {len(slots)} members ({machines}) asked {asked} times for the record on "
          f"{opened} connections, read {read / 1024 / seconds:.0f} KB/s together; closed {closed} times by the "
          f"host{', first ' + when[1:] + ' after the asking began' if when else ''}")
    print(f"result: closed {closed}/{len(slots)}{when}")


class RoomProber(threading.Thread):
    """Asks the relay for its room list every 0.5 s from its own address until the end, each time on a
    new connection: counts the answers, and the longest it went unanswered."""

    def __init__(self, address, source, end):
        super().__init__(daemon=True)
        self.address, self.source, self.end = address, source, end
        self.tried = self.got_in = 0
        self.longest = 0.0

    def run(self):
        waiting_since = None
        while time.monotonic() < self.end:
            start = time.monotonic()
            if waiting_since is None:
                waiting_since = start
            self.tried += 1
            try:
                sock = open_socket(self.address, self.source, 2)
                try:
                    sock.sendall(b"getRooms;\r\n")
                    answer = b""
                    while b"\n" not in answer:
                        chunk = sock.recv(65536)
                        if not chunk:
                            break
                        answer += chunk
                finally:
                    sock.close()
                if answer.startswith(b"rooms"):
                    self.got_in += 1
                    self.longest = max(self.longest, time.monotonic() - waiting_since)
                    waiting_since = None
            except OSError:
                pass
            time.sleep(max(0.0, start + 0.5 - time.monotonic()))
        if waiting_since is not None:
            self.longest = max(self.longest, self.end - waiting_since)

    def result(self):
        self.join(12)
        return f"result: probes {self.got_in}/{self.tried} wait {self.longest:.1f}"


def relay_rooms(kind, address, end):
    """61 rooms from four addresses, each made again from the next as soon as the relay closes it."""
    if kind != "relay":
        sys.exit("hostile-peer: relay-rooms goes through the relay")
    sources = [f"127.0.40.{i}" for i in range(1, 5)]
    rooms, made, turn = [], 0, 0

    def make_room():
        nonlocal made, turn
        source = sources[turn % len(sources)]
        turn += 1
        try:
            sock = open_socket(address, source, 2)
            sock.sendall(b"createRoom;\r\n")
            answer = b""
            while b"\n" not in answer:
                chunk = sock.recv(65536)
                if not chunk:
                    raise ConnectionError("closed")
                answer += chunk
            if not answer.startswith(b"create;"):
                raise ConnectionError("no room")
            sock.setblocking(False)
            rooms.append(sock)
            made += 1
        except OSError:
            pass

    for _ in range(61):
        make_room()
    prober = RoomProber(address, "127.0.41.1", end)
    prober.start()
    while time.monotonic() < end:
        for sock in list(rooms):
            try:
                if sock.recv(65536):
                    continue
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                pass
            sock.close()
            rooms.remove(sock)
        while len(rooms) < 61 and time.monotonic() < end:
            before = len(rooms)
            make_room()
            if len(rooms) == before:
                time.sleep(0.05)
                break
        time.sleep(0.05)
    for sock in rooms:
        sock.close()
    print(f"hostile-peer: relay-rooms: {made} rooms made from {len(sources)} addresses, {len(rooms)} held at the end")
    print(prober.result())


FAKE_ASK = '{"name":"Zz","MatchJoinRequest":1}'


class Crowd(threading.Thread):
    """Connections from the addresses in turn, each sending `first` once it is open and holding on
    (answering the host's pings), a new one at most `per_second` a second, as fast as the host takes
    them; those the host closes are let go. Until the end or stop()."""

    def __init__(self, kind, address, sources, first, end, per_second=150):
        super().__init__(daemon=True)
        self.kind, self.address, self.sources, self.first, self.end = kind, address, sources, first, end
        self.per_second = per_second
        self.tried = self.opened = self.closed = 0
        self.stopped = False

    def stop(self):
        self.stopped = True
        self.join(10)

    def run(self):
        peers, turn, due = [], 0, time.monotonic()
        while not self.stopped and time.monotonic() < self.end:
            time.sleep(max(0.0, due - time.monotonic()))
            due = max(due + 1.0 / self.per_second, time.monotonic() - 0.1)
            for peer in list(peers):
                if peer.pump(keep=False) is None:
                    peer.close()
                    peers.remove(peer)
                    self.closed += 1
            self.tried += 1
            try:
                peer = Peer(self.kind, self.address, self.sources[turn % len(self.sources)], ROOM, timeout=1)
                if self.first:
                    peer.send(self.first)
                peers.append(peer)
                self.opened += 1
            except OSError:
                pass
            turn += 1
        for peer in peers:
            peer.close()

    def summary(self):
        return f"{self.opened} of {self.tried} connections in, {self.closed} closed by the host"


def joiner_seated(kind, address, source, end, seats):
    """An honest joiner: reads the lobby for 1.5 s (pinging every 0.2 s), then asks for a seat, on a new
    connection whenever it is closed; (how, seconds from its first connecting, tries, its peer)."""
    started = time.monotonic()
    how, took, tries, joiner = "none", 0.0, 0, None
    while time.monotonic() < end and how != "seated":
        tries += 1
        try:
            joiner = Peer(kind, address, source, ROOM, timeout=2)
            reading, sequence = time.monotonic(), 0
            while time.monotonic() - reading < 1.5 and not joiner.closed:
                joiner.send(ping(sequence))
                sequence += 1
                hold([joiner], seats, time.monotonic() + 0.2)
            if joiner.closed:
                how = "closed"
                continue
            how, took = join_and_wait(joiner, "joiner", [], seats, started, max(2.5, min(10, end - started)))
        except OSError:
            how = "refused"
            time.sleep(0.2)
    took = time.monotonic() - started if how != "seated" else took
    return how, took, tries, joiner


IPV6_NETWORK = "fd00:0:0:6::"  # the host's /64 of ipv6-crowd, on the namespace's loopback
IPV6_HOST = IPV6_NETWORK + "1"


def on_loopback(address):
    """Whether the IPv6 address is one of the loopback interface's own (/proc/net/if_inet6)."""
    wanted = socket.inet_pton(socket.AF_INET6, address).hex()
    try:
        with open("/proc/net/if_inet6", encoding="ascii") as f:
            return any(line.split()[0] == wanted and line.split()[-1] == "lo" for line in f)
    except OSError:
        return False


def places_churn(kind, address, end, attack):
    """Every place held from 151 addresses of the games' own /24, turned over as fast as the host takes
    newcomers (ipv6-crowd: from 1,536 addresses of the host's /64, each every 31 s); a newcomer knocks
    every 0.5 s and an honest joiner asks for a seat, or (churn-watcher) a watcher told the match is full
    waits in the lobby."""
    if kind != "lan":
        sys.exit(f"hostile-peer: {attack} goes to a LAN host")
    first = FAKE_ASK if attack in ("churn-fake-ask", "crowd-fake-ask") else ping(0)
    sources = [f"127.0.0.{i}" for i in range(100, 251)]
    crowd_address, per_second = address, 150
    if attack in ("ipv6-crowd", "crowd-ipv6"):
        # One machine's addresses of the host's own /64, each opening a connection every 31 s.
        if not on_loopback(IPV6_HOST):
            sys.exit(f"hostile-peer: {attack}: {IPV6_HOST} is not on the loopback; nothing sent")
        first = join(999, "nobody")
        sources = [f"{IPV6_NETWORK}1:{i:x}" for i in range(1, 1537)]
        crowd_address, per_second = (IPV6_HOST, address[1]), len(sources) / 31
    seats = Seats()
    if attack.startswith("crowd-"):
        crowd = Crowd(kind, crowd_address, sources, first, end, per_second)
        # Ended by the caller (SIGTERM) once the real game has joined: the summary still comes.
        signal.signal(signal.SIGTERM, lambda *_: setattr(crowd, "stopped", True))
        crowd.start()
        time.sleep(2.0)
        print(f"hostile-peer: {attack}: under way", flush=True)
        crowd.join(max(0.0, end - time.monotonic()) + 5)
        print(f"hostile-peer: {attack}: {crowd.summary()}")
        return
    fillers, watcher = [], None
    if attack == "churn-watcher":
        for i in range(1, 17):
            try:
                filler = Peer(kind, address, f"127.0.30.{i}", ROOM)
            except OSError:
                break
            how, _ = join_and_wait(filler, f"fill-{i}", fillers, seats, time.monotonic(), 2.0)
            fillers.append(filler)
            if how != "seated":
                break
        watcher = Peer(kind, address, "127.0.0.253", ROOM)
        told, _ = join_and_wait(watcher, "watcher", fillers, seats, time.monotonic(), 3.0)
    crowd = Crowd(kind, crowd_address, sources, first, end, per_second)
    crowd.start()
    if watcher is not None:
        started = time.monotonic()
        while time.monotonic() < end and not watcher.closed:
            watcher.send(ping(0))
            hold([watcher] + fillers, seats, time.monotonic() + 0.2)
        kept = time.monotonic() - started
        crowd.stop()
        for peer in fillers + [watcher]:
            peer.close()
        how = "kept" if not watcher.closed else "closed"
        print(f"hostile-peer: {attack}: the watcher was told \"{told}\", then {how} under the crowd "
              f"({crowd.summary()})")
        print(f"result: seats {1 if how == 'kept' else 0}/1 join {told}-{how} {kept:.1f}")
        return
    newcomer = Newcomer(kind, address, "127.0.0.251", end)
    newcomer.start()
    time.sleep(1.0)  # the crowd under way
    how, took, tries, joiner = joiner_seated(kind, address, "127.0.0.252", end, seats)
    # The joiner stays seated while the crowd goes on: no newcomer takes its place.
    while time.monotonic() < end and joiner is not None and not joiner.closed:
        hold([joiner], seats, time.monotonic() + 0.2)
    if how == "seated" and joiner.closed:
        how = "seated-then-closed"
    crowd.stop()
    if joiner:
        joiner.close()
    print(f"hostile-peer: {attack}: {crowd.summary()}; the joiner: {how} after {tries} tries")
    print(f"result: seats {1 if how == 'seated' else 0}/{tries} join {how} {took:.1f}")
    print(newcomer.result())


def no_slot_join(kind, address, end):
    """A join for a slot number no slot has, between two records: the computer players before and after."""
    seats = Seats()
    peer = Peer(kind, address, OTHER_MACHINE, ROOM)
    ask_record(peer, [peer], seats)

    def npcs():
        return sum(1 for slot in seats.slots or [] if slot.get("type") == SLOT_COMPUTER)

    before = npcs()
    started = time.monotonic()
    peer.send(join(999, "nobody"))
    how, took = "none", 0.0
    while time.monotonic() - started < 3 and how == "none":
        for _, slots in seats.tend([peer]):
            seated = any(s.get("gamepadName") == "nobody" and s.get("type") == SLOT_PERSON for s in slots)
            how, took = "seated" if seated else "noslot", time.monotonic() - started
        time.sleep(0.02)
    ask_record(peer, [peer], seats)
    after = npcs()
    hold([peer], seats, end)
    peer.close()
    print(f"hostile-peer: no-slot-join: a join for slot 999: {how}; computer players {before} before, {after} after")
    print(f"result: seats {after}/{before} join {how} {took:.1f}")


def seat_hog(kind, address, end):
    # Both answer the host's pings and keep their relay links open: they hold on to the end.
    seats = Seats()
    hog = Peer(kind, address, "127.0.5.1", ROOM)
    for i in range(8):
        hog.send(join(-1, f"hog-{i}"))
        hold([hog], seats, time.monotonic() + 0.5)
    newcomer = Peer(kind, address, "127.0.6.1", ROOM)
    newcomer.send(join(-1, "newcomer"))
    hold([hog, newcomer], seats, end)
    hog.close()
    newcomer.close()
    print("hostile-peer: seat-hog: 8 joins, then the newcomer's")


def match_records(text):
    """The match records (MatchCommand) in one host message: a batch of commands, or one."""
    try:
        value = json.loads(text)
    except ValueError:
        return []
    commands = value if isinstance(value, list) else [value]
    return [c for c in commands if isinstance(c, dict) and c.get("name") == "MatchCommand"]


def slots_of(value):
    """Every player slot (a record with a gamepad name and a slot id) within a match record."""
    if isinstance(value, dict):
        if "gamepadName" in value and "slotUid" in value:
            return [value]
        return [slot for v in value.values() for slot in slots_of(v)]
    if isinstance(value, list):
        return [slot for v in value for slot in slots_of(v)]
    return []


SLOT_EMPTY, SLOT_COMPUTER, SLOT_PERSON = 0, 1, 2


class Seats:
    """The slots of the last match record any of the peers read."""

    def __init__(self):
        self.slots = None
        self.kept = 0.0

    def tend(self, peers):
        """Reads what the peers were sent, keeping relay members' links open every KEEP_OPEN; the records
        each read, as (peer, slots)."""
        read = [(peer, slots) for peer in peers for slots in self.read(peer)]
        if time.monotonic() - self.kept >= KEEP_OPEN:
            self.kept = time.monotonic()
            for peer in peers:
                try:
                    peer.keep_open()
                except OSError:
                    pass
        return read

    def read(self, peer):
        records = []
        for text in peer.pump() or []:
            for record in match_records(text):
                self.slots = slots_of(record)
                records.append(self.slots)
        return records

    def held(self, names):
        names = set(names)
        return sum(1 for slot in self.slots or [] if slot.get("gamepadName") in names and slot.get("type") == SLOT_PERSON)


def hold(peers, seats, until):
    """Reads what the peers are sent until the time, keeping relay members' links open."""
    while time.monotonic() < until:
        seats.tend(peers)
        time.sleep(0.02)


def join_and_wait(peer, name, others, seats, started, limit):
    """Joins the gamepad and waits for the record that answers it: "seated" (it holds a seat), "full"
    (it holds none and no slot is free for a person) or "none" within the limit; with the seconds
    since `started`."""
    peer.send(join(-1, name))
    while time.monotonic() - started < limit:
        for reader, slots in seats.tend([peer] + others):
            if reader is not peer:
                continue
            if any(s.get("gamepadName") == name and s.get("type") == SLOT_PERSON for s in slots):
                return "seated", time.monotonic() - started
            if not any(s.get("type") in (SLOT_EMPTY, SLOT_COMPUTER) for s in slots):
                return "full", time.monotonic() - started
        if peer.closed:
            return "closed", time.monotonic() - started
        time.sleep(0.02)
    return "none", limit


def ask_record(peer, peers, seats):
    """The current record, asked for at the end, so that the seats counted are the last ones."""
    try:
        peer.send('{"name":"MatchRequest"}')
    except OSError:
        pass
    hold(peers, seats, time.monotonic() + 1.0)


def machine_seats(kind, address, end, source="127.0.25.1", attack="machine-seats"):
    seats = Seats()
    machine = []
    for i in range(6):
        machine.append(Peer(kind, address, source, ROOM))
        machine[-1].send(join(-1, f"machine-{i}"))
        hold(machine, seats, time.monotonic() + 0.3)
    hold(machine, seats, time.monotonic() + 1.0)
    started = time.monotonic()
    peers = list(machine)
    try:
        newcomer = Peer(kind, address, "127.0.26.1", ROOM)
        peers.append(newcomer)
        how, took = join_and_wait(newcomer, "newcomer", machine, seats, started, max(2.5, min(10, end - started)))
    except OSError:
        how, took = "refused", time.monotonic() - started
    hold(peers, seats, end)
    ask_record(machine[0], peers, seats)
    for peer in peers:
        peer.close()
    held = seats.held(f"machine-{i}" for i in range(6))
    print(f"hostile-peer: {attack}: 6 connections of one address joined, then the newcomer: {how}")
    print(f"result: seats {held}/6 join {how} {took:.1f}")


def couch_thief(kind, address, end):
    seats = Seats()
    couch = Peer(kind, address, "127.0.27.1", ROOM)
    for name in ("couch-a", "couch-b"):
        couch.send(join(-1, name))
        hold([couch], seats, time.monotonic() + 0.3)
    peers = [couch]
    # As many as the record the couch's joins brought shows free slots: none takes a seat from anyone.
    free = sum(1 for slot in seats.slots or [] if slot.get("type") in (SLOT_EMPTY, SLOT_COMPUTER))
    for i in range(1, free + 1):
        try:
            filler = Peer(kind, address, f"127.0.28.{i}", ROOM)
        except OSError:
            break
        how, _ = join_and_wait(filler, f"fill-{i}", peers, seats, time.monotonic(), 2.0)
        peers.append(filler)
        if how != "seated":
            break
    fillers = len(peers) - 1
    hold(peers, seats, time.monotonic() + 0.5)
    started = time.monotonic()
    try:
        thief = Peer(kind, address, "127.0.29.1", ROOM)
        how, took = join_and_wait(thief, "thief-0", peers, seats, started, max(2.5, min(10, end - started)))
        peers.append(thief)
    except OSError:
        how, took = "refused", time.monotonic() - started
    hold(peers, seats, end)
    ask_record(couch, peers, seats)
    for peer in peers:
        peer.close()
    held = seats.held(["couch-a", "couch-b"])
    print(f"hostile-peer: couch-thief: the couch and {fillers} connections of one seat joined, then the thief: {how}")
    print(f"result: seats {held}/2 join {how} {took:.1f}")


def fill_seats(kind, address, end):
    """Every free seat taken, one a machine, and held to the end (answering the host's pings)."""
    seats = Seats()
    peers = []
    for i in range(1, 17):
        try:
            filler = Peer(kind, address, f"127.0.30.{i}", ROOM)
        except OSError:
            break
        how, _ = join_and_wait(filler, f"fill-{i}", peers, seats, time.monotonic(), 2.0)
        peers.append(filler)
        if how != "seated":
            break
    filled = seats.held(f"fill-{i}" for i in range(1, 17))
    print(f"hostile-peer: fill-seats: {filled} seats taken, one a machine", flush=True)
    hold(peers, seats, end)
    for peer in peers:
        peer.close()
    print(f"result: filled {filled}")


def record_flood(kind, address, end):
    """A connection without a seat asks for the record 100 times a second; 56 others only read."""
    flooder = Peer(kind, address, "127.0.23.1", ROOM)
    readers = [{"source": f"127.0.24.{i}", "peer": None, "opened": 0.0, "since": 0.0}
               for i in range(1, 8) for _ in range(8)]
    start = kept = time.monotonic()
    requests = closed = 0
    read_bytes, read_seconds = 0, 0.0

    def gone(slot, now):
        nonlocal read_bytes, read_seconds
        read_bytes += slot["peer"].received
        read_seconds += now - slot["since"]
        slot["peer"].close()
        slot["peer"] = None

    while time.monotonic() < end:
        now = time.monotonic()
        for slot in readers:
            if slot["peer"] is None and now - slot["opened"] >= 0.5:
                slot["opened"] = now
                try:
                    slot["peer"] = Peer(kind, address, slot["source"], ROOM, timeout=2)
                    slot["since"] = time.monotonic()
                    # One request, as a client sends on joining: the host then keeps it as a peer.
                    slot["peer"].send(ping(0))
                except OSError:
                    slot["peer"] = None
        # 100 a second; behind by more than half a second, the rest is skipped.
        due = int((time.monotonic() - start) * 100)
        requests = max(requests, due - 50)
        try:
            while requests < due and not flooder.closed:
                flooder.send('{"name":"MatchRequest"}')
                requests += 1
            flooder.pump(keep=False)
        except OSError:
            flooder.closed = True
        keep = time.monotonic() - kept >= KEEP_OPEN
        kept = time.monotonic() if keep else kept
        for slot in readers:
            if slot["peer"] is None:
                continue
            try:
                if keep:
                    slot["peer"].keep_open()
                ended = slot["peer"].pump(keep=False) is None
            except OSError:
                ended = True
            if ended:
                closed += 1
                gone(slot, time.monotonic())
        time.sleep(0.01)
    for slot in readers:
        if slot["peer"] is not None:
            gone(slot, time.monotonic())
    flooder.close()
    each = read_bytes / 1024 / max(0.001, read_seconds)
    print(f"hostile-peer: record-flood: {requests} record requests sent (the asker "
          f"{'closed by the host' if flooder.closed else 'open to the end'}); 56 readers got {each:.1f} KB/s each, "
          f"{closed} closed by the host")
    print(f"result: readers {each:.1f} closed {closed}")


def rotate_places(kind, address, end):
    """Every place held by connections that each live 3.5 s, replaced at once from the next address
    of one /24; a newcomer of that /24 knocks every 0.5 s."""
    sources = [f"127.0.21.{i}" for i in range(10, 241)]
    newcomer = Newcomer(kind, address, "127.0.21.250", end)
    newcomer.start()
    start = time.monotonic()
    slots = [{"peer": None, "until": start + 3.5 * (i + 1) / 64, "retry": 0.0} for i in range(64)]
    turn = opened = pushed_out = 0
    while time.monotonic() < end:
        for slot in slots:
            now = time.monotonic()
            peer = slot["peer"]
            if peer is not None:
                try:
                    ended = peer.pump(keep=False) is None
                except OSError:
                    ended = True
                if ended:
                    pushed_out += 1
                if ended or now >= slot["until"]:
                    peer.close()
                    slot["peer"] = None
                    slot["until"] = now + 3.5
            if slot["peer"] is None and now >= slot["retry"]:
                source = sources[turn % len(sources)]
                turn += 1
                try:
                    slot["peer"] = Peer(kind, address, source, ROOM, timeout=2)
                    slot["peer"].send(ping(0))
                    opened += 1
                except OSError:
                    slot["peer"] = None
                    slot["retry"] = now + 0.05
        time.sleep(0.01)
    for slot in slots:
        if slot["peer"] is not None:
            slot["peer"].close()
    print(f"hostile-peer: rotate-places: {opened} connections opened from {len(sources)} addresses of one /24, "
          f"{pushed_out} closed by the host")
    print(newcomer.result())


def newcomer_stream(kind, address, end, joins=True):
    """Every place held by the games' own /24 while its newcomers come and hold on; an honest joiner of
    that /24 (when `joins`) reads the lobby, then asks for a seat, again on a new connection whenever it
    is closed."""
    seats = Seats()
    crowd = connect_many(kind, address, 63, [f"127.0.0.{i}" for i in range(2, 65)], end)
    for peer in crowd:
        peer.send(ping(0))
    # Past a newcomer's grace: the places only held.
    hold(crowd, seats, time.monotonic() + 4.0)
    sources = [f"127.0.0.{i}" for i in range(65, 250)]
    state = {"tried": 0, "in": 0, "stop": False}

    def stream():
        turn, due = 0, time.monotonic()
        while not state["stop"] and time.monotonic() < end:
            time.sleep(max(0.0, due - time.monotonic()))
            due += RNG.uniform(0.05, 0.25)
            # Those still open answer the host's pings; those it closed are let go.
            for peer in list(crowd):
                if peer.pump(keep=False) is None:
                    peer.close()
                    crowd.remove(peer)
            state["tried"] += 1
            try:
                peer = Peer(kind, address, sources[turn % len(sources)], ROOM, timeout=2)
                peer.send(ping(0))
                crowd.append(peer)
                state["in"] += 1
            except OSError:
                pass
            turn += 1

    streamer = threading.Thread(target=stream, daemon=True)
    streamer.start()
    time.sleep(1.0)  # the stream under way
    if not joins:
        # Ended by the caller (SIGTERM) once the real game has joined: the summary still comes.
        signal.signal(signal.SIGTERM, lambda *_: state.update(stop=True))
        print("hostile-peer: places-stream: under way", flush=True)
        streamer.join(max(0.0, end - time.monotonic()) + 5)
        for peer in crowd:
            peer.close()
        print(f"hostile-peer: places-stream: {state['in']} of {state['tried']} newcomers in")
        print(f"result: probes {state['in']}/{state['tried']} wait -")
        return
    started = time.monotonic()
    how, took, tries, joiner = "none", 0.0, 0, None
    while time.monotonic() < end and how != "seated":
        tries += 1
        try:
            joiner = Peer(kind, address, "127.0.0.250", ROOM, timeout=2)
            reading = time.monotonic()
            sequence = 0
            while time.monotonic() - reading < 1.5 and not joiner.closed:
                joiner.send(ping(sequence))
                sequence += 1
                hold([joiner], seats, time.monotonic() + 0.2)
            if joiner.closed:
                how = "closed"
                continue
            how, took = join_and_wait(joiner, "joiner", [], seats, started, max(2.5, min(10, end - started)))
        except OSError:
            how = "refused"
            time.sleep(0.2)
    took = time.monotonic() - started if how != "seated" else took
    # The joiner stays seated while the stream goes on: no newcomer takes its place.
    while time.monotonic() < end and joiner is not None and not joiner.closed:
        hold([joiner], seats, time.monotonic() + 0.2)
    if how == "seated" and joiner.closed:
        how = "seated-then-closed"
    state["stop"] = True
    streamer.join(5)
    for peer in crowd + ([joiner] if joiner else []):
        peer.close()
    print(f"hostile-peer: newcomer-stream: {state['in']} of {state['tried']} newcomers in; the joiner: {how} "
          f"after {tries} tries")
    print(f"result: seats {1 if how == 'seated' else 0}/{tries} join {how} {took:.1f}")
    print(f"result: probes {state['in']}/{state['tried']} wait -")


def seated_players(kind, address, end):
    """Three players of three machines (127.0.42.1 ... 127.0.42.3) each join a seat and stay to the end
    or SIGTERM, as honest games: they read all they are sent, ping every 0.2 s (every second through the
    relay), keep relay links open, and print a line each second with the longest round trip of their
    pings (a ping still unanswered counts its age; one the host's answers passed, it dropped) and,
    once, how each connection ended."""
    seats = Seats()
    players = []
    for i in range(1, 4):
        player = Peer(kind, address, f"127.0.42.{i}", ROOM)
        how, _ = join_and_wait(player, f"seated-{i}", players, seats, time.monotonic(), 5.0)
        players.append(player)
        if how != "seated":
            print(f"hostile-peer: seated-players: seated-{i}: {how}", flush=True)
    print(f"hostile-peer: seated-players: {seats.held(f'seated-{i}' for i in range(1, 4))} seated", flush=True)
    interval = 0.2 if kind == "lan" else 1.0
    pings = [{} for _ in players]  # sequence -> sent
    worst = [0.0 for _ in players]
    told = [False for _ in players]
    sequence, next_ping, next_line, start = 2, time.monotonic(), time.monotonic() + 1, time.monotonic()
    next_keep_open = start
    stop = {"now": False}
    signal.signal(signal.SIGTERM, lambda *_: stop.update(now=True))
    while not stop["now"] and time.monotonic() < end:
        now = time.monotonic()
        if now >= next_ping:
            next_ping += interval
            for i, player in enumerate(players):
                if player.closed:
                    continue
                try:
                    player.send(ping(sequence))
                    pings[i][sequence] = now
                except OSError as error:
                    player.closed = True
                    player.ended = player.ended or error.strerror or "error"
            sequence += 1
        for i, player in enumerate(players):
            for text in player.pump() or []:
                for pong in re.findall(r'"name":"PongCommand","sequenceNum":(\d+)', text):
                    sent = pings[i].pop(int(pong), None)
                    if sent is not None:
                        worst[i] = max(worst[i], time.monotonic() - sent)
                    # The host answers in order: those before, unanswered, were dropped (its budget).
                    for earlier in [q for q in pings[i] if q < int(pong)]:
                        del pings[i][earlier]
        if now >= next_keep_open:
            next_keep_open += KEEP_OPEN
            for player in players:
                if not player.closed:
                    try:
                        player.keep_open()
                    except OSError:
                        pass
        if now >= next_line:
            next_line += 1
            waiting = [max([now - t for t in pings[i].values()] + [worst[i]]) for i in range(len(players))]
            print("seated: %.0f s: rtt %s" % (now - start, " ".join("%.2f" % w for w in waiting)), flush=True)
            worst = [0.0 for _ in players]
            for i, player in enumerate(players):
                if player.closed and not told[i]:
                    told[i] = True
                    print("seated: %.0f s: seated-%d ended: %s" % (now - start, i + 1, player.ended or "closed"),
                          flush=True)
        time.sleep(0.01)
    ends = [p.ended or "closed" if p.closed else "kept" for p in players]
    for player in players:
        player.close()
    print("result: seated " + ",".join(ends), flush=True)


def seat_of(record, gamepad):
    """The team index and the slot of the gamepad's seat within a match record, or None."""
    if isinstance(record, dict):
        if "playerSlotList" in record and "teamIndex" in record:
            for slot in record["playerSlotList"] or []:
                if isinstance(slot, dict) and slot.get("gamepadName") == gamepad and slot.get("type") == SLOT_PERSON:
                    return record["teamIndex"], slot
        values = record.values()
    elif isinstance(record, list):
        values = record
    else:
        return None
    for value in values:
        found = seat_of(value, gamepad)
        if found:
            return found
    return None


def renamer(kind, address, end):
    """A player of its own machine (127.0.43.1), its socket's receive buffer 4 KB, that joins a seat and
    plays as a game (reading all, pinging every 0.2 s) until SIGUSR1; then it reads nothing more and
    renames its slot ten times a second (the host answers each with the record to everyone), pinging on,
    until the host ends its connection, the time or SIGTERM. Prints when it stopped reading and how and
    how soon after that its connection ended."""
    if kind != "lan":
        sys.exit("hostile-peer: the renamer goes to a LAN host")
    seats = Seats()
    player = Peer(kind, address, "127.0.43.1", ROOM, receive_buffer=4096)
    how, _ = join_and_wait(player, "renamer", [], seats, time.monotonic(), 5.0)
    print(f"hostile-peer: renamer: {how}", flush=True)
    state = {"stop": False, "deaf": False}
    signal.signal(signal.SIGTERM, lambda *_: state.update(stop=True))
    signal.signal(signal.SIGUSR1, lambda *_: state.update(deaf=True))
    seat, sequence, next_ping, renames, deaf_at = None, 2, time.monotonic(), 0, None
    while not state["stop"] and time.monotonic() < end and not player.closed:
        now = time.monotonic()
        if not state["deaf"]:
            for text in player.pump() or []:
                for record in match_records(text):
                    seat = seat_of(record, "renamer") or seat
        elif deaf_at is None:
            deaf_at = now
            print("hostile-peer: renamer: reads nothing more, renames its slot ten times a second", flush=True)
        try:
            if now >= next_ping:
                next_ping += 0.2
                player.sock.send(wire_bytes(kind, None, ping(sequence)))
                sequence += 1
            if deaf_at is not None and seat and now - deaf_at >= renames / 10:
                team, slot = seat
                renamed = dict(slot, prop=dict(slot.get("prop") or {}, name="renamer-%d" % (renames % 1000)))
                player.sock.send(wire_bytes(kind, None, json.dumps(
                    {"name": "MatchUpdateRequest", "teamIndex": team, "slotData": renamed}, separators=(",", ":"))))
                renames += 1
        except BlockingIOError:
            pass  # the host reads all it is sent: what its socket does not take now goes
        except OSError as error:
            player.closed = True
            player.ended = error.strerror or "error"
        time.sleep(0.01)
    if deaf_at is not None and player.closed:
        ended = "%s after %.1f s" % (player.ended or "closed", time.monotonic() - deaf_at)
    else:
        ended = "kept" if deaf_at is not None else "never stopped reading"
    print(f"hostile-peer: renamer: {renames} renames sent; its connection: {ended}", flush=True)
    player.close()
    print(f"result: renamer {ended.replace(' ', '-')}", flush=True)


def rename_watchers(kind, address, end):
    """Four watchers of four machines (127.0.44.1 ... 127.0.44.4), without a seat, that read all they are
    sent and ping every 0.2 s, as games watching a full match do, while the renamer stops reading;
    prints how many of them the host closed."""
    watchers = connect_many(kind, address, 4, [f"127.0.44.{i}" for i in range(1, 5)], end)
    print(f"hostile-peer: rename-noread: {len(watchers)} watching", flush=True)
    sequence, next_ping = 2, time.monotonic()
    while time.monotonic() < end:
        if time.monotonic() >= next_ping:
            next_ping += 0.2
            for watcher in watchers:
                if not watcher.closed:
                    try:
                        watcher.sock.send(wire_bytes(kind, None, ping(sequence)))
                    except OSError:
                        pass
            sequence += 1
        for watcher in watchers:
            watcher.pump(keep=False)
        time.sleep(0.01)
    closed = [w.ended or "closed" for w in watchers if w.closed]
    print(f"hostile-peer: rename-noread: {len(watchers)} watchers read {sum(w.received for w in watchers) // 1024} KB, "
          f"{len(closed)} closed {' '.join(closed)}", flush=True)
    for watcher in watchers:
        watcher.close()
    print(f"result: closed {len(closed)}/{len(watchers)}", flush=True)


def silent_client(kind, address):
    """Pings as a client does (every 0.2 s) until stopped from outside, and ended by SIGTERM."""
    peer = Peer(kind, address, "127.0.19.1", ROOM)
    # A request the host logs with this connection's client id, for the caller to find.
    peer.send('{"name":"silent-client-hello"}')
    sequence = 0
    print("hostile-peer: silent-client: connected", flush=True)
    while True:
        peer.send(ping(sequence))
        sequence += 1
        peer.drain()
        time.sleep(0.2)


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
        peers = connect_many(kind, address, count, sources, end)
        sent = len(peers)
        while time.monotonic() < end:
            for peer in peers:
                peer.drain()
            time.sleep(0.2)
    elif attack == "big-messages":
        peers = connect_many(kind, address, 8, end=end)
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
    elif attack in ("map-flood-read", "map-flood-noread"):
        maps = "[" + ",".join(['{"name":"MapCommandRequest"}'] * 256) + "]"
        flood = Flooder(kind, address, ["127.0.13.1"] * 8, maps, attack == "map-flood-read")
        flood.pump(end)
        flood.close()
        print(f"hostile-peer: {attack}: {flood.summary()}")
        return
    elif attack == "ping-flood-noread":
        pings = "[" + ",".join(ping(i) for i in range(200)) + "]"
        flood = Flooder(kind, address, [f"127.0.14.{i}" for i in range(1, 8) for _ in range(8)], pings, False)
        flood.pump(end)
        flood.close()
        print(f"hostile-peer: {attack}: {flood.summary()}")
        return
    elif attack == "grace-reconnect":
        return grace_reconnect(kind, address, end)
    elif attack == "relay-crowd":
        return relay_crowd(kind, address, end)
    elif attack == "relay-backlog":
        return relay_backlog(kind, address, end)
    elif spread_of(attack):
        return relay_spread(kind, address, end, attack)
    elif attack in ASKERS:
        return relay_askers(kind, address, end, attack)
    elif attack == "relay-rooms":
        return relay_rooms(kind, address, end)
    elif attack in ("churn-fake-ask", "churn-ping", "churn-watcher", "crowd-fake-ask", "crowd-ping", "ipv6-crowd",
                    "crowd-ipv6"):
        return places_churn(kind, address, end, attack)
    elif attack == "no-slot-join":
        return no_slot_join(kind, address, end)
    elif attack == "seat-hog":
        return seat_hog(kind, address, end)
    elif attack == "machine-seats":
        return machine_seats(kind, address, end)
    elif attack == "host-address-seats":
        if kind != "relay":
            sys.exit("hostile-peer: host-address-seats goes through the relay")
        return machine_seats(kind, address, end, address[0], attack)
    elif attack == "couch-thief":
        return couch_thief(kind, address, end)
    elif attack == "fill-seats":
        return fill_seats(kind, address, end)
    elif attack == "record-flood":
        return record_flood(kind, address, end)
    elif attack == "rotate-places":
        return rotate_places(kind, address, end)
    elif attack in ("newcomer-stream", "places-stream"):
        if kind != "lan":
            sys.exit(f"hostile-peer: {attack} goes to a LAN host")
        return newcomer_stream(kind, address, end, attack == "newcomer-stream")
    elif attack == "silent-client":
        return silent_client(kind, address)
    elif attack == "seated-players":
        return seated_players(kind, address, end)
    elif attack == "renamer":
        return renamer(kind, address, end)
    elif attack == "rename-noread":
        if kind != "lan":
            sys.exit(f"hostile-peer: {attack} goes to a LAN host")
        return rename_watchers(kind, address, end)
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
    run(attack, seconds, kind, (own_address_only(host), int(port)))


if __name__ == "__main__":
    main()
