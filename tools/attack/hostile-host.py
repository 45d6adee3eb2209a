#!/usr/bin/env python3
"""A hostile host for tools/attack/attack-host.sh: it makes a room in the relay, greets every member that
joins it as the game's host does, and then sends what the attack says for a given time.

  hostile-host.py ATTACK SECONDS HOST:PORT     the relay (a loopback address only)

Attacks, counted from the first member's greeting:
  quiet           keep-opens every 2 s only (the control)
  unknown-flood   four batches a second of a megabyte each, every command of a kind no game knows
  move-flood      four batches a second of a megabyte each of move commands for elements nobody has,
                  with wrong request numbers and apply times from the year 3000 and from 1970
  match-flood     a real match first: the game that joins is passed on, as a member, to the other
                  room the relay lists (a real host's), both ways, until the host's map has reached
                  it and the caller says the match runs (SIGUSR1); then for SECONDS, besides the
                  real host's frames, four batches a second of a megabyte each, a third each of
                  moves for elements nobody has, records of new elements (copies of the map's first
                  record under UIDs nobody has) and commands of a kind no game knows; then it goes on
                  passing the match on until it is ended (SIGTERM) or the game leaves
  match-steady    match-flood at a sixteenth of its rate: four batches a second of 64 KB each, what
                  a game reads as it comes
  match-quiet     the real match passed on with nothing more (the control of the two above)
  match-times     match-steady's rate of moves for elements nobody has, their apply times absurd in
                  turn: the 64-bit ends, -1, "NaN", empty, more digits than 64 bits hold, an hour
                  ahead and nine minutes ahead
  match-elements  match-steady's rate of records of new elements alone (copies of the map's first
                  record), under UIDs nobody has yet, batch after batch
  match-moves     the real match passed on with every move's request number wrong (a request the
                  game never made)
  match-nomap     the real match passed on without its map: the game waits for a map that never comes
  match-hugemap   the real match passed on with its map grown to 2,048 element records (copies of its
                  first under UIDs nobody has), the most a game takes
  match-hits      in the running match, 16 hits a second (4 KB) on the characters the real host moves
                  and the game's own (each leaves ten drops of blood, 20 to 65 s each, on the game)
  match-hits-fast 72 hits a second (16 KB)
  match-hits-flood  four batches a second of 64 KB of hits
  match-weapons   about 2,400 weapon updates a second for those characters, a gun and none in turn (each
                  none throws the gun away in sight; the game's own writes its weapon line)
  match-hoard     in the running match, four batches a second of one position correction each, its list
                  a megabyte of empty records (about 333,000), due 590 s ahead: records the game would
                  keep until then
  match-hoard-split  the same records cut into position corrections of 4,092 each (4,096 values, the
                  most a game reads in one command), 84 of them a batch

Prints "hostile-host: room NAME" once the relay made the room, then a line of what was sent. Ends
after SECONDS, closing its link (the members learn the host is gone). match-flood also prints
"hostile-host: in the match" once the map has gone through, "hostile-host: flood over" when its
SECONDS are over, and "hostile-host: the game left" when the game leaves the room.
"""
import json
import re
import select
import signal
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


def relay_body(text):
    """A frame's body as the game writes one: the relay's separators escaped."""
    return text.replace("!", "\\u0021").replace(";", "\\u003b")


def map_record(body):
    """The first element record of a map command in the frame's body, or None."""
    if '"MapCommand"' not in body:
        return None
    try:
        message = json.loads(body)
    except ValueError:
        return None
    for item in message if isinstance(message, list) else [message]:
        if not isinstance(item, dict) or item.get("name") != "MapCommand":
            continue
        data = item.get("data")
        for value in data.values() if isinstance(data, dict) else []:
            if isinstance(value, list) and value and isinstance(value[0], dict):
                return value[0]
    return None


ABSURD_TIMES = ["9223372036854775807", "-9223372036854775808", "-1", "NaN", "", "99999999999999999999"]


def absurd_time(i, apply_time):
    """The i-th of the absurd apply times, the last two relative to the host's clock."""
    times = ABSURD_TIMES + [str(apply_time + 3600 * 1000), str(apply_time + 540 * 1000)]
    return times[i % len(times)]


