#!/usr/bin/env bash
# The saved-data damage table: starts the game (90 frames each, under an Xvfb of its own) on data
# folders damaged in every way a player's machine can damage them, and prints one row per case:
# how many starts, how many ended with status 0, whether every readable byte was kept (damaged files
# kept as NAME.damaged-N byte for byte, the player's own files untouched, nothing written over what
# could not be read), and the longest frame any start logged.
#   tools/play/damage-saves.sh [GAME]        (default build/bin/grubbleton; root for the mounted cases)
# Cases: four files times four damages (truncated, corrupted, emptied, 50 MB random), four starts in
# a row each; a folder, a FIFO and a dangling link in each file's place; the player's own copies
# beside the files; level results holding <data> or <date>; values out of range; keys the game does
# not know; a linked save file, and a damaged one; a FIFO where the still picture goes (the leave
# question must get its buttons and QUIT GAME end the game), and killed writes of the picture; two
# games at once on one folder (and, for their frames, on a folder each), and on one whose .lock is a
# folder; a file system that refuses locks (a preload makes flock() fail with ENOLCK), and one that
# keeps no permissions (a preload makes fchmod() fail with ENOSYS, as FAT through FUSE); starts killed
# during their writes; and, as root, two games at once as the user nobody on a folder whose .lock is
# root's (the reader's leave question opened: nothing written into the folder), a read-only folder, a
# full disk, no free inodes and a read-only home without the game's folder. A row's frames over 50 ms are noted with the phase each spent most in, and the
# load average follows the row: on a busy machine software drawing alone can take that long.
set -euo pipefail
cd "$(dirname "$0")/../.."
PLAY_NAME=damage-saves
GAME=$(realpath "${1:-build/bin/grubbleton}")
# shellcheck source=tools/support/play-window.sh
source tools/support/play-window.sh
use_own_display

FILES=(userdata.txt ravtok_unlockedLevels.txt ravtok_coins.txt ravtok_window_settings.txt)
MOUNTS=()
unmount_all() { for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do umount "${MOUNTS[$i]}" 2>/dev/null || true; done; }
play_on_exit unmount_all
# The data folders, on a memory file system of their own as root: the 50 MB copies stay off the disk.
DATA=$PLAY_WORK/data
mkdir -p "$DATA"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1g tmpfs "$DATA"; then MOUNTS+=("$DATA"); fi

LONGEST=0      # the longest frame of the current row, in ms
RUN=0          # starts of the row
STARTED=0      # of them ended with status 0
KEPT=yes       # nothing readable lost in the row
NOTES=""

SLOW=""       # the frames over 50 ms of the current row: "frame N X ms (most in PHASE)"
row_begin() { LONGEST=0 RUN=0 STARTED=0 KEPT=yes NOTES="" SLOW=""; }
lost() { KEPT=no; NOTES="$NOTES $*;"; }
# Prints the row; the row's data folder ($ROW_DATA, when set) goes, so that 50 MB copies do not pile up.
row_end() {
  [ -z "$SLOW" ] || NOTES="$NOTES over 50 ms:$SLOW;"
  printf '| %-52s | %3d | %3d | %-3s | %8s |%s\n' "$1" "$RUN" "$STARTED" "$KEPT" "$LONGEST" "$NOTES"
  [ -z "$SLOW" ] || echo "  (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  [ -z "${ROW_DATA:-}" ] || rm -rf "$ROW_DATA"
  ROW_DATA=""
}

# The longest frame a log tells of: the per-second summaries and the lines of frames over 50 ms,
# each of which is noted with the phase it spent most in.
note_frames() {
  local longest slow
  slow=$(grep -E 'frame [0-9]+ took' "$1" | sed -E 's/.*frame ([0-9]+) took ([0-9.]+) ms: (.*) ms;.*/\1 \2 \3/' |
    awk '{ most = ""; top = -1; for (i = 3; i < NF; i += 2) { v = $(i + 1) + 0; if (v > top) { top = v; most = $i } }
           sub(",", "", most); printf " frame %s %s ms (most in %s)", $1, $2, most }' || true)
  SLOW="$SLOW$slow"
  longest=$(grep -oE 'longest [0-9.]+ ms|frame [0-9]+ took [0-9.]+ ms' "$1" | grep -oE '[0-9.]+ ms' |
    sort -n | tail -n 1 | cut -d' ' -f1 || true)
  [ -n "$longest" ] || return 0
  LONGEST=$(python3 -c "print(max($LONGEST, $longest))")
}

