#!/usr/bin/env bash
# Fails when a library needs a symbol that only a library above it in its order file defines: a
# dependency that points up without an include (a declaration written by hand, say) that the include
# check cannot see. Usage: check-layer-links.sh BUILD_DIR [ORDER_FILE]
#   tern/layers.txt (default): each engine symbol a folder library leaves undefined must be defined
#     by it or a library below it.
#   game/layers.txt: no game or platform-side library leaves undefined a symbol that a library above
#     it defines and none at or below it does (the game has no namespace to tell its symbols apart).
set -euo pipefail
export LC_ALL=C
build=$1
cd "$(dirname "$0")/../.."
order=${2:-tern/layers.txt}

library() {  # the static library of a unit, or nothing for a unit that builds none
  case "$order:$1" in
    tern/*) echo "$build/tern/libtern_$1.a" ;;
    # The platform side is one library, standing where its topmost folder stands, and the harnesses one.
    game/*:native/app) echo "$build/native/libnative.a" ;;
    game/*:native/harness) echo "$build/native/libnative_harness.a" ;;
    game/*:*/*) ;;
    game/*) echo "$build/game/$1/libgame_$1.a" ;;
  esac
}
defined() { nm -C --defined-only "$1" 2>/dev/null | awk 'NF >= 3 { $1 = ""; $2 = ""; sub(/^  /, ""); print }' | sort -u; }
undefined() { nm -C --undefined-only "$1" 2>/dev/null | awk '$1 == "U" { $1 = ""; sub(/^ /, ""); print }' | sort -u; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
units=()
while read -r name _; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  lib=$(library "$name")
  [[ -n "$lib" && -f "$lib" ]] || continue
  units+=("$name")
  i=$((${#units[@]} - 1))
  defined "$lib" > "$scratch/defined.$i"
  undefined "$lib" > "$scratch/undefined.$i"
done < "$order"

status=0
: > "$scratch/below"
for i in "${!units[@]}"; do
  sort -u -o "$scratch/below" "$scratch/below" "$scratch/defined.$i"
  if [[ "$order" == tern/* ]]; then
    grep 'tern::' "$scratch/undefined.$i" > "$scratch/needed" || true
  else
    : > "$scratch/above"
    for ((j = i + 1; j < ${#units[@]}; j++)); do cat "$scratch/defined.$j" >> "$scratch/above"; done
    sort -u -o "$scratch/above" "$scratch/above"
    comm -12 "$scratch/undefined.$i" "$scratch/above" > "$scratch/needed"
  fi
  missing=$(comm -23 "$scratch/needed" "$scratch/below")
  if [[ -n "$missing" ]]; then
    lib=$(library "${units[$i]}")
    while IFS= read -r symbol; do echo "${lib#"$build"/} (${units[$i]} in $order) needs $symbol from a library above it"; done <<< "$missing"
    status=1
  fi
done
exit $status
