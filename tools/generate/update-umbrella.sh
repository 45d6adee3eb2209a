#!/usr/bin/env bash
# Writes tern/tern.h, the umbrella header that includes every public engine header.
# With --check it only verifies that the checked-in file is current (CTest runs this).
set -euo pipefail
cd "$(dirname "$0")/../.."
generate() {
  echo "// Every public header of the tern engine. Regenerate with tools/generate/update-umbrella.sh."
  echo "#pragma once"
  # The Linux layer and internal headers stay out: callers see only the interfaces.
  find tern -name '*.h' ! -path 'tern/platform/linux/*' ! -name '*Internal.h' ! -path 'tern/tern.h' \
    | LC_ALL=C sort | sed 's|^\(.*\)$|#include "\1"|'
}
if [ "${1:-}" = "--check" ]; then
  if ! diff -u tern/tern.h <(generate); then
    echo "tern/tern.h is out of date: run tools/generate/update-umbrella.sh" >&2
    exit 1
  fi
  exit 0
fi
generate > tern/tern.h
