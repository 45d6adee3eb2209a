#!/usr/bin/env bash
# Starts the game in full screen on screens of several shapes (21:9, 32:9, a 2.14:1 ultrawide, 16:10,
# 5:4, 4:3 and a portrait one), each an Xvfb of its own, and reads the start hub in a dump of the real
# window: the picture is framed as a window resized to that shape frames it (the menus' shape, from
# 5:4 to 16:9, whole in the middle, black bands beside or above and below it where the screen's shape
# differs), and the wallpaper's dark header with its bunting stands whole above the pitch, as deep a
# part of the picture as in a 16:9 window. $PLAY_SHOTS keeps the dumps (with PNGs) and the logs.
#   tools/check-full-screen.sh PATH/TO/grubbleton
set -euo pipefail
GAME=${1:?usage: check-full-screen.sh PATH/TO/grubbleton}
PLAY_NAME=check-full-screen
# shellcheck source=support/play-window.sh
. "$(dirname "$0")/support/play-window.sh"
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

failed=0
for screen in 2560x1080 5120x1440 3000x1400 1920x1200 1280x1024 1024x768 1080x1920; do
  start_display SCREEN_DISPLAY "${screen}x24"
  name=${screen/x/-by-}
  data="$PLAY_WORK/data-$name"
  write_full_screen_setting "$data"
  start_game "$name" "$SCREEN_DISPLAY" env XDG_DATA_HOME="$data" "$GAME" 100000
  wait_for "first frame drawn"
  find_window
  # The start screen moves on to the hub by itself.
  wait_for "StartLayer - destructor"
  step "$screen: the hub"
  sleep 1.5  # the hub's slide has ended
  DISPLAY=$(game_display) xwd -silent -id "$(game_window)" -out "$SHOTS/$name.xwd"
  check_framing "$name" "${screen%x*}" "${screen#*x}" || failed=1
  stop_game "$name"
  kill "${XVFB_PIDS[-1]}"  # the display's screen is large: ended at once, not at exit
done
[ "$failed" = 0 ] || fail "full screen does not frame the menus as a window does"
step "every screen shape frames the menus whole"
