#!/usr/bin/env bash
# Fails when a folder table of docs/building.md differs from the order its layering check enforces:
# the engine's table from tern/layers.txt, the game's (with the platform side's folders) from
# game/layers.txt, name for name and in order. Usage: check-layout-tables.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
page=docs/building.md

# The first column of the table whose header's first cell is $1, one folder a line, without the
# backquotes, a "game/" in front or a trailing slash.
table() {
  awk -v head="$1" '
    $0 ~ "^\\| " head " \\|" { inside = 1; next }
    inside && /^\|---/ { next }
    inside && /^\|/ { split($0, cells, "|"); print cells[2]; next }
    inside { exit }
  ' "$page" | sed -e 's/^ *`//' -e 's/` *$//' -e 's#^game/##' -e 's#/$##'
}
order() { sed -e 's/#.*//' -e 's/[[:space:]]*$//' "$1" | awk 'NF { print $1 }'; }

status=0
compare() {
  local differences
  if ! differences=$(diff <(order "$2") <(table "$1")); then
    echo "$page: the table \"$1\" is not $2's order (< $2, > the table):"
    echo "$differences"
    status=1
  fi
}
compare '`tern/` folder' tern/layers.txt
compare 'game folder' game/layers.txt
exit $status
