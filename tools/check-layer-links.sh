#!/usr/bin/env bash
# Fails when a folder library of tern/ needs an engine symbol that only a library above it in
# tern/layers.txt defines: a dependency that points up without an include (a declaration written by
# hand, say) that the include check cannot see. Usage: check-layer-links.sh BUILD/tern
set -euo pipefail
export LC_ALL=C
libdir=$1
cd "$(dirname "$0")/.."

status=0
declare -A defined_below=()
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
: > "$scratch/below"
while read -r name _; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  lib="$libdir/libtern_$name.a"
  [[ -f "$lib" ]] || continue
  # What this library defines joins what the libraries below it define; then each engine symbol it
  # leaves undefined must be among them.
  nm -C --defined-only "$lib" 2>/dev/null | awk 'NF >= 3 && $2 != "U" { $1 = ""; $2 = ""; sub(/^  /, ""); print }' \
    >> "$scratch/below"
  sort -u -o "$scratch/below" "$scratch/below"
  nm -C --undefined-only "$lib" 2>/dev/null | awk '$1 == "U" { $1 = ""; sub(/^ /, ""); print }' | grep 'tern::' |
    sort -u > "$scratch/needed" || true
  missing=$(comm -23 "$scratch/needed" "$scratch/below")
  if [[ -n "$missing" ]]; then
    while IFS= read -r symbol; do echo "tern_$name needs $symbol from a library above it"; done <<< "$missing"
    status=1
  fi
done < tern/layers.txt
exit $status
