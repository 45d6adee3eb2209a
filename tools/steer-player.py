#!/usr/bin/env python3
"""Plays the keyboard player of a running match with the arrow keys and the first button (space)
through xdotool, reading where the player, the ball and the weapons to pick up are from the game's
position log (GRUBBLETON_POSITION_LOG_MS):

  steer-player.py LOG WINDOW GOAL_X GOAL_Y [GOAL_X GOAL_Y ...]

walks to the nearest gun (or else mine layer) lying about until the player carries one, presses
the first button until every shot is spent, then kicks the ball toward the goal nearest to it
until a line logged since its start matches --until REGEX. Exits 0 then, 1 when the match ends or
--seconds run out first. Points are map points, y up. STEER_DEBUG=1 prints every change of the
held keys.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import time

DEBUG = os.environ.get("STEER_DEBUG")

POSITIONS = "IngameLayer positions:"
NAMED_POINT = re.compile(r"(\S+) \((-?\d+), (-?\d+)\)")
WEAPONS = ("weapon3", "weapon2")  # a gun, a mine layer: the host's weapon numbers
ARMED = re.compile(rb"LevelModel::updateWeapon [23] -> ")  # the host gave the player one of them
SPENT = re.compile(rb"LevelModel::updateWeapon 1 -> 0")  # and took the empty one away
OVER = re.compile(rb"IngameContainer::onTimeout\(\)")  # keys would press the result screen's buttons
NEAR = 40.0  # the player is at a spot within this distance
BALL_REACH = 95.0  # from the ball's centre to a player about to kick it: both radii and a margin
SWITCH = 400.0  # another goal is aimed at once it is this much nearer to the ball


class Game:
    def __init__(self, log, window, until):
        self.log = open(log, "rb")
        self.log.seek(0, 2)
        self.partial = b""
        self.window = window
        self.until = re.compile(until.encode())
        self.seen = False
        self.armed = False
        self.spent = False
        self.over = False
        self.ball = None
        self.player = None
        self.weapons = []
        self.held = set()

    def read(self):
        """Takes in the lines logged since the last read; a line still being written waits."""
        self.partial += self.log.read()
        *lines, self.partial = self.partial.split(b"\n")
        for line in lines:
            self.seen = self.seen or bool(self.until.search(line))
            self.armed = self.armed or bool(ARMED.search(line))
            self.spent = self.spent or (self.armed and bool(SPENT.search(line)))
            self.over = self.over or bool(OVER.search(line))
            text = line.decode(errors="replace")
            if POSITIONS not in text:
                continue
            points = NAMED_POINT.findall(text.split(POSITIONS, 1)[1])
            named = {}
            for name, x, y in points:
                named.setdefault(name, []).append((float(x), float(y)))
            players = [name for name in named if name != "ball" and name not in WEAPONS]
            if "ball" in named and players:
                self.ball, self.player = named["ball"][0], named[players[0]][0]
                self.weapons = [named.get(kind, []) for kind in WEAPONS]

    def wait_positions(self, deadline):
        while self.player is None and time.monotonic() < deadline:
            time.sleep(0.05)
            self.read()
        return self.player is not None

    def hold(self, keys):
        """Holds exactly these arrows."""
        if keys != self.held and DEBUG:
            print("%.3f steer %s -> %s at %s ball %s" % (time.time() % 100, sorted(self.held), sorted(keys),
                                                         self.player, self.ball), file=sys.stderr, flush=True)
        for key in self.held - keys:
            subprocess.run(["xdotool", "keyup", key], check=True)
        for key in keys - self.held:
            subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True)
            subprocess.run(["xdotool", "keydown", key], check=True)
        self.held = set(keys)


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
    """Holds the arrows toward a point (and maybe other keys). Lets go when the player has not
    moved for a while, so that a move refused while the character was down is asked for again."""

    def __init__(self, game):
        self.game = game
        self.since = time.monotonic()
        self.from_point = None

    def toward(self, dx, dy, extra=frozenset()):
        game = self.game
        keys = arrows(dx, dy) | extra
        now = time.monotonic()
        if keys != game.held or self.from_point is None:
            self.since, self.from_point = now, game.player
        elif now - self.since > 1.5:
            if math.dist(self.from_point, game.player) < 5:
                keys = set()
            self.since, self.from_point = now, game.player
        game.hold(keys)


def arm(game, deadline):
    """Heads for the nearest gun lying about, or else the nearest mine layer."""
    steering = Steering(game)
    while time.monotonic() < deadline and not game.over:
        game.read()
        if game.armed:
            return True
        lying = next((spots for spots in game.weapons if spots), [])
        if not lying:
            game.hold(set())  # weapons are dropped now and then
        else:
            spot = min(lying, key=lambda s: math.dist(s, game.player))
            steering.toward(spot[0] - game.player[0], spot[1] - game.player[1])
        time.sleep(0.05)
    return False


def shoot(game, deadline):
    """Presses the first button for a second at a time: a press lost in the pause after a goal is
    made again."""
    while time.monotonic() < deadline and not game.over:
        game.hold({"space"})
        time.sleep(1.0)
        game.hold(set())
        time.sleep(0.2)
        game.read()
        if game.spent:
            return True
    return False


def kick(game, goals, deadline):
    """Gets behind the ball, seen from the goal aimed at, and runs into it: a kick sends the ball on
    the line from the player through it. A player beside or ahead of the ball goes round it first.
    Aims at the goal nearest to the ball, and keeps it until another is clearly nearer."""
    steering = Steering(game)
    target = None
    while time.monotonic() < deadline and not game.over:
        game.read()
        if game.seen:
            return True
        bx, by = game.ball
        px, py = game.player
        nearest = min(goals, key=lambda g: math.dist(g, game.ball))
        if target is None or math.dist(nearest, game.ball) + SWITCH < math.dist(target, game.ball):
            target = nearest
        to_target = math.hypot(target[0] - bx, target[1] - by) or 1.0
        ux, uy = (target[0] - bx) / to_target, (target[1] - by) / to_target
        behind = (bx - ux * BALL_REACH, by - uy * BALL_REACH)
        ahead = (px - bx) * ux + (py - by) * uy
        side = (px - bx) * -uy + (py - by) * ux
        if math.dist(behind, game.player) < NEAR:
            # The first button sprints without a weapon: a harder kick, and a fast ball does not
            # knock a sprinting player down.
            steering.toward(bx - px, by - py, {"space"})
        elif ahead > -BALL_REACH / 2 and math.dist(game.ball, game.player) < 2 * BALL_REACH:
            # Round the ball on the player's side of it.
            sign = 1.0 if side >= 0 else -1.0
            wx = bx - uy * sign * 1.5 * BALL_REACH - ux * BALL_REACH
            wy = by + ux * sign * 1.5 * BALL_REACH - uy * BALL_REACH
            steering.toward(wx - px, wy - py)
        else:
            steering.toward(behind[0] - px, behind[1] - py)
        time.sleep(0.05)
    return game.seen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("window")
    parser.add_argument("goals", type=float, nargs="+")
    parser.add_argument("--until", required=True)
    parser.add_argument("--seconds", type=float, default=120)
    args = parser.parse_args()
    if len(args.goals) % 2:
        parser.error("goals come as X Y pairs")
    goals = list(zip(args.goals[0::2], args.goals[1::2]))
    game = Game(args.log, args.window, args.until)
    deadline = time.monotonic() + args.seconds
    if not game.wait_positions(deadline):
        sys.exit("steer-player: no positions in the log (GRUBBLETON_POSITION_LOG_MS)")
    try:
        done = arm(game, deadline) and shoot(game, deadline) and kick(game, goals, deadline)
    finally:
        game.hold(set())
    sys.exit(0 if done else 1)


if __name__ == "__main__":
    main()
