#!/bin/bash
# Runs bench_game_match_picture's engine and floor interleaved with the software rasteriser and prints
# each one's median milliseconds per frame, the ratio of the medians and the median of each round's
# ratio (engine / floor), with the load average at the start and the end. The order of the two
# alternates from round to round, so that a load that comes or goes on a shared machine weighs on both
# alike. Without a display it starts its own Xvfb.
#
# Usage: tools/bench/bench-match-picture-ratio.sh [BUILD_DIR] [ROUNDS] [FRAMES]   (defaults build, 5 and 300)
set -eu

build=${1:-build}
rounds=${2:-5}
frames=${3:-300}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$rounds" "$frames"
fi
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null TERN_NO_DIALOGS=1
program="$build/bench/bench_game_match_picture"
if [ ! -x "$program" ]; then
    echo "bench-match-picture-ratio: $program is not built" >&2
    exit 1
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME="$data"

measure() {
    "$program" "$1" "$frames" 2>/dev/null | sed -n 's/.*ms_per_frame=\([0-9.]*\).*/\1/p'
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
"$program" floor 1 2>/dev/null | sed 's/ms_per_frame=[0-9.]* //; s/^/captured frame: /'
engine=()
floor=()
ratios=()
for ((round = 0; round < rounds; ++round)); do
    if ((round % 2 == 0)); then
        e=$(measure engine)
        f=$(measure floor)
    else
        f=$(measure floor)
        e=$(measure engine)
    fi
    engine+=("$e")
    floor+=("$f")
    ratios+=("$(awk -v e="$e" -v f="$f" 'BEGIN { printf "%.3f", e / f }')")
done
e=$(median "${engine[@]}")
f=$(median "${floor[@]}")
echo "engine_ms=$e floor_ms=$f ratio=$(awk -v e="$e" -v f="$f" 'BEGIN { printf "%.3f", e / f }')" \
     "round_ratio=$(median "${ratios[@]}") (engine: ${engine[*]}; floor: ${floor[*]})"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