def match_batches(record, apply_time, whole, attack="match-flood", first_uid=800000):
    """Three batches of about `whole` bytes in all: moves of nobody's elements, new elements, unknown
    kinds; for match-times one batch of moves with absurd apply times, for match-elements one of new
    elements from `first_uid` on."""
    def new_element(i):
        copy = dict(record)
        for key, value in record.items():
            if "uid" in key.lower() and isinstance(value, int):
                copy[key] = first_uid + i
        return json.dumps({"applyTime": str(apply_time), "name": "NewElementCommand", "data": copy},
                          separators=(",", ":"))

    def nobody_moves(i):
        return ('{"name":"MoveCommand","moveData":{"elementUID":%d,"speed":1.5,"x":1,"y":2,"angle":%d,'
                '"requestNumber":%d},"applyTime":"%d"}' % (900000 + i, i % 360, i + 7, apply_time))

    def absurd_moves(i):
        return ('{"name":"MoveCommand","moveData":{"elementUID":%d,"speed":1.5,"x":1,"y":2,"angle":%d,'
                '"requestNumber":%d},"applyTime":"%s"}' % (900000 + i, i % 360, i + 7, absurd_time(i, apply_time)))

    parts, each = [nobody_moves, unknown] + ([new_element] if record else []), whole // 3
    if attack == "match-times":
        parts, each = [absurd_moves], whole
    if attack == "match-elements" and record:
        parts, each = [new_element], whole
    global BATCH_BYTES
    full, BATCH_BYTES = BATCH_BYTES, each
    try:
        return [relay_body(batch(part)) for part in parts]
    finally:
        BATCH_BYTES = full


HOARD_AHEAD_MS = 590 * 1000


HOARD_SPLIT_RECORDS = 4092


def hoard_batch(apply_time, whole, attack="match-hoard"):
    """One batch of about `whole` bytes of position corrections whose lists are empty records alone,
    due HOARD_AHEAD_MS after `apply_time`: a single one, or for match-hoard-split as many of
    HOARD_SPLIT_RECORDS records as fit."""
    head = '{"name":"ElementPositionCorrectionCommand","dataList":['
    tail = '],"applyTime":"%d"}' % (apply_time + HOARD_AHEAD_MS)
    if attack == "match-hoard-split":
        global BATCH_BYTES
        full, BATCH_BYTES = BATCH_BYTES, whole
        try:
            return relay_body(batch(lambda _: head + ",".join(["{}"] * HOARD_SPLIT_RECORDS) + tail))
        finally:
            BATCH_BYTES = full
    count = (whole - len(head) - len(tail) - 1) // 3
    return relay_body("[" + head + ",".join(["{}"] * count) + tail + "]")


# Commands of the effect attacks in each quarter-second batch, and what each one is.
EFFECTS = {"match-hits": ("hit", 4), "match-hits-fast": ("hit", 18), "match-hits-flood": ("hit", 256),
           "match-weapons": ("weapon", 600)}
MOVED = re.compile(r'"moveData":\{"elementUID":(\d+)')


def effect_batch(attack, uids, apply_time, batch_number):
    """One batch of an effect attack: hits on the characters `uids`, or weapon updates for them (a
    gun, then none: the gun thrown away), all due at `apply_time`."""
    kind, count = EFFECTS[attack]
    commands = []
    for i in range(count):
        uid = uids[(batch_number * count + i) % len(uids)]
        if kind == "hit":
            commands.append('{"applyTime":"%d","name":"HitCommand","hpLeft":0,"hitType":3,"explosionSize":0,'
                            '"operatorPosX":0,"operatorPosY":0,"elementWasHitPosX":10,"elementWasHitPosY":0,'
                            '"elementUID":%d}' % (apply_time, uid))
        else:
            weapon = 3 if (batch_number * count + i) // len(uids) % 2 == 0 else 1
            commands.append('{"applyTime":"%d","name":"UpdateWeaponCommand","data":{"weaponType":%d,"ammo":5,'
                            '"elementUID":%d}}' % (apply_time, weapon, uid))
    return relay_body("[" + ",".join(commands) + "]")


