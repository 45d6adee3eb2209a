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

# The saved window settings that start the game in full screen.
write_full_screen_setting() {
  mkdir -p "$1/grubbleton"
  cat >"$1/grubbleton/ravtok_window_settings.txt" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
<key>root</key>
<dict>
<key>isFullscreen</key>
<integer>1</integer>
</dict>
</dict>
</plist>
EOF
}

# Reads the dump $1 of a W x H screen ($2 $3): prints what it finds and fails on a wrong framing or a
# cut header.
check_framing() {
  python3 - "$PLAY_TOOLS/xwd-sample.py" "$SHOTS/$1.xwd" "$2" "$3" <<'EOF'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("xwd_sample", sys.argv[1])
xs = importlib.util.module_from_spec(spec)
spec.loader.exec_module(xs)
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
# Down a column near the picture's left edge, from its top: the header (dark, with the bunting's
# dots) down to the first row of the pitch's green.
def green(p):
    r, g, b = p
    return g > r + 40 and g > b + 40
x = left + int(0.02 * (width - left - right))
depth = 0
while top + depth < height - bottom and not green(pixel(x, top + depth)):
    depth += 1
share = depth / max(1, height - top - bottom)
# The wallpaper draws its header over the upper fifth of its rows.
print("header: %d rows, %.1f%% of the picture's height (the wallpaper's: %.1f%%)" % (depth, 100 * share, 100 * 108 / 540))
if abs(share - 108 / 540) > 0.02:
    faults.append("the header is %.1f%% of the picture's height, not about %.1f%%" % (100 * share, 100 * 108 / 540))
dots = sum(1 for xx in range(left, width - right, 4) for yy in range(top, top + depth, 4)
           if (lambda p: p[0] > 150 and p[1] < 110)(pixel(xx, yy)))
print("bunting: %d red samples in the header" % dots)
if dots == 0:
    faults.append("the header has no bunting")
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
