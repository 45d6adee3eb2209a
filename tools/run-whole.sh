#!/usr/bin/env bash
# Runs each test binary whole, every test in one process, which ctest's one-test-a-process run does
# not: a test that leaves state behind for a later one fails here.
#   [PARALLEL=N] tools/run-whole.sh [BUILD_DIR] [REPEAT] [BINARY_PATTERN]
# BUILD_DIR defaults to build, REPEAT (--gtest_repeat) to 1; the pattern (grep -E) picks binaries, all
# by default; PARALLEL binaries run at once (1). Prints one line a binary: passed or failed, and the
# tests it skipped. Run it under a display (xvfb-run), as ./test.sh runs ctest. Exits non-zero if any
# binary failed; a failed binary's output is kept in a file of its own, /tmp/run-whole-NAME.XXXXXX.log,
# whose name the binary's line gives. The environment is ./test.sh's (tools/support/test-env.sh)
# with TERN_NO_DIALOGS=1, which ctest would add.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
REPEAT=${2:-1}
PATTERN=${3:-.}
PARALLEL=${PARALLEL:-1}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

source tools/support/test-env.sh
# A sanitizer build's record of dynamic TLS can hold a bogus range after a GL test (as ./test.sh
# says); this script does not know the build's kind, so it always leaves that scan out.
test_environment ":intercept_tls_get_addr=0"
export TERN_NO_DIALOGS=1
export BUILD_DIR REPEAT OUT

run_one() {
  local binary=$1 name home log start rc seconds skipped kept
  name=$(basename "$binary")
  # Fresh data folders for each binary, as ./test.sh gives its run.
  home=$(mktemp -d "$OUT/home.XXXX")
  log="$OUT/$name.log"
  start=$(date +%s)
  # ctest runs the binaries in their own folder.
  (cd "$BUILD_DIR/tests" && XDG_DATA_HOME="$home" XDG_CONFIG_HOME="$home/config" \
    "./$name" --gtest_repeat="$REPEAT" >"$log" 2>&1)
  rc=$?
  seconds=$(($(date +%s) - start))
  skipped=$(grep -E '^\[  SKIPPED \] [A-Za-z_0-9/]+\.[A-Za-z_0-9/]+ \(' "$log" |
    sed -E 's/^\[  SKIPPED \] ([^ ]+).*/\1/' | sort -u | tr '\n' ' ')
  if [ "$rc" -eq 0 ]; then
    echo "passed $name x$REPEAT (${seconds}s)${skipped:+ skipped: $skipped}"
    return 0
  fi
  {
    echo "FAILED $name x$REPEAT (${seconds}s, exit $rc)${skipped:+ skipped: $skipped}"
    grep -E '^\[  FAILED  \] [A-Za-z_0-9/]+\.[A-Za-z_0-9/]+ \(' "$log" | sed -E 's/ \(.*//' | sort | uniq -c
    grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" | head -3
    kept=$(mktemp "/tmp/run-whole-$name.XXXXXX.log")
    cp "$log" "$kept"
    echo "log: $kept"
  } | sed '2,$s/^/    /'
  return 1
}
export -f run_one

for binary in "$BUILD_DIR"/tests/test_*; do
  if [ -f "$binary" ] && [ -x "$binary" ] && basename "$binary" | grep -qE "$PATTERN"; then echo "$binary"; fi
done | xargs -r -P "$PARALLEL" -I{} bash -c 'run_one "$1"' _ {}