class Member:
    """This script as a member of another room of the relay: the real host's."""

    def __init__(self, address, room):
        self.sock = socket.create_connection(address, timeout=10)
        self.buffer = b""
        self.host = None
        self.sock.sendall(f"joinRoom;{room}\r\n".encode())

    def frames(self, data):
        """The host's frames in what arrived: (sender, body)."""
        self.buffer += data
        out = []
        while b"\n" in self.buffer:
            line, self.buffer = self.buffer.split(b"\n", 1)
            text = line.decode(errors="replace").rstrip("\r")
            if text.endswith("!") and ";" in text:
                sender, body = text[:-1].split(";", 1)
                out.append((sender, body))
        return out


def other_room(address, own):
    """The first room the relay lists that is not this script's own."""
    with socket.create_connection(address, timeout=5) as sock:
        sock.sendall(b"getRooms;\r\n")
        answer = b""
        while b"\n" not in answer:
            chunk = sock.recv(65536)
            if not chunk:
                break
            answer += chunk
    rooms = answer.decode(errors="replace").strip().rstrip("!").split(";")[1:]
    return next((room for room in rooms if room != own), None)


def grown_map(body, records):
    """The frame's body with its map grown to `records` element records, or the body as it was."""
    try:
        message = json.loads(body)
    except ValueError:
        return body
    for item in message if isinstance(message, list) else [message]:
        data = item.get("data") if isinstance(item, dict) and item.get("name") == "MapCommand" else None
        for key, value in data.items() if isinstance(data, dict) else []:
            if not (isinstance(value, list) and value and isinstance(value[0], dict)):
                continue
            first = value[0]
            while len(value) < records:
                copy = dict(first)
                for name, field in first.items():
                    if "uid" in name.lower() and isinstance(field, int):
                        copy[name] = 700000 + len(value)
                value.append(copy)
            data[key] = value
    return relay_body(json.dumps(message, separators=(",", ":")))


def passed_on(attack, body):
    """What of the real host's frame the game gets, or None."""
    if attack == "match-nomap" and '"MapCommand"' in body:
        return None
    if attack == "match-hugemap" and '"MapCommand"' in body:
        return grown_map(body, 2048)
    if attack == "match-moves":
        return re.sub(r'("requestNumber":)(\d+)', lambda m: m[1] + str(int(m[2]) + 100000), body)
    return body


