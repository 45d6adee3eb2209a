#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest under one Xvfb.
#   ./test.sh                 normal build in build/
#   ./test.sh --sanitize      AddressSanitizer + UBSan build in build-asan/
#   ./test.sh -R Pattern      extra arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh

BUILD_DIR=build
SANITIZER_OPTIONS=""
# CI runs this script: warnings fail the build. ./run.sh builds the game in the same tree with the
# same configuration, so that neither compiles what the other has.
CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERN_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  shift
  BUILD_DIR=build-asan
  CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=Debug -DTERN_SANITIZE=address,undefined -DTERN_BUILD_BENCH=OFF -DTERN_WERROR=ON)
  # Its record of dynamic TLS can hold a bogus range after a GL test, crashing the exit leak scan.
  SANITIZER_OPTIONS=":intercept_tls_get_addr=0"
fi

# Paths relative to the checkout, so that a fresh clone in another folder still hits the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# JOBS=N limits the build's and the tests' parallel jobs on a shared machine.
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja "${CMAKE_ARGS[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

source tools/support/test-env.sh
test_environment "$SANITIZER_OPTIONS"
# Tests never touch the real home: each test that writes sets its own folder below this one.
export XDG_DATA_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME="$XDG_DATA_HOME/config"
trap 'rm -rf "$XDG_DATA_HOME"' EXIT

# One Xvfb for the whole run; the default screen is too small for the 1600x900 window. Without
# -noreset the server resets whenever its last client leaves, and a window opened meanwhile (the next
# test, in the same process or the next) finds no display. Started here and ended by its pid rather
# than through xvfb-run, whose clean-up of its own folder can fail a run whose tests all passed.
display_fifo=$(mktemp -u)
mkfifo "$display_fifo"
Xvfb -displayfd 9 -screen 0 1920x1080x24 -noreset -nolisten tcp 9>"$display_fifo" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$XDG_DATA_HOME"' EXIT
read -r -t 30 display_number <"$display_fifo" || display_number=""
rm -f "$display_fifo"
[ -n "$display_number" ] || { echo "test.sh: Xvfb did not start"; exit 1; }
unset XAUTHORITY
DISPLAY=":$display_number" ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
