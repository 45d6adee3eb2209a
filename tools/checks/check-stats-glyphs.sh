#!/usr/bin/env bash
# Regenerates the statistics glyph image into a temporary file and compares it with the
# committed header.
#   tools/checks/check-stats-glyphs.sh PATH_TO_tern-make-stats-glyphs
set -euo pipefail
GENERATOR=${1:?usage: tools/checks/check-stats-glyphs.sh PATH_TO_tern-make-stats-glyphs}
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
HEADER="$ROOT/tern/text/StatsGlyphsInternal.h"
OUT="$(mktemp)"
trap 'rm -f "$OUT"' EXIT
"$GENERATOR" "$OUT"
if ! diff -q "$HEADER" "$OUT" >/dev/null; then
  echo "$HEADER is not what tools/generate/make-stats-glyphs.cpp writes: run $GENERATOR $HEADER" >&2
  exit 1
fi
