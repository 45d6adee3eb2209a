#!/usr/bin/env bash
# Fails when a game source writes an event name as a quoted string instead of taking it from
# game/base/EventNames.h: a listener and its poster that each spell the name agree only by luck.
# A fault is a string equal to a name that header defines, or a string handed straight to a call
# that posts or listens. Every name there is an EventName with its payload's type, so a name declared
# as a plain string is a fault too, and so is a post or read that bypasses the typed forms (an engine
# dispatch, or the untyped QVEventData calls) outside game/base/QVEventDispatcher.*.
# The names inside host commands (element properties, game-mode actions and their records' keys) are
# held the same way, in game/net/CommandNames.h: a string equal to one of them is a fault too (unless
# it names a wire field, v("elementUID", ...), or declares a constant of another kind), and so is a
# name of a list there that the list's kAll leaves out. Comments are not read. Prints one line per
# fault:
#   game/menus/MainScreen.cpp:101: "EVENT_SHOW_CONTROLS" is an event name; use EventNames
# Usage: check-event-names.sh [FOLDER...]   (default game native)
set -euo pipefail
cd "$(dirname "$0")/../.."
header=game/base/EventNames.h
commands=game/net/CommandNames.h
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(game native)
sources=$(find "${folders[@]}" \( -name '*.h' -o -name '*.cpp' \) ! -path "$header" ! -path "$commands" | sort)

# shellcheck disable=SC2086
awk '
  # Drops a // comment that is not inside a string.
  function code(line,   i, c, quoted) {
    quoted = 0
    for (i = 1; i <= length(line); i++) {
      c = substr(line, i, 1)
      if (c == "\\") { i++; continue }
      if (c == "\"") quoted = !quoted
      else if (!quoted && substr(line, i, 2) == "//") return substr(line, 1, i - 1)
    }
    return line
  }
  FILENAME == commands {
    if (match($0, /^struct [A-Za-z]+/)) { list = substr($0, 8, RLENGTH - 7); inAll = 0 }
    if (match($0, /static constexpr Name [A-Z0-9_]+\{"[^"]*"\}/)) {
      decl = substr($0, RSTART, RLENGTH)
      id = decl; sub(/^static constexpr Name /, "", id); sub(/\{.*/, "", id)
      text = decl; sub(/^[^"]*"/, "", text); sub(/"\}$/, "", text)
      commandNames[text] = 1
      declared[list "." id] = FNR
    }
    if ($0 ~ /kAll\[\] = \{/) inAll = 1
    if (inAll) {
      rest = $0
      sub(/.*kAll\[\] = \{/, "", rest)
      n = split(rest, ids, /[^A-Z0-9_]+/)
      for (i = 1; i <= n; i++) if (ids[i] != "") listed[list "." ids[i]] = 1
      if ($0 ~ /\};/) inAll = 0
    }
    next
  }
  FILENAME == header {
    if ($0 ~ /^inline constexpr const char\*/) {
      printf "%s:%d: an event name without its payload type; declare it an EventName\n", FILENAME, FNR
      bad = 1
    }
    # The name on its own line continues a declaration too long for one.
    if (match($0, /(= *|\{|^ *)"[^"]*"/)) {
      name = substr($0, RSTART, RLENGTH)
      sub(/^(= *|\{| *)"/, "", name)
      sub(/"$/, "", name)
      names[name] = 1
    }
    next
  }
  {
    line = code($0)
    rest = line
    while (match(rest, /"[^"\\]*"/)) {
      text = substr(rest, RSTART + 1, RLENGTH - 2)
      if (text in names) {
        printf "%s:%d: \"%s\" is an event name; use EventNames\n", FILENAME, FNR, text
        bad = 1
        next
      }
      before = substr(rest, 1, RSTART - 1)
      if (text in commandNames && before !~ /(^|[^A-Za-z0-9_])v(\.[A-Za-z]+)?\( *$/ &&
          line !~ /^ *(inline )?(static )?constexpr const char\* k[A-Za-z0-9]* = /) {
        printf "%s:%d: \"%s\" is a name inside a host command; use CommandNames.h\n", FILENAME, FNR, text
        bad = 1
        next
      }
      rest = substr(rest, RSTART + RLENGTH)
    }
    if (FILENAME !~ /game\/base\/QVEventDispatcher\./ &&
        line ~ /(dispatchCustomEvent|postValue|objectFromEvent|valueFromEvent|getDataFromEvent)\(|dispatchEvent\( *std::string\(/) {
      printf "%s:%d: an event posted or read untyped; use the typed forms of QVEventDispatcher.h\n", FILENAME, FNR
      bad = 1
    }
    # A format whose text begins with a letter spells (part of) a name; "%s%i" only joins parts.
    if (line ~ /(dispatchCustomEvent|removeCustomEventListeners|EventListenerCustom::create|[A-Za-z]*[lL]isten(er)?)\( *(tern::StringUtils::format\( *"[A-Za-z_]|")/) {
      printf "%s:%d: an event named by a quoted string; name it in EventNames\n", FILENAME, FNR
      bad = 1
    }
  }
  END {
    for (name in declared) {
      if (!(name in listed)) {
        printf "%s:%d: %s is left out of its kAll\n", commands, declared[name], name
        bad = 1
      }
    }
    exit bad
  }
' header="$header" commands="$commands" "$header" "$commands" $sources
