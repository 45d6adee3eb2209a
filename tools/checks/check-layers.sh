#!/usr/bin/env bash
# Fails when a unit includes a unit that comes later in its order file (an include that points up),
# or when a folder is missing from that file. Prints one line per fault:
#   tern/base/Foo.cpp:12: includes "tern/scene/Node.h": base may not include scene
# Usage: check-layers.sh [ORDER_FILE]   (default tern/layers.txt; game/layers.txt covers game/ and native/)
#
# A unit of tern/layers.txt is a folder of tern/. A unit of game/layers.txt is a folder of game/, or
# a folder of native/ ("native/lan", "native/main"); the engine lies below every game unit.
set -euo pipefail
cd "$(dirname "$0")/../.."
order=${1:-tern/layers.txt}

case "$order" in
  tern/*)
    roots=(tern)
    folders=$(find tern -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort) ;;
  game/*)
    roots=(game native)
    folders=$( { find game -mindepth 1 -maxdepth 1 -type d -printf '%f\n'
                 find native -mindepth 1 -maxdepth 1 -type d -printf 'native/%f\n'; } | sort) ;;
  *) echo "check-layers.sh: unknown order file $order" >&2; exit 2 ;;
esac
sources=$(find "${roots[@]}" -mindepth 1 \( -name '*.h' -o -name '*.cpp' \) | sort)

# shellcheck disable=SC2086
awk -v folders="$folders" -v order="$order" '
  # The unit of a path below the top of the tree ("" when the path is outside the checked units).
  function unit(path,   parts, n) {
    n = split(path, parts, "/")
    if (parts[1] == top) return n > 2 ? parts[2] : ""
    if (parts[1] == "native") return n > 2 ? "native/" parts[2] : "native"
    if (parts[1] == "game") return "game"
    return ""
  }
  BEGIN { top = order; sub(/\/.*/, "", top) }
  # The order file first: one name per line, # starts a comment.
  FNR == NR {
    sub(/#.*/, "")
    if (NF) rank[$1] = n++
    next
  }
  FNR == 1 { from = unit(FILENAME) }
  /^[ \t]*#[ \t]*include[ \t]*"[a-z]+\// {
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*/, "", target)
    to = unit(target)
    if (to == "" || to == from) next
    if (to == "game" && top == "tern") {
      printf "%s:%d: includes \"%s\": the engine may not include the game\n", FILENAME, FNR, target
      bad = 1
    } else if (!(to in rank)) {
      printf "%s:%d: includes \"%s\": %s is not in %s\n", FILENAME, FNR, target, to, order
      bad = 1
    } else if ((from in rank) && rank[to] > rank[from]) {
      printf "%s:%d: includes \"%s\": %s may not include %s (%s)\n", FILENAME, FNR, target, from, to, order
      bad = 1
    }
  }
  END {
    split(folders, list, "\n")
    for (i in list) {
      if (list[i] != "" && !(list[i] in rank)) {
        printf "%s/: folder missing from %s\n", list[i] ~ /\// ? list[i] : top "/" list[i], order
        bad = 1
      }
    }
    exit bad
  }
' "$order" $sources
