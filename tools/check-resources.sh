#!/usr/bin/env bash
# Regenerates the resources into a temporary folder and compares them with the committed resources/.
#   tools/check-resources.sh PATH_TO_tern-make-resources
set -euo pipefail
GENERATOR=${1:?usage: tools/check-resources.sh PATH_TO_tern-make-resources}
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
"$GENERATOR" "$OUT"
if ! diff -r "$ROOT/resources" "$OUT"; then
  echo "resources/ is not what tools/make-resources/ writes: run $GENERATOR $ROOT/resources" >&2
  exit 1
fi
