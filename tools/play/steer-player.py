#!/usr/bin/env python3
"""Plays the keyboard player of a running match with the arrow keys and the first button (space)
through xdotool, reading where the player, the ball and the weapons to pick up are from the game's
position log (GRUBBLETON_POSITION_LOG_MS) and where the walls and goals are from the match's map:

  steer-player.py LOG WINDOW MAP --until REGEX --report FILE [--shot FILE] [--from-line N]

reads the log from its end on, or from line N with --from-line (the match's start: started before the
countdown, it waits for the countdown's end itself), first runs into each of the four frame walls,
sprinting, and presses into it walking for a few seconds (5 for the right wall, with a window dump
into --shot at the end; the top wall's press ends with one beside it, its name ending in "-top"),
then walks to the nearest gun (or else mine layer) lying about until the player carries one, presses
the first button until every shot is spent, then kicks the ball toward the goal nearest to it until a
line read matches --until.
Its routes go round the map's walls. Exits 0 then, 1 when the match ends or --seconds run out first,
saying which of the two in which step (an error's trace goes into the report as well).

What it saw goes into the report, one line each: "wall DIRECTION GAIT held|left ..." for each press
into a wall (held: the player stopped touching a wall, inside the pitch framed by the map's walls),
and "knock-down ... moved again|stood ..." for each time the player was knocked down (the game
blocks its moves for a while) with a direction held that was not into a wall: the keys stay as they
were, and the player must move again once the block has ended. Points are map points, y up.
STEER_DEBUG=1 prints every change of the held keys.
"""
import argparse
import collections
import datetime
import math
import os
import re
import subprocess
import sys
import time
import traceback
import xml.etree.ElementTree as ET

DEBUG = os.environ.get("STEER_DEBUG")

POSITIONS = "IngameLayer positions:"
NAMED_POINT = re.compile(r"(\S+) \((-?\d+), (-?\d+)\)")
STAMP = re.compile(rb"^(\d\d):(\d\d):(\d\d):(\d\d\d) \| ")
WEAPONS = ("weapon3", "weapon2")  # a gun, a mine layer: the host's weapon numbers
ARMED = re.compile(rb"LevelModel::updateWeapon [23] -> ")  # the host gave the player one of them
SPENT = re.compile(rb"LevelModel::updateWeapon 1 -> 0")  # and took the empty one away
OVER = re.compile(rb"IngameContainer::onTimeout\(\)")  # keys would press the result screen's buttons
# The game blocks the keyboard player's moves for the fall time (and half a second more) after it
# falls or is hit; a kick-off countdown blocks them too, for other times.
KNOCKED_DOWN = re.compile(rb"QVJoystickEventDispatcher::blockUntil, totalms: 1500 ")
GOAL = re.compile(rb"ApplyGameModeUpdateCMD: goal for team")  # play stops until the next kick-off
RESUMED = re.compile(rb"IngameContainer::resumeMovingPlayers4Countdown")  # the kick-off
RADIUS = 32.0  # the characters' body
TANK_RADIUS = 100.0  # a tank's, which the player drives when it walked into an empty one
IN_TANK = re.compile(rb"LevelModel::enterTank (\S+) ->")
OUT_OF_TANK = re.compile(rb"LevelModel::exitTank (\S+)")
NEAR = 40.0  # the player is at a spot within this distance
BALL_REACH = 95.0  # from the ball's centre to a player about to kick it: both radii and a margin
SWITCH = 400.0  # another goal is aimed at once it is this much nearer to the ball
CELL = 32.0  # the route planner's grid
BLOCK_END = 2.0  # seconds from the knock-down's log line to the end of the block
RESPAWN_JUMP = 150  # points between two logged positions that only a respawn moves a player
STILL = 3.0  # a player that moved less than this many points between two positions stands
# The slowest the player drives: a tank, 1 m/s of 128 points (a character walks faster). Waits for
# the player to get somewhere last the way at this speed and some seconds more.
SLOWEST = 128.0
APPROACH = 3.0  # seconds without getting nearer to a wall that end a run toward it
SETTLE = 3.0  # seconds more than the rest of the way takes for a player to stop at a wall