# The game on the data folder $1 for 90 frames, its log in $2; its status.
run_game() {
  DISPLAY=$DISPLAY XDG_DATA_HOME=$1 XDG_CONFIG_HOME=$1/config GRUBBLETON_FRAME_LOG_SECONDS=1 \
    LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null timeout 120 "$GAME" 90 >"$2" 2>&1
}

# Counts the start whose status is $1 and whose log is $2.
count_start() {
  RUN=$((RUN + 1))
  [ "$1" != 0 ] || STARTED=$((STARTED + 1))
  note_frames "$2"
}

start_once() {
  local status=0
  run_game "$1" "$2" || status=$?
  count_start "$status" "$2"
}

plist() { printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>root</key>%s</dict></plist>\n' "$1"; }
level() { printf '<dict><key>score</key><integer>%s</integer><key>level</key><integer>%s</integer><key>mode</key><integer>1</integer>%s</dict>' "$1" "$2" "${3:-}"; }

# A data folder holding all four files whole, as a player's after some games.
fill() {
  local dir=$1/grubbleton
  mkdir -p "$dir"
  plist '<dict><key>userid</key><integer>4242</integer><key>startupCnt</key><integer>9</integer></dict>' >"$dir/userdata.txt"
  plist "<array>$(level 300 0)$(level 120 2)</array>" >"$dir/ravtok_unlockedLevels.txt"
  plist '<dict><key>savedCoins</key><integer>250</integer></dict>' >"$dir/ravtok_coins.txt"
  plist '<dict><key>isFullscreen</key><integer>0</integer></dict>' >"$dir/ravtok_window_settings.txt"
}

# The start count a user file holds.
start_count() { python3 -c "import plistlib,sys; print(plistlib.load(open(sys.argv[1],'rb'))['root']['startupCnt'])" "$1"; }

# Whether the file's bytes have the checksum kept in $2.
same() { [ -f "$1" ] && [ "$(sha256sum <"$1")" = "$(cat "$2")" ]; }

# Whether the file reads as the game's own whole document.
whole() { [ -f "$1" ] && grep -q '</plist>' "$1" && python3 -c "import plistlib,sys; plistlib.load(open(sys.argv[1],'rb'))" "$1" 2>/dev/null; }

damage() {
  local kind=$1 file=$2 size
  size=$(stat -c %s "$file")
  case $kind in
    truncated) truncate -s $((size / 2)) "$file" ;;
    corrupted) printf '\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f' |
      dd of="$file" bs=1 seek=$((size / 2)) conv=notrunc status=none ;;
    emptied) : >"$file" ;;
    random) head -c 50M /dev/urandom >"$file" ;;
  esac
}

# A file system whose locks fail, as an NFS home whose lock service does not answer.
REFUSE_FLOCK=$PLAY_WORK/refuse-flock.so
cc -shared -fPIC -o "$REFUSE_FLOCK" tools/support/refuse-flock.c

# A file system that keeps no permissions, as FAT through FUSE.
REFUSE_FCHMOD=$PLAY_WORK/refuse-fchmod.so
cc -shared -fPIC -o "$REFUSE_FCHMOD" tools/support/refuse-fchmod.c

# Whether the folder holds a temporary of a write.
has_temporary() { compgen -G "$1/.*.tern-partial-*" >/dev/null; }

echo "| case | starts | status 0 | kept | longest frame ms | notes"
echo "|---|---|---|---|---|---|"

# Four damages of each file, four starts in a row: the copies -1 to -3, never a -4.
for name in "${FILES[@]}"; do
  for kind in truncated corrupted emptied random; do
    row_begin
    data=$DATA/damage-$name-$kind
    ROW_DATA=$data
    fill "$data"
    dir=$data/grubbleton
    for round in 1 2 3 4; do
      [ -f "$dir/$name" ] || fill "$data"
      damage "$kind" "$dir/$name"
      sha256sum <"$dir/$name" >"$PLAY_WORK/expected-$round"
      for other in "${FILES[@]}"; do [ "$other" = "$name" ] || cp "$dir/$other" "$PLAY_WORK/other-$other"; done
      start_once "$data" "$PLAY_WORK/damage.log"
      same "$dir/$name.damaged-1" "$PLAY_WORK/expected-$round" || lost "round $round: -1 is not the damaged file"
      for other in "${FILES[@]}"; do
        [ "$other" = "$name" ] || [ ! -f "$PLAY_WORK/other-$other" ] || whole "$dir/$other" || lost "$other not whole"
      done
    done
    for n in 1 2 3; do same "$dir/$name.damaged-$n" "$PLAY_WORK/expected-$((5 - n))" || lost "-$n is not round $((5 - n))'s"; done
    [ ! -e "$dir/$name.damaged-4" ] || lost "a -4 was kept"
    row_end "$name $kind, 4 starts"
  done
