#!/usr/bin/env bash
# Starts the game in full screen on screens of several shapes (21:9, 32:9, a 2.14:1 ultrawide, 16:10,
# 5:4, 4:3 and a portrait one), each an Xvfb of its own, and reads the start hub in a dump of the real
# window: the picture is framed as a window resized to that shape frames it (the menus' shape, from
# 5:4 to 16:9, whole in the middle, black bands beside or above and below it where the screen's shape
# differs), and the wallpaper's dark header with its bunting stands whole above the pitch, as deep a
# part of the picture as in a 16:9 window. On the 4:3 and the portrait screen it also reads the start
# screen (the team cards' names stand clear of START GAME) and, after the menus to a match, the
# loading picture (whole: its words reach neither side of the design area). $PLAY_SHOTS keeps the
# dumps (with PNGs) and the logs.
#   tools/play/check-full-screen.sh PATH/TO/grubbleton
set -euo pipefail
GAME=${1:?usage: check-full-screen.sh PATH/TO/grubbleton}
PLAY_NAME=check-full-screen
# shellcheck source=../support/play-window.sh
. "$(dirname "$0")/../support/play-window.sh"
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null GRUBBLETON_LAN_PORT=0

# Reads the dump $1 of a W x H screen ($2 $3): prints what it finds and fails on a wrong framing or a
# cut header.
check_framing() {
  python3 - "$PLAY_TOOLS" "$SHOTS/$1.xwd" "$2" "$3" <<'EOF'
import importlib.util, sys
def tool(name, path):
    spec = importlib.util.spec_from_file_location(name, sys.argv[1] + "/" + path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module
xs, mh = tool("xwd_sample", "xwd-sample.py"), tool("menu_header", "menu-header.py")
width, height, pixel, row = xs.load(sys.argv[2])
screen_w, screen_h = int(sys.argv[3]), int(sys.argv[4])
faults = []
if (width, height) != (screen_w, screen_h):
    faults.append("the window is %d x %d, not the screen's %d x %d" % (width, height, screen_w, screen_h))
# The menus' shape nearest the screen's, fitted into it.
shape = min(max(screen_w / screen_h, 5 / 4), 16 / 9)
drawn_w, drawn_h = min(screen_w, screen_h * shape), min(screen_h, screen_w / shape)
want_side, want_top = (screen_w - drawn_w) / 2, (screen_h - drawn_h) / 2
top, bottom, left, right = xs.edge_bands(width, height, row)
print("bands: top %d bottom %d left %d right %d (expected %.0f above and below, %.0f beside)" %
      (top, bottom, left, right, want_top, want_side))
for name, got, want in (("top", top, want_top), ("bottom", bottom, want_top), ("left", left, want_side),
                        ("right", right, want_side)):
    if abs(got - want) > 2:
        faults.append("the %s band is %d pixels, not %.0f" % (name, got, want))
header_faults, lines = mh.read_header(width, height, pixel, (left, top, right, bottom), False)
for line in lines:
    print(line)
faults += header_faults
for fault in faults:
    print("FAULT: " + fault)
sys.exit(1 if faults else 0)
EOF
}

# Reads the dump $1 with the python code on standard input, which gets the dump's pixel reader, the
# design area in pixels (ax, ay, aw, ah) and its design size (design_w, design_h), and fails the
# check with each line it appends to faults.
read_design_area() {
  local code
  code=$(cat)
  # shellcheck disable=SC2046  # the frame's four numbers and the bands' four
  python3 - "$PLAY_TOOLS" "$SHOTS/$1.xwd" "$code" $(game_frame) $(frame_bands) <<'EOF'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("xwd_sample", sys.argv[1] + "/xwd-sample.py")
xs = importlib.util.module_from_spec(spec)
spec.loader.exec_module(xs)
width, height, pixel, row = xs.load(sys.argv[2])
design_w, design_h = float(sys.argv[4]), float(sys.argv[5])
left, top, right, bottom = (int(v) for v in sys.argv[8:12])
ax, ay, aw, ah = left, top, width - left - right, height - top - bottom
faults = []
exec(sys.argv[3])
for fault in faults:
    print("FAULT: " + fault)
sys.exit(1 if faults else 0)
EOF
}

# START GAME stands below the three team cards: right above the button's top edge lies the pitch,
# not a card, in columns through each card's part beside its name.
check_start_screen() {
  read_design_area "$1" <<'EOF'
k = aw / design_w
# The artwork's scale, and the columns in its own points from its middle: beside the names of the
# middle card and of the outer ones' inner halves.
art = max(design_h / 1280, design_w / 1920)
near = lambda p, c: max(abs(a - b) for a, b in zip(p, c)) < 16
# The button's top edge, read beside its words: the row above its dark outline (and its shading).
x = int(ax + (design_w / 2 - 185) * k)
y = ay + ah - 1
while y > ay and not near(pixel(x, y), (40, 150, 90)):
    y -= 1
while y > ay and near(pixel(x, y), (40, 150, 90)):
    y -= 1
while y > ay and sum(pixel(x, y)) < 200:
    y -= 1
print("START GAME's top edge: row %d" % y)
if y <= ay:
    faults.append("no START GAME in column %d" % x)
for offset in (-194, -100, 100, 194):
    x = int(ax + (design_w / 2 + offset * art) * k)
    above = tuple(pixel(x, y))
    pitch = (above[1] > above[0] + 30 and above[1] > above[2] + 30) or min(above) > 230
    print("column %d: above START GAME: %s" % (x, above))
    if not pitch:
        faults.append("column %d: a team card (%s) stands on START GAME" % (x, above))
EOF
}

# The loading picture is whole: its dark panel shows, and no word of it reaches a side of the design
# area (the score bar and the clock stand above the rows read).
check_loading_picture() {
  read_design_area "$1" <<'EOF'
panel = tuple(pixel(int(ax + aw * 0.1), int(ay + ah / 2)))
print("loading picture: %s at a tenth of its width, half its height" % (panel,))
if max(abs(a - b) for a, b in zip(panel, (20, 30, 40))) > 16:
    faults.append("no loading picture's panel at a tenth of its width, half its height: %s" % (panel,))
margin = max(2, int(aw * 0.03))
side = [x for x in range(ax, ax + margin)] + [x for x in range(ax + aw - margin, ax + aw)]
for y in range(int(ay + ah * 0.2), int(ay + ah * 0.95)):
    word = next((x for x in side if min(pixel(x, y)) > 230), None)
    if word is not None:
        faults.append("a word of the loading picture at a side: pixel (%d, %d) is %s" % (word, y, pixel(word, y)))
        break
EOF
}

# The menus from the hub to a match hosted against computer players, by clicks that keep their place
# in proportion to the design area where the screens lay out so, and the loading picture's dump.
play_to_loading() {
  click 584 483  # PLAY
  wait_for "ModeSelectLayer - constructor"
  sleep 1.2  # each screen's slide has ended
  click 584 417  # START NEW MATCH
  wait_for "TeamPreselectLayer - constructor"
  sleep 1.2
  anchored px click 404 417  # team 0's look
  wait_for "TeamSelectLayer - constructor"
  sleep 1.2
  anchored px click 400 158  # ADD COM, team 0
  wait_for "TeamSelectSlots: computer player added to team 0"
  anchored px click 1200 158 # ADD COM, team 1
  wait_for "TeamSelectSlots: computer player added to team 1"
  sleep 1
  anchored px click 800 158  # START
  wait_for "LevelPreloadLayer - constructor"
  sleep 1.2  # the slide has ended; the picture fades two seconds after the match is built
  snap "$1"
}

failed=0
for screen in 2560x1080 5120x1440 3000x1400 1920x1200 1280x1024 1024x768 1080x1920; do
  start_display SCREEN_DISPLAY "${screen}x24"
  name=${screen/x/-by-}
  data="$PLAY_WORK/data-$name"
  write_full_screen_setting "$data"
  start_game "$name" "$SCREEN_DISPLAY" env XDG_DATA_HOME="$data" "$GAME" 100000
  wait_for "first frame drawn"
  find_window
  both=
  case $screen in 1024x768 | 1080x1920) both=1 ;; esac
  if [ -n "$both" ]; then
    read_game_frame
    step "$screen: the start screen"
    sleep 1.5
    snap "$name-start"
    check_start_screen "$name-start" || failed=1
  fi
  # The start screen moves on to the hub by itself.
  wait_for "StartLayer - destructor"
  step "$screen: the hub"
  sleep 1.5  # the hub's slide has ended
  DISPLAY=$(game_display) xwd -silent -id "$(game_window)" -out "$SHOTS/$name.xwd"
  check_framing "$name" "${screen%x*}" "${screen#*x}" || failed=1
  if [ -n "$both" ]; then
    step "$screen: the loading picture"
    play_to_loading "$name-loading"
    check_loading_picture "$name-loading" || failed=1
  fi
  stop_game "$name"
  kill "${XVFB_PIDS[-1]}"  # the display's screen is large: ended at once, not at exit
done
[ "$failed" = 0 ] || fail "full screen does not frame the menus, the start screen or the loading picture whole"
step "every screen shape frames the menus whole"
