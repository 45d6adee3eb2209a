#!/usr/bin/env bash
# Fails when docs/building.md's tables of tools/ differ from what tools/ holds, or when tools/ holds
# more than 12 entries at its top (a newcomer reads the top first; the rest goes into its folders by
# job). tools/ and each folder in it have a table whose header's first cell is "in `tools/FOLDER/`",
# one entry a row in the first column, a folder with a trailing slash; a folder below those is one
# entry. Prints one line per entry missing from its table or listed but absent.
# Usage: check-tools-listed.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
page=docs/building.md
limit=12

# The entries of folder $1, one a line, a folder with a trailing slash; Python's caches left out.
entries() {
  find "$1" -mindepth 1 -maxdepth 1 ! -name __pycache__ ! -name '*.pyc' \
    \( -type d -printf '%f/\n' -o -printf '%f\n' \) | LC_ALL=C sort
}

# The first column of the table headed "in `$1`", one entry a line, without the backquotes.
table() {
  awk -v head="| in \`$1\` |" '
    index($0, head) == 1 { inside = 1; next }
    inside && /^\|---/ { next }
    inside && /^\|/ { split($0, cells, "|"); print cells[2]; next }
    inside { exit }
  ' "$page" | sed -e 's/^ *`//' -e 's/` *$//' | LC_ALL=C sort
}

status=0
compare() {
  local folder=$1 listed
  listed=$(table "$folder")
  if [ -z "$listed" ]; then
    echo "$page: no table \"in \`$folder\`\" lists what $folder holds"
    status=1
    return
  fi
  while read -r entry; do
    echo "$page: $folder$entry is not in the table \"in \`$folder\`\""
    status=1
  done < <(LC_ALL=C comm -23 <(entries "$folder") <(echo "$listed"))
  while read -r entry; do
    echo "$page: the table \"in \`$folder\`\" lists $folder$entry, which does not exist"
    status=1
  done < <(LC_ALL=C comm -13 <(entries "$folder") <(echo "$listed"))
}

top=$(entries tools | wc -l)
if [ "$top" -gt "$limit" ]; then
  echo "tools/ holds $top entries at its top (at most $limit): move some into its folders by job"
  status=1
fi
compare tools/
while read -r folder; do compare "tools/$folder"; done < <(entries tools | grep '/$')
exit $status