done

# What cannot be read is named with its reason and never written.
for name in "${FILES[@]}"; do
  for kind in folder fifo dangling; do
    row_begin
    data=$DATA/unreadable-$name-$kind
    ROW_DATA=$data
    fill "$data"
    dir=$data/grubbleton
    rm -f "$dir/$name"
    case $kind in
      folder) mkdir "$dir/$name" ;;
      fifo) mkfifo "$dir/$name" ;;
      dangling) ln -s "$dir/gone" "$dir/$name" ;;
    esac
    before=$(stat -c '%i %F' "$dir/$name")
    start_once "$data" "$PLAY_WORK/unreadable.log"
    # The window setting is read only when the game asks for it: at the launch.
    grep -q "$dir/$name cannot be read" "$PLAY_WORK/unreadable.log" || lost "not named"
    [ "$(stat -c '%i %F' "$dir/$name")" = "$before" ] || lost "written over"
    row_end "$name a $kind"
  done
done

# The player's own copies beside the files stay.
row_begin
data=$DATA/copies
ROW_DATA=$data
fill "$data"
dir=$data/grubbleton
copies=(userdata.txt.backup ravtok_coins.txt.old123 ravtok_unlockedLevels.txt.2024v1 ravtok_coins.txt.bak userdata.txt.QHsBtT)
for copy in "${copies[@]}"; do echo "mine: $copy" >"$dir/$copy"; done
echo half >"$dir/.userdata.txt.tern-partial-k1lled"
start_once "$data" "$PLAY_WORK/copies.log"
for copy in "${copies[@]}"; do [ "$(cat "$dir/$copy" 2>/dev/null)" = "mine: $copy" ] || lost "$copy gone"; done
[ ! -e "$dir/.userdata.txt.tern-partial-k1lled" ] || lost "the killed write's temporary stayed"
row_end "the player's own copies, a killed write's temporary"

# Entries the game cannot write back, values out of range: set aside byte for byte, then a whole
# new file.
for kind in data date userid coins; do
  row_begin
  data=$DATA/values-$kind
  ROW_DATA=$data
  fill "$data"
  dir=$data/grubbleton
  case $kind in
    data) file=ravtok_unlockedLevels.txt
      plist "<array>$(level 300 0 '<key>blob</key><data>AAEC</data>')</array>" >"$dir/$file" ;;
    date) file=ravtok_unlockedLevels.txt
      plist "<array>$(level 300 0 '<key>when</key><date>2024-01-01T00:00:00Z</date>')</array>" >"$dir/$file" ;;
    userid) file=userdata.txt
      plist '<dict><key>userid</key><integer>100000000000000000000</integer></dict>' >"$dir/$file" ;;
    coins) file=ravtok_coins.txt
      plist '<dict><key>savedCoins</key><integer>-1000</integer></dict>' >"$dir/$file" ;;
  esac
  cp "$dir/$file" "$PLAY_WORK/expected"
  start_once "$data" "$PLAY_WORK/values.log"
  cmp -s "$dir/$file.damaged-1" "$PLAY_WORK/expected" || lost "not kept as -1"
  [ "$file" = ravtok_coins.txt ] || whole "$dir/$file" || lost "no whole new file"
  ! grep -q "not saved" "$PLAY_WORK/values.log" || lost "a save refused"
  ! grep -q 2147483647 "$dir/userdata.txt" || lost "the user id was clamped"
  case $kind in
    data | date) row_end "a level result holding <$kind>" ;;
    userid) row_end "a user id of 10^20" ;;
    coins) row_end "coins of -1000" ;;
  esac
done

