#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it (under Xvfb when there is no display).
# It builds in the tree and configuration of ./test.sh (build/), only the game's target: whichever of
# the two runs first, the other finds the game's libraries built.
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERN_WERROR=ON >/dev/null
cmake --build build -j "$(nproc)" --target grubbleton

PROGRAM=build/bin/grubbleton
if [ -z "${DISPLAY:-}" ]; then
  export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$PROGRAM" "$@"
fi
exec "$PROGRAM" "$@"
