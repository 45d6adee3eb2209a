#!/usr/bin/env bash
# Regenerates generated files into a temporary folder and compares them with the committed copy:
# resources/ by default, or the folder given second.
#   tools/checks/check-resources.sh PATH_TO_GENERATOR [COMMITTED_FOLDER]
set -euo pipefail
GENERATOR=${1:?usage: tools/checks/check-resources.sh PATH_TO_GENERATOR [COMMITTED_FOLDER]}
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
COMMITTED=${2:-$ROOT/resources}
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
"$GENERATOR" "$OUT"
if ! diff -r "$COMMITTED" "$OUT"; then
  echo "$COMMITTED is not what $(basename "$GENERATOR") writes: run $GENERATOR $COMMITTED" >&2
  exit 1
fi
