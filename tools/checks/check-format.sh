#!/usr/bin/env bash
# Fails listing the C++ files that clang-format (with the tree's .clang-format) would change.
# Usage: check-format.sh [FILE...]   (default: every .cpp and .h of the tree's source folders)
# Generated files (a "do not edit" line at their top) are skipped: their generators write them.
# Exits 77, which CTest counts as skipped, when no clang-format 14 is found: other versions format
# differently, so their verdict would be noise. CLANG_FORMAT names the program to use.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"

tool=${CLANG_FORMAT:-}
if [ -z "$tool" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null; then tool=$candidate; break; fi
  done
fi
if [ -z "$tool" ] || ! command -v "$tool" >/dev/null; then
  echo "check-format.sh: ${tool:-clang-format} not found (tools/install-deps.sh installs it); formatting not checked"
  exit 77
fi
version=$("$tool" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p' || true)
if [ "$version" != 14 ]; then
  echo "check-format.sh: $tool is version ${version:-unknown}, the tree is formatted with 14; formatting not checked"
  exit 77
fi

files=()
if [ $# -gt 0 ]; then
  files=("$@")
else
  cd "$root"
  while IFS= read -r f; do files+=("$f"); done < <(
    find tern game native tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
fi

sources=()
for f in "${files[@]}"; do
  if [ ! -f "$f" ]; then
    echo "check-format.sh: $f: no such file" >&2
    exit 2
  fi
  head -n 3 "$f" | grep -qi 'do not edit' || sources+=("$f")
done
[ ${#sources[@]} -eq 0 ] && exit 0

# Each batch writes its messages and status to files of its own, so that parallel runs do not
# interleave. A batch that fails otherwise than with violations (a crash, a bad .clang-format) makes
# the check fail: its files were not checked.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# shellcheck disable=SC2016 # the batch's shell expands them
printf '%s\0' "${sources[@]}" | LOGS=$logs xargs -0 -n 64 -P 3 sh -c \
  'b=$(mktemp "$LOGS/batch.XXXXXX") && "$0" --style=file --dry-run --Werror --ferror-limit=1 "$@" >"$b.out" 2>&1
   echo $? >"$b.rc"' "$tool"
violation='^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*'
failed=0
for rc in "$logs"/*.rc; do
  log=${rc%.rc}.out
  case $(cat "$rc") in
    0) ;;
    1) grep -q "$violation" "$log" || failed=1 ;;
    *) failed=1 ;;
  esac
  [ $failed -eq 1 ] && { cat "$log" >&2; echo "check-format.sh: $tool failed" >&2; exit 2; }
done
bad=$(cat "$logs"/*.out | sed -n "s/$violation/\1/p" | sort -u)
[ -z "$bad" ] && exit 0
echo "Not formatted (run: $tool -i --style=file FILE...):"
printf '%s\n' "$bad"
exit 1
