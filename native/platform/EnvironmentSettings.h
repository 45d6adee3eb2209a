#pragma once
// The settings the program takes from its environment at its start, one row each: the variable, the
// values it takes, what it sets, and its row in the docs' tables (a test checks that the docs list
// every row, and no other). An unset or empty variable leaves its setting as it is; a value that does
// not fit is named in one line and leaves it too. Main thread, before the game's first frame.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "native/platform/NativeSettings.h"

struct EnvironmentSetting {
    const char* variable;
    // A whole number from `lowest` to `highest` goes to setNumber, and `current` tells the setting;
    // a row without setNumber hands its text to setText, which says what does not fit and answers
    // false.
    long lowest;
    long highest;
    void (*setNumber)(long value);
    long (*current)();
    bool (*setText)(const char* variable, const char* text);
    // The docs page whose table lists it, its value there (the table writes `variable=form`) and words
    // its row there holds, saying what it does.
    const char* page;
    const char* form;
    const char* effect;
};

class EnvironmentSettings {
public:
    static std::span<const EnvironmentSetting> rows();
    // Takes each row's variable that `read` finds set (getenv by default).
    static void readAll(const char* (*read)(const char* variable) = nullptr);

    // "host", "host:port", or an IPv6 address in brackets with or without ":port" ("[::1]:4100"); the
    // port from 1 to 65535, 3001 when none is given. Nothing for anything else, with the reason (a bare
    // IPv6 address is told the bracket form) in `why`.
    static std::optional<RelayAddress> parseRelayAddress(std::string_view text, std::string& why);
};
