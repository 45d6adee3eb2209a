#pragma once
// The four small files the game keeps between runs, each an XML property list whose top dictionary
// holds the record under "root". A file is read only when the game can write back all it holds: a
// <date>, a <data> or an integer beyond 32 bits anywhere makes it damaged. Readers take the top
// dictionary as read and check every kind and range before they use a value: a damaged file (no
// "root", a record or value of another kind, a number out of its range) gives false and a reason,
// and the caller sets it aside and reads it like an absent file.
#include <string>

#include "tern/base/Value.h"

namespace PersistedFiles {

inline constexpr const char* USER_DATA = "userdata.txt";
inline constexpr const char* UNLOCKED_LEVELS = "ravtok_unlockedLevels.txt";
inline constexpr const char* COINS = "ravtok_coins.txt";
inline constexpr const char* WINDOW_SETTINGS = "ravtok_window_settings.txt";

// "userid" and "startupCnt", each optional: a missing key reads as 0 and reports its absence. Neither
// may be negative.
struct UserData {
    int userId = 0;
    int startupCnt = 0;
    bool hasUserId = false;
    bool hasStartupCnt = false;
};

[[nodiscard]] bool readUserData(const tern::ValueMap& file, UserData* out, std::string* why);
// Every element a dictionary with integer "score", "level" and "mode".
[[nodiscard]] bool readUnlockedLevels(const tern::ValueMap& file, tern::ValueVector* out, std::string* why);
// Never negative.
[[nodiscard]] bool readSavedCoins(const tern::ValueMap& file, int* out, std::string* why);
// The stored "isFullscreen" integer, whatever its value.
[[nodiscard]] bool readFullscreen(const tern::ValueMap& file, int* out, std::string* why);

enum class Found {
    Absent,      // nothing at the path
    Read,        // the top dictionary is in `out`
    Unreadable,  // something stands there that cannot be read (the reason in `why`): leave it alone
    Damaged,     // no property list, or one the game cannot write back (the reason in `why`)
};
[[nodiscard]] Found load(const std::string& path, tern::ValueMap* out, std::string* why);
// The file to write: `asRead` (the top dictionary the file held when read, or null) with the record
// under "root"; a dictionary record takes the place of its own keys only, so the keys the game does
// not know stay as they were.
tern::ValueMap withRecord(const tern::ValueMap* asRead, const tern::Value& record);
// Writes {"root": record} atomically (temporary file, then rename), keeping what `asRead` holds
// beside it (withRecord). False on failure, with the reason in `why`; without `why`, logged.
[[nodiscard]] bool save(const tern::Value& record, const std::string& path, std::string* why = nullptr,
                        const tern::ValueMap* asRead = nullptr);

}  // namespace PersistedFiles