# Keys the game does not know, and a linked save file.
row_begin
data=$DATA/keys
ROW_DATA=$data
fill "$data"
dir=$data/grubbleton
plist '<dict><key>userid</key><integer>4242</integer><key>startupCnt</key><integer>9</integer><key>nickname</key><string>Ann</string></dict>' >"$PLAY_WORK/target.txt"
ln -sf "$PLAY_WORK/target.txt" "$dir/userdata.txt"
start_once "$data" "$PLAY_WORK/keys.log"
[ -L "$dir/userdata.txt" ] || lost "the link was replaced"
grep -q '<string>Ann</string>' "$PLAY_WORK/target.txt" || lost "the unknown key went"
[ "$(start_count "$PLAY_WORK/target.txt")" = 10 ] || lost "the target was not updated"
row_end "a linked user file with a key of the player's"

# A damaged linked user file: the damaged bytes are kept as -1 beside the link, which stays, with
# the linked file's permissions, and the new file is written through it.
row_begin
data=$DATA/damaged-link
ROW_DATA=$data
fill "$data"
dir=$data/grubbleton
printf '<plist> not a whole one' >"$PLAY_WORK/damaged-target.txt"
chmod 600 "$PLAY_WORK/damaged-target.txt"
ln -sf "$PLAY_WORK/damaged-target.txt" "$dir/userdata.txt"
for round in 1 2; do
  start_once "$data" "$PLAY_WORK/damaged-link.log"
  [ -L "$dir/userdata.txt" ] || lost "round $round: the link was replaced"
  [ "$(start_count "$PLAY_WORK/damaged-target.txt" 2>/dev/null)" = "$round" ] || lost "round $round: the target not written"
done
[ "$(cat "$dir/userdata.txt.damaged-1" 2>/dev/null)" = '<plist> not a whole one' ] || lost "-1 is not the damaged bytes"
[ ! -L "$dir/userdata.txt.damaged-1" ] || lost "-1 is the link"
[ "$(stat -c %a "$dir/userdata.txt.damaged-1" 2>/dev/null)" = 600 ] || lost "-1 is not as private as the file it copies"
[ ! -e "$dir/userdata.txt.damaged-2" ] || lost "the same bytes kept twice"
row_end "a damaged linked user file, 2 starts"

# A FIFO nobody reads where the still picture goes: the leave question gets its buttons.
row_begin
RUN=1
mkdir -p "$PLAY_WORK/game-data/grubbleton"
mkfifo "$PLAY_WORK/game-data/grubbleton/GrubbletonScreen.png"
# The keyboard's first key connects its pseudo gamepad; escape then asks to leave. In one subshell
# with the game, which must be its child to be waited for.
leave_and_quit() {
  play_start env GRUBBLETON_FRAME_LOG_SECONDS=1 "$GAME"
  log_mark
  key Up
  wait_for "GamepadModel::connectGamepad touch"
  play_quit_through_leave_overlay
}
play_apart true leave_and_quit
if [ -z "$PLAY_APART_FAILED" ]; then STARTED=1; else lost "$PLAY_APART_FAILED"; fi
note_frames "$PLAY_WORK/game.log"
[ -p "$PLAY_WORK/game-data/grubbleton/GrubbletonScreen.png" ] || lost "the FIFO was replaced"
row_end "a FIFO at GrubbletonScreen.png, leave, QUIT GAME"

# Writes of the still picture killed while the leave question opened: what they left goes at the
# next start.
row_begin
data=$DATA/picture-killed
ROW_DATA=$data
fill "$data"
dir=$data/grubbleton
: >"$dir/.GrubbletonScreen.png.tern-partial-k1lled"
head -c 57344 /dev/urandom >"$dir/.GrubbletonScreen.png.tern-partial-Ha1f00"
start_once "$data" "$PLAY_WORK/picture-killed.log"
! has_temporary "$dir" || lost "a temporary stayed"
[ "$(grep -c 'GrubbletonScreen.png.tern-partial-.*left by a write that did not finish' "$PLAY_WORK/picture-killed.log" || true)" = 2 ] ||
  lost "the removals were not logged"
row_end "two killed writes of the still picture, then a start"

