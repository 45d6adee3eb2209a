#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the program (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTERN_BUILD_TESTS=OFF -DTERN_BUILD_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc)"

PROGRAM=build-release/bin/grubbleton
if [ -z "${DISPLAY:-}" ]; then
  export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$PROGRAM" "$@"
fi
exec "$PROGRAM" "$@"
