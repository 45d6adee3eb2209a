#!/usr/bin/env bash
# Regenerates the widget toolkit's built-in images into a temporary file and compares them with the
# committed header.
#   tools/checks/check-ui-images.sh PATH_TO_tern-make-ui-images
set -euo pipefail
GENERATOR=${1:?usage: tools/checks/check-ui-images.sh PATH_TO_tern-make-ui-images}
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
HEADER="$ROOT/tern/ui/UIBuiltinImagesInternal.h"
OUT="$(mktemp)"
trap 'rm -f "$OUT"' EXIT
"$GENERATOR" "$OUT"
if ! diff -q "$HEADER" "$OUT" >/dev/null; then
  echo "$HEADER is not what tools/generate/make-ui-images.cpp writes: run $GENERATOR $HEADER" >&2
  exit 1
fi