# Two games started together on the data folder $1, $2 times, each run by $3 (run_game or the like).
# At most one of each pair is told it reads only (a pair whose runs do not overlap has none), each
# start of a writer is counted and none of a reader's, no write fails, and no game is without a lock.
pairs_on() {
  local data=$1 pairs=$2 runner=$3 dir=$1/grubbleton before after told status pair first second readers=0
  for pair in $(seq 1 "$pairs"); do
    before=$(start_count "$dir/userdata.txt")
    $runner "$data" "$PLAY_WORK/first.log" &
    first=$!
    $runner "$data" "$PLAY_WORK/second.log" &
    second=$!
    status=0
    wait "$first" || status=$?
    count_start "$status" "$PLAY_WORK/first.log"
    status=0
    wait "$second" || status=$?
    count_start "$status" "$PLAY_WORK/second.log"
    told=$(cat "$PLAY_WORK/first.log" "$PLAY_WORK/second.log" | grep -c "this one reads it and plays" || true)
    [ "$told" -le 1 ] || lost "pair $pair: both were told"
    readers=$((readers + told))
    if cat "$PLAY_WORK/first.log" "$PLAY_WORK/second.log" | grep "not saved:" | grep -vq "another game is running"; then
      lost "pair $pair: a write failed"
    fi
    ! grep -q "can be locked" "$PLAY_WORK/first.log" "$PLAY_WORK/second.log" || lost "pair $pair: no lock had"
    after=$(start_count "$dir/userdata.txt")
    [ "$after" = $((before + 2 - told)) ] || lost "pair $pair: $((after - before)) starts counted, $told told"
    for name in userdata.txt ravtok_unlockedLevels.txt; do whole "$dir/$name" || lost "pair $pair: $name not whole"; done
    ! has_temporary "$dir" || lost "pair $pair: a temporary left"
  done
  NOTES="$NOTES $readers of $pairs second games read only;"
}

row_begin
data=$DATA/two
ROW_DATA=$data
fill "$data"
pairs_on "$data" 20 run_game
row_end "two games at once, 20 pairs"

# The same two games on a folder each: what two games at once cost the frames without the lock.
row_begin
ROW_DATA=$DATA/apart
for pair in $(seq 1 20); do
  for side in a b; do
    rm -rf "${ROW_DATA:?}/$side"
    fill "$ROW_DATA/$side"
  done
  run_game "$ROW_DATA/a" "$PLAY_WORK/first.log" &
  first=$!
  run_game "$ROW_DATA/b" "$PLAY_WORK/second.log" &
  second=$!
  status=0
  wait "$first" || status=$?
  count_start "$status" "$PLAY_WORK/first.log"
  status=0
  wait "$second" || status=$?
  count_start "$status" "$PLAY_WORK/second.log"
done
row_end "two games at once on a folder each, 20 pairs"

# Two games at once on a folder whose .lock the game cannot open for writing (a folder): the folder's
# own lock keeps one of each pair reading only.
row_begin
data=$DATA/lock-folder
ROW_DATA=$data
fill "$data"
mkdir "$data/grubbleton/.lock"
pairs_on "$data" 10 run_game
[ -d "$data/grubbleton/.lock" ] || lost "the .lock folder went"
row_end ".lock a folder, two games at once, 10 pairs"

# Locks refused: two starts on a fresh folder count two starts and leave no temporary; a killed
# write's temporary an hour old goes (one younger may be a write in progress and stays).
run_unlocked() { LD_PRELOAD=$REFUSE_FLOCK run_game "$@"; }
row_begin
data=$DATA/unlocked
ROW_DATA=$data
mkdir -p "$data"
for round in 1 2; do
  status=0
  run_unlocked "$data" "$PLAY_WORK/unlocked-$round.log" || status=$?
  count_start "$status" "$PLAY_WORK/unlocked-$round.log"
  grep -q "can be locked (No locks available); saving" "$PLAY_WORK/unlocked-$round.log" || lost "round $round: not told"
  ! grep -q "not saved" "$PLAY_WORK/unlocked-$round.log" || lost "round $round: a save refused"
  ! has_temporary "$data/grubbleton" || lost "round $round: a temporary left"
  [ "$round" = 2 ] || echo half >"$data/grubbleton/.userdata.txt.tern-partial-k1lled"
  [ "$round" = 2 ] || touch -d '1 hour ago' "$data/grubbleton/.userdata.txt.tern-partial-k1lled"
done
[ "$(start_count "$data/grubbleton/userdata.txt")" = 2 ] || lost "start count $(start_count "$data/grubbleton/userdata.txt")"
whole "$data/grubbleton/ravtok_unlockedLevels.txt" || lost "no level results"
row_end "locks refused (ENOLCK), 2 starts on a fresh folder"

