#!/usr/bin/env bash
# Regenerates generated files into a temporary folder and compares them with the committed copy.
#   tools/check-resources.sh PATH_TO_GENERATOR [COMMITTED_FOLDER]
# The folder defaults to resources/ (tools/make-resources.cpp); a generator writes into the folder it is given.
set -euo pipefail
GENERATOR=${1:?usage: tools/check-resources.sh PATH_TO_GENERATOR [COMMITTED_FOLDER]}
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
COMMITTED=${2:-$ROOT/resources}
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
"$GENERATOR" "$OUT"
if ! diff -r "$COMMITTED" "$OUT"; then
  echo "$COMMITTED is not what $(basename "$GENERATOR") writes: run $GENERATOR $COMMITTED" >&2
  exit 1
fi
