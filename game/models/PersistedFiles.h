#pragma once
// The four small files the game keeps between runs, each an XML property list whose top dictionary
// holds the record under "root". Readers take the top dictionary as read and check every kind
// before they use a value: a damaged file (no "root", a record or value of another kind) gives
// false and a reason, and the caller reads it like an absent file.
#include <string>

#include "tern/base/Value.h"

namespace PersistedFiles {

inline constexpr const char* USER_DATA = "userdata.txt";
inline constexpr const char* UNLOCKED_LEVELS = "ravtok_unlockedLevels.txt";
inline constexpr const char* COINS = "ravtok_coins.txt";
inline constexpr const char* WINDOW_SETTINGS = "ravtok_window_settings.txt";

// "userid" and "startupCnt", each optional: a missing key reads as 0 and reports its absence.
struct UserData {
    int userId = 0;
    int startupCnt = 0;
    bool hasUserId = false;
    bool hasStartupCnt = false;
};

[[nodiscard]] bool readUserData(const tern::ValueMap& file, UserData* out, std::string* why);
// Every element a dictionary with integer "score", "level" and "mode".
[[nodiscard]] bool readUnlockedLevels(const tern::ValueMap& file, tern::ValueVector* out, std::string* why);
[[nodiscard]] bool readSavedCoins(const tern::ValueMap& file, int* out, std::string* why);
// The stored "isFullscreen" integer, whatever its value.
[[nodiscard]] bool readFullscreen(const tern::ValueMap& file, int* out, std::string* why);

enum class Found {
    Absent,      // nothing at the path
    Read,        // the top dictionary is in `out`
    Unreadable,  // something stands there that cannot be read (the reason in `why`): leave it alone
};
// A file that is no property list reads as an empty dictionary, which every reader refuses (no "root").
[[nodiscard]] Found load(const std::string& path, tern::ValueMap* out, std::string* why);
// Writes {"root": record} atomically (temporary file, then rename); false, with a line, on failure.
[[nodiscard]] bool save(const tern::Value& record, const std::string& path);

}  // namespace PersistedFiles
