#!/usr/bin/env bash
# tools/support/play-window.sh's exit: a script that sources it exits with its own status, whether
# PLAY_SHOTS keeps its work or not. With PLAY_SHOTS and no window dump, a passing run once exited 1:
# the clean-up's loop over the dumps ended failed and tripped the ERR trap.
set -euo pipefail
HELPERS=$(cd "$(dirname "$0")/../../tools/support" && pwd)/play-window.sh
for tool in xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "play_window_exit_test: $tool is missing; skipped"; exit 77; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A played script in brief: the helpers, then BODY.
run_script() {
  local body=$1
  printf '%s\n' '#!/usr/bin/env bash' 'set -euo pipefail' 'PLAY_NAME=exit-test' "source '$HELPERS'" "$body" \
    >"$WORK/script.sh"
  bash "$WORK/script.sh" >"$WORK/out.txt" 2>&1
}

failures=0
# what | PLAY_SHOTS (empty: none) | body | status
while IFS='|' read -r what shots body want; do
  status=0
  if [ -n "$shots" ]; then
    rm -rf "${WORK:?}/$shots"
    PLAY_SHOTS="$WORK/$shots" run_script "$body" || status=$?
  else
    (unset PLAY_SHOTS; run_script "$body") || status=$?
  fi
  if [ "$status" != "$want" ]; then
    echo "FAIL: $what: status $status, not $want"
    sed 's/^/  /' "$WORK/out.txt"
    failures=$((failures + 1))
  else
    echo "ok: $what: status $status"
  fi
done <<'CASES'
a pass kept in PLAY_SHOTS without a dump|kept|echo passed|0
a pass not kept|| echo passed|0
a failed command kept in PLAY_SHOTS|kept|false|1
a failed command not kept||false|1
an exit of its own status kept in PLAY_SHOTS|kept|exit 3|3
CASES
[ "$failures" = 0 ]