def stamp_seconds(line):
    """The game's clock time of a log line in seconds of the day, or None."""
    m = STAMP.match(line)
    if not m:
        return None
    h, mi, s, ms = (int(g) for g in m.groups())
    return h * 3600 + mi * 60 + s + ms / 1000.0


def now_of_day():
    now = datetime.datetime.now()
    return now.hour * 3600 + now.minute * 60 + now.second + now.microsecond / 1e6


class Pitch:
    """The map's walls (rectangles x0, y0, x1, y1 in map points, y up), the goals, the frame (the
    inner edges of the walls along the map's border) and a grid of the cells a player can stand in."""

    def __init__(self, path):
        root = ET.parse(path).getroot()
        columns, rows = int(root.get("width")), int(root.get("height"))
        tw, th = int(root.get("tilewidth")), int(root.get("tileheight"))
        self.width, self.height = columns * tw, rows * th
        self.walls = []
        for group in root.iter("objectgroup"):
            if group.get("name") != "walls":
                continue
            for o in group.iter("object"):
                x, y = float(o.get("x", 0)), float(o.get("y", 0))
                w, h = float(o.get("width", 0)), float(o.get("height", 0))
                self.walls.append((x, self.height - y - h, x + w, self.height - y))
        self.goals = []
        for layer in root.iter("layer"):
            if layer.get("name") == "elements":
                tiles = [int(t) for t in layer.find("data").text.replace("\n", "").split(",") if t.strip()]
                for i, tile in enumerate(tiles):
                    if tile and tile - tiles[0] in (12, 13):
                        self.goals.append(((i % columns) * tw + tw // 2, (rows - i // columns) * th - th // 2))
        w, h = self.width, self.height
        self.left = max([x1 for x0, y0, x1, y1 in self.walls if x0 <= 0 and y1 - y0 > x1 - x0] or [0])
        self.right = min([x0 for x0, y0, x1, y1 in self.walls if x1 >= w and y1 - y0 > x1 - x0] or [w])
        self.bottom = max([y1 for x0, y0, x1, y1 in self.walls if y0 <= 0 and x1 - x0 > y1 - y0] or [0])
        self.top = min([y0 for x0, y0, x1, y1 in self.walls if y1 >= h and x1 - x0 > y1 - y0] or [h])
        self.columns, self.rows = int(w // CELL), int(h // CELL)
        self.free = [[self.clear(((c + 0.5) * CELL, (r + 0.5) * CELL), RADIUS + 4) for c in range(self.columns)]
                     for r in range(self.rows)]

    def gap(self, p, rect):
        """The distance from a point to a wall rectangle (0 inside)."""
        x0, y0, x1, y1 = rect
        return math.hypot(max(x0 - p[0], 0, p[0] - x1), max(y0 - p[1], 0, p[1] - y1))

    def clear(self, p, r):
        """A body of radius r at p is within the frame and touches no wall."""
        return (self.left + r <= p[0] <= self.right - r and self.bottom + r <= p[1] <= self.top - r and
                all(self.gap(p, rect) >= r for rect in self.walls))

    def inside(self, p, radius, slack=2.0):
        """A body of the radius at p is inside the frame (it may touch a wall by the slack)."""
        r = radius - slack
        return self.left + r <= p[0] <= self.right - r and self.bottom + r <= p[1] <= self.top - r

    def wall_ahead(self, p, d, radius=RADIUS):
        """The distance a body of the radius at p can still go along the unit direction d before it
        touches a wall."""
        best = math.inf
        for rect in self.walls:
            for step in range(0, 4000, 4):
                q = (p[0] + d[0] * step, p[1] + d[1] * step)
                if self.gap(q, rect) < radius:
                    best = min(best, step)
                    break
                if step > best:
                    break
        return best

    def nearest_free(self, p):
        """The place a player can stand nearest to p."""
        c, r = self.cell_of(p)
        if self.free[r][c]:
            return p
        best = None
        for rr in range(self.rows):
            for cc in range(self.columns):
                if self.free[rr][cc]:
                    d = (rr - r) ** 2 + (cc - c) ** 2
                    if best is None or d < best[0]:
                        best = (d, cc, rr)
        return ((best[1] + 0.5) * CELL, (best[2] + 0.5) * CELL) if best else p

    def cell_of(self, p):
        return (min(max(int(p[0] // CELL), 0), self.columns - 1), min(max(int(p[1] // CELL), 0), self.rows - 1))

    def line_free(self, a, b):
        steps = int(math.dist(a, b) // (CELL / 2)) + 1
        for i in range(steps + 1):
            c, r = self.cell_of((a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps))
            if not self.free[r][c]:
                return False
        return True

    def waypoint(self, src, dst):
        """Where to head for from src on the way to dst round the walls: dst when the straight line
        is free, else the farthest point of the shortest grid route that src sees."""
        dst = self.nearest_free(dst)
        if self.line_free(src, dst):
            return dst
        start, goal = self.cell_of(src), self.cell_of(dst)
        previous = {start: None}
        queue = collections.deque([start])
        while queue and goal not in previous:
            c, r = queue.popleft()
            for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)):
                n = (c + dc, r + dr)
                if 0 <= n[0] < self.columns and 0 <= n[1] < self.rows and self.free[n[1]][n[0]] and n not in previous:
                    if dc and dr and not (self.free[r][c + dc] and self.free[r + dr][c]):
                        continue  # no cutting a wall's corner
                    previous[n] = (c, r)
                    queue.append(n)
        if goal not in previous:
            return dst
        route = []
        n = goal
        while n is not None:
            route.append(((n[0] + 0.5) * CELL, (n[1] + 0.5) * CELL))
            n = previous[n]
        route.reverse()
        for point in reversed(route):
            if self.line_free(src, point):
                return point
        return route[min(1, len(route) - 1)]


class Game:
    def __init__(self, log, window, until, report, from_line=0):
        self.log = open(log, "rb")
        if from_line:
            for _ in range(from_line - 1):
                if not self.log.readline():
                    break
        else:
            self.log.seek(0, 2)
        self.partial = b""
        self.window = window
        self.until = re.compile(until.encode())
        self.report = open(report, "a") if report else None
        self.seen = False
        self.armed = False
        self.spent = False
        self.over = False
        self.ball = None
        self.player = None
        self.weapons = []
        self.held = set()
        self.trail = collections.deque(maxlen=50)  # (game clock seconds, position) of the player
        self.knocked = []  # game clock seconds of knock-downs not yet looked at
        self.downs = []  # and of all of them
        self.knock_downs_seen = 0
        self.goals = []  # game clock seconds of goals
        self.resumed = []  # and of the kick-offs after them
        self.lag = 0.0  # how far the log's clock is behind ours
        self.name = None  # the player's gamepad
        self.in_tank = False
        self.body = RADIUS  # the radius of what the last position is of
        self.left_tank_at = 0.0
        self.fastest = 0.0  # points/s of what the player drives now, since a step reset it
        self.switched = False  # it got into or out of a tank since then

    def note(self, text):
        print("steer-player: " + text, file=sys.stderr, flush=True)
        if self.report:
            self.report.write(text + "\n")
            self.report.flush()

    def read(self):
        """Takes in the lines logged since the last read; a line still being written waits."""
        self.partial += self.log.read()
        *lines, self.partial = self.partial.split(b"\n")
        for line in lines:
            self.seen = self.seen or bool(self.until.search(line))
            self.armed = self.armed or bool(ARMED.search(line))
            self.spent = self.spent or (self.armed and bool(SPENT.search(line)))
            self.over = self.over or bool(OVER.search(line))
            at = stamp_seconds(line)
            if at is None:
                continue
            self.lag = max(0.0, now_of_day() - at)
            if KNOCKED_DOWN.search(line):
                self.knocked.append(at)
                self.downs.append(at)
            if GOAL.search(line):
                self.goals.append(at)
            if RESUMED.search(line):
                self.resumed.append(at)
            tank = IN_TANK.search(line) or OUT_OF_TANK.search(line)
            if tank and tank.group(1).decode() == self.name and self.in_tank != (tank.re is IN_TANK):
                # The positions logged from now on are the tank's, or again the character's.
                self.in_tank = tank.re is IN_TANK
                self.trail.clear()
                self.fastest, self.switched = 0.0, True
            text = line.decode(errors="replace")
            if POSITIONS not in text:
                continue
            points = NAMED_POINT.findall(text.split(POSITIONS, 1)[1])
            named = {}
            for name, x, y in points:
                named.setdefault(name, []).append((float(x), float(y)))
            players = [name for name in named if name != "ball" and name not in WEAPONS]
            if "ball" in named and players:
                self.name = players[0]
                self.ball, self.player = named["ball"][0], named[players[0]][0]
                self.weapons = [named.get(kind, []) for kind in WEAPONS]
                self.trail.append((at, self.player))
                self.body = TANK_RADIUS if self.in_tank else RADIUS
                self.fastest = max(self.fastest, math.hypot(*self.velocity()))

    def radius(self):
        return self.body

    def leave_tank(self):
        """The second button leaves a tank the player walked into: weapons are picked up and the
        ball is kicked on foot. Pressed at most every 2 s."""
        if self.in_tank and time.monotonic() - self.left_tank_at > 2.0:
            self.left_tank_at = time.monotonic()
            subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True)
            subprocess.run(["xdotool", "key", "e"], check=True)

    def clock(self):
        """The game's clock now, as far as the log tells."""
        return now_of_day() - self.lag

    def moved_since(self, seconds):
        """How far the player went in the last seconds of the log; infinite while the log covers
        less time than that."""
        if not self.trail or self.trail[-1][0] - self.trail[0][0] < seconds:
            return math.inf
        last = self.trail[-1][0]
        past = [p for at, p in self.trail if at >= last - seconds]
        return max(math.dist(past[0], p) for p in past)

    def covers(self, seconds):
        """The log's positions since the last tank entered or left cover at least these seconds."""
        return bool(self.trail) and self.trail[-1][0] - self.trail[0][0] >= seconds

    def moved_along(self, d, seconds):
        """How far the player went along the unit direction d in the last seconds of the log."""
        if not self.trail or self.trail[-1][0] - self.trail[0][0] < seconds:
            return math.inf
        last = self.trail[-1][0]
        past = [p for at, p in self.trail if at >= last - seconds]
        return max((p[0] - past[0][0]) * d[0] + (p[1] - past[0][1]) * d[1] for p in past)

    def velocity(self):
        """The player's points per second over the last half second of the log."""
        if len(self.trail) < 2:
            return (0.0, 0.0)
        last_at, last = self.trail[-1]
        for at, p in reversed(self.trail):
            if last_at - at >= 0.5:
                return ((last[0] - p[0]) / (last_at - at), (last[1] - p[1]) / (last_at - at))
        return (0.0, 0.0)

    def settle(self, d, pitch, deadline):
        """Waits until the player goes no further along the unit direction d (over a second of
        positions), for as long as the rest of the way to the wall takes at the slowest speed and a
        few seconds more: true when it has stopped so."""
        begun = time.monotonic()
        while not self.over and time.monotonic() < deadline:
            self.read()
            if not pitch.inside(self.player, self.radius()):
                return True
            if self.covers(1.0) and self.moved_along(d, 1.0) < STILL:
                return True
            rest = min(pitch.wall_ahead(self.player, d, self.radius()), pitch.width + pitch.height)
            if time.monotonic() - begun > rest / SLOWEST + SETTLE:
                return False
            self.sleep(0.1, pitch)
        return False

    def doing(self, d=None):
        """What the player is doing, for the report."""
        vx, vy = self.velocity()
        toward = " (%.0f toward the wall)" % (vx * d[0] + vy * d[1]) if d else ""
        return "going %.0f points/s%s, fastest %.0f, %s%s, holding %s" % (
            math.hypot(vx, vy), toward, self.fastest, "in a tank" if self.in_tank else "on foot",
            " (got into or out of one on the way)" if self.switched else "",
            "+".join(sorted(self.held)) or "nothing") + (" (armed: the button shoots)" if self.armed else "")

    def ran_out(self, step):
        """The match's time or the steering's ran out: which step it was in, and what the player was
        doing."""
        self.note("%s in %s: at %s, %s" % ("the match timed out" if self.over else "ran out of time", step,
                                           self.player, self.doing()))

    def play_stopped(self, since):
        """A goal since then: the players stand until the next kick-off."""
        return any(t > since for t in self.goals)

    def knocked_down(self, since):
        """Knocked down (or hit and put back on its spawn) since then."""
        return any(t > since for t in self.downs)

    def wait_kick_off(self, pitch):
        """Waits for the kick-off after the last goal."""
        while not self.over and not any(t > self.goals[-1] for t in self.resumed):
            self.sleep(0.1, pitch)

    def wait_positions(self, deadline):
        while self.player is None and time.monotonic() < deadline:
            time.sleep(0.05)
            self.read()
        return self.player is not None

    def wait_first_kick_off(self, deadline):
        """Waits for the end of the match's countdown (moves are refused before it)."""
        while not self.resumed and not self.over and time.monotonic() < deadline:
            time.sleep(0.05)
            self.read()
        return bool(self.resumed)

    def hold(self, keys):
        """Holds exactly these keys."""
        if keys != self.held and DEBUG:
            print("%.3f steer %s -> %s at %s ball %s" % (time.time() % 100, sorted(self.held), sorted(keys),
                                                         self.player, self.ball), file=sys.stderr, flush=True)
        for key in self.held - keys:
            subprocess.run(["xdotool", "keyup", key], check=True)
        for key in keys - self.held:
            subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True)
            subprocess.run(["xdotool", "keydown", key], check=True)
        self.held = set(keys)

    def sleep(self, seconds, pitch):
        """Waits, reading the log, and sees through any knock-down with the keys as they are."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(0.05)
            self.read()
            self.knock_downs(pitch)

    def knock_downs(self, pitch):
        """A knock-down with a direction held: the keys stay as they are until the block has ended and
        the player moves again, or for 5 s more; what happened goes into the report."""
        if not self.knocked:
            return
        at = self.knocked.pop(0)
        if self.knock_downs_seen >= 2:
            return  # two are proof enough; the steering goes on as it likes
        keys = self.held & {"Up", "Down", "Left", "Right"}
        where = self.player
        d = unit(*direction_of(keys))
        if not keys:
            self.note("knock-down at %s with no direction held" % (where,))
            return
        if pitch.wall_ahead(where, d, self.radius()) < 60 or pitch.wall_ahead(pitch.nearest_free(where), d) < 60:
            self.note("knock-down at %s holding %s into a wall" % (where, "+".join(sorted(keys))))
            return
        # The block ends BLOCK_END s after the line; a hit's respawn has moved the player by then.
        # A knock-down without a hit may end sooner: the held keys can walk the player on before
        # then, even into something that stops it, which is moving again too.
        walked, last = 0.0, where
        while self.clock() < at + BLOCK_END and not self.over:
            time.sleep(0.05)
            self.read()
            step = math.dist(last, self.player)
            walked = 0.0 if step > RESPAWN_JUMP else walked + step
            last = self.player
        self.knocked = [t for t in self.knocked if t > at + BLOCK_END]
        base = self.player
        if walked > 40 and math.dist(where, base) > 40:
            self.knock_downs_seen += 1
            self.note("knock-down at %s holding %s: moved again before the block's end, from %s to %s" %
                      (where, "+".join(sorted(keys)), where, base))
            return
        deadline = time.monotonic() + 5.0
        while time.monotonic() < deadline and not self.over:
            time.sleep(0.05)
            self.read()
            if any(at < t for t in self.goals):
                self.note("knock-down at %s holding %s: a kick-off came between" % (where, "+".join(sorted(keys))))
                return
            if math.dist(base, self.player) > 40:
                self.knock_downs_seen += 1
                self.note("knock-down at %s holding %s: moved again %.1f s after the block, from %s to %s" %
                          (where, "+".join(sorted(keys)), self.clock() - at - BLOCK_END, base, self.player))
                return
        if not self.over:
            self.note("knock-down at %s holding %s: stood at %s for 5 s after the block" %
                      (where, "+".join(sorted(keys)), self.player))


def unit(dx, dy):
    length = math.hypot(dx, dy)
    return (dx / length, dy / length) if length else (0.0, 0.0)


def direction_of(keys):
    return (("Right" in keys) - ("Left" in keys), ("Up" in keys) - ("Down" in keys))


def arrows(dx, dy):
    """The arrows of the one of eight directions nearest to (dx, dy)."""
    length = math.hypot(dx, dy)
    keys = set()
    if length < 1:
        return keys
    edge = math.sin(math.radians(22.5)) * length
    if dx > edge:
        keys.add("Right")
    elif dx < -edge:
        keys.add("Left")
    if dy > edge:
        keys.add("Up")
    elif dy < -edge:
        keys.add("Down")
    return keys


class Steering:
    """Holds the arrows toward a point round the walls (and maybe other keys). A player that stands
    while it should run (something lies in its way) steps aside for a moment."""

    def __init__(self, game, pitch):
        self.game = game
        self.pitch = pitch
        self.aside = None  # (keys, until) of a step aside

    def toward(self, point, extra=frozenset()):
        game = self.game
        now = time.monotonic()
        if self.aside and now < self.aside[1]:
            game.hold(self.aside[0])
            return
        self.aside = None
        # Where the player is by now: the log runs behind.
        vx, vy = game.velocity()
        lead = min(game.lag, 0.5)
        here = (game.player[0] + vx * lead, game.player[1] + vy * lead)
        via = self.pitch.waypoint(here, point)
        keys = arrows(via[0] - here[0], via[1] - here[1]) | extra
        held_arrows = game.held & {"Up", "Down", "Left", "Right"}
        if held_arrows and keys == game.held and game.moved_since(1.0) < STILL:
            dx, dy = direction_of(held_arrows)
            side = arrows(-dy, dx) if int(now) % 2 else arrows(dy, -dx)
            self.aside = (side, now + 0.6)
            game.hold(side)
            return
        game.hold(keys)


def walls(game, pitch, shot, deadline):
    """Runs into the right, top, left and bottom wall, sprinting (the first button, while the player
    is unarmed), and presses into each walking for 3 s (the right one 5 s, then the window dump). A
    press that a goal interrupts is made again after the kick-off. A run lasts as long as the player
    gets nearer to the wall, however slowly it goes (a tank crosses the map in about 20 s); each
    verdict waits until the player has stopped going toward the wall."""
    presses = []
    for arrow, d in (("Right", (1, 0)), ("Up", (0, 1)), ("Left", (-1, 0)), ("Down", (0, -1))):
        presses += [(arrow, d, "sprinting", {arrow, "space"}, 0.0),
                    (arrow, d, "walking", {arrow}, 5.0 if arrow == "Right" else 3.0)]
    while presses:
        arrow, d, gait, keys, press = presses[0]
        doing = "the press into the %s wall %s" % (arrow.lower(), gait)
        if game.over or time.monotonic() > deadline:
            game.ran_out(doing)
            return False
        start, since = time.monotonic(), game.clock()
        game.fastest, game.switched = 0.0, False
        # Until the player stands at a wall (at least 1.5 s), then the press. Something else in the
        # way (a barrel, a tank) is walked round: a step aside, then on.
        for attempt in range(6):
            game.hold(keys)
            begun = time.monotonic()
            while not game.over and pitch.inside(game.player, game.radius()) and time.monotonic() < deadline:
                game.sleep(0.25, pitch)
                if time.monotonic() - begun > 1.5 and game.moved_since(1.5) < STILL:
                    break
                if time.monotonic() - begun > APPROACH and game.moved_along(d, APPROACH) < STILL:
                    break  # going along something, no nearer to the wall
            if not pitch.inside(game.player, game.radius()) or game.play_stopped(since):
                break
            if pitch.wall_ahead(game.player, d, game.radius()) <= 8 or time.monotonic() > deadline:
                break
            game.hold(arrows(-d[1], d[0]) if attempt % 2 == 0 else arrows(d[1], -d[0]))
            game.sleep(0.4 * (attempt + 1), pitch)
            game.hold(keys)
        if pitch.inside(game.player, game.radius()):
            game.sleep(press, pitch)
        if game.play_stopped(since) and pitch.inside(game.player, game.radius()):
            game.note("wall %s %s: a goal came between; again after the kick-off" % (arrow, gait))
            game.hold(set())
            game.wait_kick_off(pitch)
            continue
        if game.knocked_down(since) and pitch.inside(game.player, game.radius()):
            game.note("wall %s %s: knocked down on the way; again" % (arrow, gait))
            game.sleep(BLOCK_END, pitch)
            continue
        if arrow == "Right" and gait == "walking" and shot:
            subprocess.run(["xwd", "-silent", "-id", game.window, "-out", shot], check=True)
        if arrow == "Up" and gait == "walking" and shot:
            subprocess.run(["xwd", "-silent", "-id", game.window, "-out", shot.replace(".xwd", "-top.xwd")], check=True)
        settled = game.settle(d, pitch, deadline)
        if not settled and game.over and pitch.inside(game.player, game.radius()):
            game.ran_out(doing)  # no verdict: the time-out stopped the player
            return False
        p = game.player
        ahead = pitch.wall_ahead(p, d, game.radius())
        inside = pitch.inside(p, game.radius())
        # Held: it goes no further toward the wall it touches (something may push it along the wall).
        # Stopped short: something else than a wall stood in the way to the end.
        verdict = "left" if not inside else "held" if settled and ahead <= 8 else "short"
        if verdict == "short" and not game.knocked_down(since):
            # A hit's block is logged as it begins, after the fall, which a loaded machine draws late:
            # a player stopped short by a hit is known only then.
            game.sleep(BLOCK_END, pitch)
            if game.knocked_down(since):
                game.note("wall %s %s: knocked down on the way (seen late); again" % (arrow, gait))
                continue
        game.note("wall %s %s %s: at (%.0f, %.0f) after %.1f s, %.0f points from a wall ahead, inside %.0f..%.0f x "
                  "%.0f..%.0f: %s, %s" %
                  (arrow, gait, verdict, p[0], p[1], time.monotonic() - start, ahead, pitch.left, pitch.right,
                   pitch.bottom, pitch.top, inside, game.doing(d)))
        if verdict != "held":
            if not settled and inside:
                game.ran_out(doing)
            if shot:
                subprocess.run(["xwd", "-silent", "-id", game.window, "-out", shot.replace(".xwd", "-stop.xwd")])
            return False
        presses.pop(0)
    game.hold(set())
    return True


def arm(game, pitch, deadline):
    """Heads for the nearest gun lying about, or else the nearest mine layer."""
    steering = Steering(game, pitch)
    while time.monotonic() < deadline and not game.over:
        game.read()
        game.knock_downs(pitch)
        game.leave_tank()
        if game.armed:
            return True
        lying = next((spots for spots in game.weapons if spots), [])
        if not lying:
            game.hold(set())  # weapons are dropped now and then
        else:
            steering.toward(min(lying, key=lambda s: math.dist(s, game.player)))
        time.sleep(0.05)
    if not game.over:
        game.ran_out("the walk to a weapon (%s lying about)" % (
            ", ".join("%d %s" % (len(spots), kind) for kind, spots in zip(WEAPONS, game.weapons)) or "none"))
    return False


def shoot(game, pitch, deadline):
    """Presses the first button for a second at a time: a press lost in the pause after a goal is
    made again."""
    while time.monotonic() < deadline and not game.over:
        game.hold({"space"})
        game.sleep(1.0, pitch)
        game.hold(set())
        game.sleep(0.2, pitch)
        if game.spent:
            return True
    if not game.over:
        game.ran_out("shooting the weapon empty")
    return False


def kick(game, pitch, deadline):
    """Gets behind the ball, seen from the goal aimed at, and runs into it: a kick sends the ball on
    the line from the player through it. A player beside or ahead of the ball goes round it first.
    Aims at the goal nearest to the ball, and keeps it until another is clearly nearer; a ball at a
    wall, with no room behind it, is first played toward the middle of the pitch."""
    steering = Steering(game, pitch)
    target = None
    middle = ((pitch.left + pitch.right) / 2, (pitch.bottom + pitch.top) / 2)
    while time.monotonic() < deadline and not game.over:
        game.read()
        game.knock_downs(pitch)
        game.leave_tank()
        if game.seen:
            return True
        bx, by = game.ball
        px, py = game.player
        nearest = min(pitch.goals, key=lambda g: math.dist(g, game.ball))
        if target is None or math.dist(nearest, game.ball) + SWITCH < math.dist(target, game.ball):
            target = nearest
        ux, uy = unit(target[0] - bx, target[1] - by)
        behind = (bx - ux * BALL_REACH, by - uy * BALL_REACH)
        if not pitch.clear(behind, RADIUS):
            ux, uy = unit(middle[0] - bx, middle[1] - by)
            behind = (bx - ux * BALL_REACH, by - uy * BALL_REACH)
        ahead = (px - bx) * ux + (py - by) * uy
        side = (px - bx) * -uy + (py - by) * ux
        if math.dist(behind, game.player) < NEAR + math.hypot(*game.velocity()) * min(game.lag, 0.5):
            # The first button sprints without a weapon: a harder kick, and a fast ball does not
            # knock a sprinting player down.
            steering.toward((bx + ux * BALL_REACH, by + uy * BALL_REACH), {"space"})
        elif ahead > -BALL_REACH / 2 and math.dist(game.ball, game.player) < 2 * BALL_REACH:
            # Round the ball on the player's side of it.
            sign = 1.0 if side >= 0 else -1.0
            steering.toward((bx - uy * sign * 1.5 * BALL_REACH - ux * BALL_REACH,
                             by + ux * sign * 1.5 * BALL_REACH - uy * BALL_REACH))
        else:
            steering.toward(behind)
        time.sleep(0.05)
    if not game.over and not game.seen:
        game.ran_out("kicking the ball at %s" % (game.ball,))
    return game.seen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("window")
    parser.add_argument("map")
    parser.add_argument("--until", required=True)
    parser.add_argument("--report")
    parser.add_argument("--shot")
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--from-line", type=int, default=0)
    args = parser.parse_args()
    pitch = Pitch(args.map)
    if not pitch.goals:
        sys.exit("steer-player: the map has no goals")
    game = Game(args.log, args.window, args.until, args.report, args.from_line)
    deadline = time.monotonic() + args.seconds
    if not game.wait_positions(deadline):
        sys.exit("steer-player: no positions in the log (GRUBBLETON_POSITION_LOG_MS)")
    if args.from_line and not game.wait_first_kick_off(deadline):
        game.note("the countdown did not end")
        sys.exit(1)
    try:
        done = (walls(game, pitch, args.shot, deadline) and arm(game, pitch, deadline) and
                shoot(game, pitch, deadline) and kick(game, pitch, deadline))
    except Exception:
        # Into the report too: a failed run keeps it, not the script's output.
        game.note("steering failed at %s%s:\n%s" % (game.player, " (in a tank)" if game.in_tank else "",
                                                    traceback.format_exc().rstrip()))
        raise
    finally:
        game.hold(set())
    sys.exit(0 if done else 1)


if __name__ == "__main__":
    main()
