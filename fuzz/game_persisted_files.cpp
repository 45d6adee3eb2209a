// The readers of the game's persisted files: any bytes must give a record or a refusal, a record
// that is accepted must be usable the way the game uses it (no kind assertion fires), and a file that
// is read must be one the game can write back.
#include <cstdint>
#include <string>

#include "game/models/PersistedFiles.h"
#include "tern/base/Value.h"
#include "tern/platform/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tern::Value document;
    if (!tern::plist::parse(reinterpret_cast<const char*>(data), size, document, nullptr,
                            tern::plist::Reading::WritableBack)) {
        return 0;
    }
    if (document.getType() != tern::Value::Type::MAP) return 0;
    const tern::ValueMap& file = document.asValueMap();
    std::string written;
    if (!tern::plist::serialize(file, written)) __builtin_trap();

    std::string why;
    PersistedFiles::UserData user;
    if (PersistedFiles::readUserData(file, &user, &why)) (void)(user.userId + user.hasStartupCnt);
    why.clear();
    tern::ValueVector levels;
    if (PersistedFiles::readUnlockedLevels(file, &levels, &why)) {
        // What the level-result rule reads of every element; each may be INT_MAX, so the sum is wide.
        int64_t sum = 0;
        for (const tern::Value& level : levels) {
            const tern::ValueMap& entry = level.asValueMap();
            sum += int64_t(entry.at("level").asInt()) + entry.at("score").asInt() + entry.at("mode").asInt();
        }
        (void)sum;
    }
    why.clear();
    int coins = 0;
    (void)PersistedFiles::readSavedCoins(file, &coins, &why);
    why.clear();
    int fullscreen = 0;
    (void)PersistedFiles::readFullscreen(file, &fullscreen, &why);
    return 0;
}