# Permissions refused, as on FAT through FUSE (fchmod answers ENOSYS): two starts on a fresh folder
# save, count two starts and leave no temporary.
row_begin
data=$DATA/modeless
ROW_DATA=$data
mkdir -p "$data"
for round in 1 2; do
  status=0
  LD_PRELOAD=$REFUSE_FCHMOD run_game "$data" "$PLAY_WORK/modeless-$round.log" || status=$?
  count_start "$status" "$PLAY_WORK/modeless-$round.log"
  ! grep -q "not saved" "$PLAY_WORK/modeless-$round.log" || lost "round $round: a save refused"
  ! has_temporary "$data/grubbleton" || lost "round $round: a temporary left"
done
[ "$(start_count "$data/grubbleton/userdata.txt")" = 2 ] || lost "start count $(start_count "$data/grubbleton/userdata.txt")"
whole "$data/grubbleton/ravtok_unlockedLevels.txt" || lost "no level results"
row_end "permissions refused (fchmod ENOSYS), 2 starts, fresh"

# Starts killed during their writes, then one more start. On the disk, where a write takes its
# time; half of them are killed while strace holds an fsync of theirs, with a temporary open.
row_begin
data=$PLAY_WORK/killed
ROW_DATA=$data
fill "$data"
dir=$data/grubbleton
left=0
for n in $(seq 1 20); do
  if [ $((n % 2)) = 0 ] && command -v strace >/dev/null; then
    DISPLAY=$DISPLAY XDG_DATA_HOME=$data LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null \
      strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=500000 "$GAME" 90 >"$PLAY_WORK/killed.log" 2>&1 &
    tracer=$!
    for _ in $(seq 1 100); do
      has_temporary "$dir" && break
      sleep 0.05
    done
    victim=$(pgrep -P "$tracer" || true)
    [ -z "$victim" ] || kill -KILL "$victim" 2>/dev/null || true
    wait "$tracer" 2>/dev/null || true
  else
    DISPLAY=$DISPLAY XDG_DATA_HOME=$data LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null "$GAME" 90 >"$PLAY_WORK/killed.log" 2>&1 &
    victim=$!
    # The start-up writes come some 60 to 200 ms after the start.
    sleep "0.$((50 + n * 7))"
    kill -KILL "$victim" 2>/dev/null || true
    wait "$victim" 2>/dev/null || true
  fi
  if has_temporary "$dir"; then left=$((left + 1)); fi
  for name in userdata.txt ravtok_unlockedLevels.txt; do whole "$dir/$name" || lost "kill $n: $name not whole"; done
done
start_once "$data" "$PLAY_WORK/after-kills.log"
[ "$(ls -a "$dir" | grep -c tern-partial || true)" = 0 ] || lost "temporaries stayed"
NOTES="$NOTES $left of the kills left a temporary, each cleared by the next start;"
row_end "20 starts killed mid-way (not counted), then one"

# Two games at once as the user nobody on a folder whose .lock is root's (root only): the folder's own
# lock keeps one of each pair reading only. Then, with one game running, the other opens the leave
# question: its picture shows, and it writes nothing into the folder.
if [ "$(id -u)" = 0 ]; then
  USER_DATA=$(mktemp -d /tmp/damage-saves-user.XXXXXX)
  chmod 755 "$USER_DATA"
  remove_user_data() { rm -rf "$USER_DATA"; }
  play_on_exit remove_user_data
  # The command as nobody, on the data folder $1.
  as_nobody() {
    local data=$1
    shift
    setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$data" XDG_CACHE_HOME="$data/cache" \
      DISPLAY="$DISPLAY" XDG_DATA_HOME="$data" XDG_CONFIG_HOME="$data/config" GRUBBLETON_FRAME_LOG_SECONDS=1 \
      LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null "$@"
  }
  run_as_nobody() { as_nobody "$1" timeout 120 "$GAME" 90 >"$2" 2>&1; }
  row_begin
  data=$USER_DATA/pairs
  fill "$data"
  : >"$data/grubbleton/.lock"
  chown -R nobody:nogroup "$data"
  chown root:root "$data/grubbleton/.lock"
  chmod 644 "$data/grubbleton/.lock"
  pairs_on "$data" 10 run_as_nobody
  [ "$(stat -c %U "$data/grubbleton/.lock")" = root ] || lost "the .lock changed hands"
  row_end ".lock root's, two games at once as nobody, 10 pairs"

  row_begin
  RUN=2
  data=$USER_DATA/reader
  fill "$data"
  chown -R nobody:nogroup "$data"
  dir=$data/grubbleton
  start_display SECOND_DISPLAY
  reader_leaves() {
    local status=0
    start_game writer "$DISPLAY" as_nobody "$data" "$GAME"
    wait_for "first frame drawn"
    start_game reader "$SECOND_DISPLAY" as_nobody "$data" "$GAME"
    wait_for "first frame drawn"
    find_window
    logged "this one reads it and plays" || fail "the second game does not read only"
    listing=$(ls -a "$dir")
    key Up
    wait_for "GamepadModel::connectGamepad touch"
    key Escape
    wait_for "AskLeaveAppLayer - constructor"
    shot_until reader-leave 2 450 "15 33 15"  # the wallpaper's edge, dimmed under the overlay
    ! logged "no picture" || fail "the leave question has no picture"
    [ "$(ls -a "$dir")" = "$listing" ] || fail "the reader wrote into the folder: $(ls -a "$dir" | tr '\n' ' ')"
    click 800 450
    for _ in $(seq 1 300); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$GAME_PID" 2>/dev/null && fail "the reader did not end after QUIT GAME"
    wait "$GAME_PID" || status=$?
    unset "GAME_PIDS[reader]"
    [ "$status" = 0 ] || fail "the reader ended with status $status"
    stop_game writer
  }
  play_apart true reader_leaves
  if [ -z "$PLAY_APART_FAILED" ]; then STARTED=2; else lost "$PLAY_APART_FAILED"; fi
  for side in writer reader; do [ ! -f "$PLAY_WORK/$side.log" ] || note_frames "$PLAY_WORK/$side.log"; done
  row_end "the reader's leave question while the writer runs"
