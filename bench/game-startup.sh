#!/usr/bin/env bash
# Start-up of the game binary: milliseconds from the delegate's construction to the first drawn
# frame, and resident memory after 300 frames, over several runs (the game logs both). Run under
# Xvfb when there is no display. Figures compare only within one run of this script.
#   bench/game-startup.sh [PATH/TO/grubbleton] [RUNS]
set -euo pipefail
GAME=${1:-build/bin/grubbleton}
RUNS=${2:-5}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
echo "game-startup: $GAME, $RUNS runs, $(uname -m), $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ)"
for run in $(seq 1 "$RUNS"); do
  XDG_DATA_HOME="$WORK/run$run" "$GAME" 300 >"$WORK/log$run" 2>&1
  first=$(sed -n 's/.*first frame drawn \([0-9]*\) ms after start.*/\1/p' "$WORK/log$run")
  rss=$(sed -n 's/.*resident memory \([0-9]*\) KiB.*/\1/p' "$WORK/log$run")
  echo "run $run: first frame ${first} ms, resident after 300 frames ${rss} KiB"
done
