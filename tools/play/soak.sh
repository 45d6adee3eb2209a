#!/usr/bin/env bash
# A long LAN match under Xvfb (not part of ./test.sh): a host and one client, four against four
# (each team one idle human player and three computer players), 30 minutes by default. Fails on a
# crash; prints both games' resident memory every minute (the allocator's main heap apart) and their
# frame times and heap bytes in use per minute (from the games' own frame log), then the first and last
# figures.
#   tools/play/soak.sh [PATH/TO/grubbleton] [MINUTES]
# Keep its logs with PLAY_SHOTS=FOLDER.
set -euo pipefail
TOOLS=$(cd "$(dirname "$0")" && pwd)
GAME=${1:-$TOOLS/../../build/bin/grubbleton}
MINUTES=${2:-30}
export PLAY_SHOTS=${PLAY_SHOTS:-$(mktemp -d)}
export GRUBBLETON_MATCH_SECONDS=$((MINUTES * 60)) GRUBBLETON_FRAME_LOG_SECONDS=60
export PLAY_FILL_TEAMS=1 PLAY_SAMPLE_SECONDS=60
"$TOOLS/play-network.sh" lan "$GAME"
for name in host client; do
  echo "$name frame times (per minute):"
  grep -o "frames [0-9]* in .*" "$PLAY_SHOTS/$name.log" | sed 's/^/  /'
done
echo "resident memory (first, last):"
head -n 1 "$PLAY_SHOTS/memory.txt"
tail -n 1 "$PLAY_SHOTS/memory.txt"
echo "logs and screenshots: $PLAY_SHOTS"