def match_flood(address, seconds, whole, attack="match-flood"):
    """Passes the joining game on to the real host's room, then floods it in the running match with
    `whole` bytes four times a second."""
    relay = RelayHost(address)
    stop = {"now": False, "go": False}
    signal.signal(signal.SIGTERM, lambda *_: stop.update(now=True))
    signal.signal(signal.SIGUSR1, lambda *_: stop.update(go=True))
    while relay.room is None or relay.own is None:
        relay.take(0.2)
    game = None
    while game is None:
        for line in relay.lines(0.2):
            fields = line.split(";")
            if len(fields) >= 2 and fields[1] == "open" and fields[0] != relay.own:
                game = fields[0]
    room = None
    for _ in range(50):
        room = other_room(address, relay.room)
        if room:
            break
        time.sleep(0.2)
    if not room:
        sys.exit("hostile-host: no other room to pass the game on to")
    member = Member(address, room)
    print(f"hostile-host: game {game} passed on to room {room}", flush=True)
    record, apply_time, in_match, flood_from, flood_end, over = None, 0, None, None, None, False
    sent = forwarded = 0
    moved = []  # the UIDs of the characters the real host moves, and the game's own, first seen first
    batches, due = [], 0.0
    relay.sock.setblocking(False)
    member.sock.setblocking(False)
    pending = {relay.sock: bytearray(), member.sock: bytearray()}
    from_game = relay.buffer

    def queue(sock, data):
        pending[sock] += data

    while not stop["now"]:
        now = time.monotonic()
        if in_match is not None and flood_from is None and stop["go"]:
            flood_from, flood_end = now, now + seconds
            if attack in EFFECTS:
                batches = [None]
            elif attack.startswith("match-hoard"):
                batches = [hoard_batch(apply_time, whole, attack)]
            else:
                batches = match_batches(record, apply_time, whole, attack) if whole else []
            due = now
            print("hostile-host: flood from now", flush=True)
        if flood_end is not None and now >= flood_end and not over:
            batches, over = [], True
            each = whole if attack.startswith("match-hoard") else whole // 3
            print(f"hostile-host: flood over: {sent} batches of about {each} bytes in "
                  f"{now - flood_from:.1f} s", flush=True)
        # Only what the game has taken is sent on: a queue of floods behind would only measure this.
        if batches and now >= due and len(pending[relay.sock]) < 4 * whole:
            if attack == "match-elements":
                # UIDs nobody has yet, batch after batch.
                batches = match_batches(record, apply_time, whole, attack, 800000 + sent * 100000)
            if attack.startswith("match-hoard"):
                # Due a fixed time after the real host's clock of now.
                batches = [hoard_batch(apply_time, whole, attack)]
            if attack in EFFECTS:
                # Nothing to hit until the real host has moved a character.
                batches = [effect_batch(attack, moved, apply_time, sent) if moved else None]
            if batches[sent % len(batches)] is not None:
                queue(relay.sock, f"{game};{batches[sent % len(batches)]}!\r\n".encode())
                sent += 1
            due += 0.25 / len(batches)
        writers = [sock for sock, data in pending.items() if data]
        readable, writable, _ = select.select([relay.sock, member.sock], writers, [], 0.05)
        for sock in writable:
            try:
                done = sock.send(pending[sock])
            except BlockingIOError:
                continue
            del pending[sock][:done]
        if member.sock in readable:
            data = member.sock.recv(1 << 20)
            if not data:
                print("hostile-host: the real host's room closed", flush=True)
                break
            for sender, body in member.frames(data):
                if member.host is None and body == "hostUID":
                    member.host = sender
                if sender != member.host:
                    continue
                times = re.findall(r'"applyTime":"?(\d+)', body[-4096:])
                if times:
                    apply_time = int(times[-1])
                for uid in MOVED.findall(body):
                    if int(uid) not in moved:
                        moved.append(int(uid))
                if in_match is None:
                    found = map_record(body)
                    if found is not None:
                        record, in_match = found, time.monotonic()
                        print(f"hostile-host: in the match; the map's first record has "
                              f"{', '.join(sorted(found))}", flush=True)
                body = passed_on(attack, body)
                if body is None:
                    print("hostile-host: the real host's map held back", flush=True)
                    continue
                queue(relay.sock, f"{game};{body}!\r\n".encode())
                forwarded += 1
        if relay.sock in readable:
            data = relay.sock.recv(1 << 20)
            if not data:
                break
            from_game += data
            left = False
            while b"\n" in from_game:
                line, from_game = from_game.split(b"\n", 1)
                text = line.decode(errors="replace").rstrip("\r")
                if not text.endswith("!") or ";" not in text:
                    if text.startswith(f"{game};close"):
                        left = True
                    continue
                sender, body = text[:-1].split(";", 1)
                if sender == game and body.startswith("close"):
                    left = True
                elif sender == game and member.host is not None:
                    for uid in MOVED.findall(body):
                        if int(uid) not in moved:
                            moved.append(int(uid))
                    queue(member.sock, f"{member.host};{body}!\r\n".encode())
            if left:
                print("hostile-host: the game left", flush=True)
                break
    if flood_from is not None and not over:
        print(f"hostile-host: flood over: {sent} batches in {time.monotonic() - flood_from:.1f} s", flush=True)
    print(f"hostile-host: match-flood: {sent} batches to game {game}, {forwarded} frames of the real host "
          f"passed on", flush=True)
    relay.sock.close()
    member.sock.close()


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
    rates = {"match-quiet": 0, "match-steady": BATCH_BYTES // 16, "match-flood": BATCH_BYTES,
             "match-times": BATCH_BYTES // 16, "match-elements": BATCH_BYTES // 16, "match-moves": 0, "match-nomap": 0,
             "match-hugemap": 0, "match-hoard": BATCH_BYTES, "match-hoard-split": BATCH_BYTES}
    rates.update({name: BATCH_BYTES // 16 for name in EFFECTS})
    if attack in rates:
        host, port = target.rsplit(":", 1)
        return match_flood((loopback_only(host), int(port)), seconds, rates[attack], attack)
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
