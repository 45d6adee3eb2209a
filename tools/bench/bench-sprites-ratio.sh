#!/bin/bash
# Runs bench_sprites and bench_sprites_floor interleaved at 1,000 and 10,000 sprites with the software
# rasteriser and prints each program's median milliseconds per frame, the ratio of the medians and the
# median of each round's ratio (engine / floor). The order of the two alternates from round to round, so
# that a load that comes or goes on a shared machine weighs on both alike; on a loaded machine the
# rounds' ratio is the steadier figure. Without a display it starts its own Xvfb.
#
# Usage: tools/bench/bench-sprites-ratio.sh [BUILD_DIR] [ROUNDS] [FRAMES]   (defaults build, 5 and 300)
set -eu

build=${1:-build}
rounds=${2:-5}
frames=${3:-300}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$rounds" "$frames"
fi
export LIBGL_ALWAYS_SOFTWARE=1 TERN_NO_DIALOGS=1

for program in bench_sprites bench_sprites_floor; do
    if [ ! -x "$build/bench/$program" ]; then
        echo "bench-sprites-ratio: $build/bench/$program is not built" >&2
        exit 1
    fi
done

# The ms_per_frame figure of one run.
measure() {
    "$build/bench/$1" "$2" "$frames" 2>/dev/null | sed -n 's/.*ms_per_frame=\([0-9.]*\).*/\1/p'
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for sprites in 1000 10000; do
    engine=()
    floor=()
    ratios=()
    for ((round = 0; round < rounds; ++round)); do
        if ((round % 2 == 0)); then
            e=$(measure bench_sprites "$sprites")
            f=$(measure bench_sprites_floor "$sprites")
        else
            f=$(measure bench_sprites_floor "$sprites")
            e=$(measure bench_sprites "$sprites")
        fi
        engine+=("$e")
        floor+=("$f")
        ratios+=("$(awk -v e="$e" -v f="$f" 'BEGIN { printf "%.3f", e / f }')")
    done
    e=$(median "${engine[@]}")
    f=$(median "${floor[@]}")
    echo "sprites=$sprites engine_ms=$e floor_ms=$f ratio=$(awk -v e="$e" -v f="$f" 'BEGIN { printf "%.3f", e / f }')" \
         "round_ratio=$(median "${ratios[@]}") (engine: ${engine[*]}; floor: ${floor[*]})"
done