fi

# Mounted folders: read-only, full, without free inodes (root only).
if [ "$(id -u)" = 0 ]; then
  for kind in read-only full no-inodes; do
    row_begin
    data=$DATA/mount-$kind
    ROW_DATA=$data
    mkdir -p "$data"
    case $kind in
      read-only) mount -t tmpfs -o size=4m tmpfs "$data" ;;
      full) mount -t tmpfs -o size=256k tmpfs "$data" ;;
      no-inodes) mount -t tmpfs -o size=4m,nr_inodes=16 tmpfs "$data" ;;
    esac
    MOUNTS+=("$data")
    fill "$data"
    mkdir -p "$data/config"
    case $kind in
      read-only) mount -o remount,ro "$data" ;;
      full) dd if=/dev/zero of="$data/filler" bs=64k status=none 2>/dev/null || true ;;
      no-inodes) for i in $(seq 1 32); do touch "$data/f$i" 2>/dev/null || break; done ;;
    esac
    for name in "${FILES[@]}"; do cp "$data/grubbleton/$name" "$PLAY_WORK/before-$name"; done
    start_once "$data" "$PLAY_WORK/mount.log"
    for name in "${FILES[@]}"; do cmp -s "$data/grubbleton/$name" "$PLAY_WORK/before-$name" || lost "$name changed"; done
    reason=$(grep -oE 'not saved: [^;]*' "$PLAY_WORK/mount.log" | sort -u | head -n 1 || true)
    NOTES="$NOTES ${reason:-nothing refused};"
    # The lock file that could not be made is named with the creation's reason.
    if [ "$kind" = read-only ] && ! grep -q "/.lock cannot be locked (Read-only file system)" "$PLAY_WORK/mount.log"; then
      lost "the lock's reason not told: $(grep -o 'lock cannot be locked ([^)]*)' "$PLAY_WORK/mount.log" || echo none)"
    fi
    umount "$data"
    row_end "a $kind folder"
  done

  # A read-only home without the game's folder: the reason of the folder's creation is told.
  row_begin
  data=$DATA/mount-read-only-empty
  ROW_DATA=$data
  mkdir -p "$data"
  mount -t tmpfs -o size=1m,ro tmpfs "$data"
  MOUNTS+=("$data")
  start_once "$data" "$PLAY_WORK/mount.log"
  grep -q "grubbleton/ cannot be created (Read-only file system)" "$PLAY_WORK/mount.log" || lost "the reason not told"
  ! grep -qE "not saved: No such file|cannot be locked \(No such file" "$PLAY_WORK/mount.log" || lost "a wrong reason told"
  reason=$(grep -oE 'not saved: [^;]*' "$PLAY_WORK/mount.log" | sort -u | head -n 1 || true)
  NOTES="$NOTES ${reason:-nothing refused};"
  umount "$data"
  row_end "a read-only home without the game's folder"
fi
