#!/usr/bin/env bash
# Fails when a folder of tern/ includes a folder that comes later in tern/layers.txt (an include that
# points up), or when a folder of tern/ is missing from that list. Prints one line per fault:
#   tern/base/Foo.cpp:12: includes "tern/scene/Node.h": base may not include scene
set -euo pipefail
cd "$(dirname "$0")/.."

folders=$(find tern -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
sources=$(find tern -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) | sort)

# shellcheck disable=SC2086
awk -v folders="$folders" '
  # The order file first: one name per line, # starts a comment.
  FNR == NR {
    sub(/#.*/, "")
    if (NF) rank[$1] = n++
    next
  }
  FNR == 1 {
    from = FILENAME
    sub(/^tern\//, "", from)
    sub(/\/.*/, "", from)
  }
  /^[ \t]*#[ \t]*include[ \t]*["<]tern\/[^">\/]+\// {
    target = $0
    sub(/^[^"<]*["<]tern\//, "", target)
    sub(/[">].*/, "", target)
    to = target
    sub(/\/.*/, "", to)
    if (to == from) next
    if (!(to in rank)) {
      printf "%s:%d: includes \"tern/%s\": %s is not in tern/layers.txt\n", FILENAME, FNR, target, to
      bad = 1
    } else if ((from in rank) && rank[to] > rank[from]) {
      printf "%s:%d: includes \"tern/%s\": %s may not include %s\n", FILENAME, FNR, target, from, to
      bad = 1
    }
  }
  END {
    split(folders, list, "\n")
    for (i in list) {
      if (list[i] != "" && !(list[i] in rank)) {
        printf "tern/%s/: folder missing from tern/layers.txt\n", list[i]
        bad = 1
      }
    }
    exit bad
  }
' tern/layers.txt $sources
