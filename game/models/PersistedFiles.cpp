#include "game/models/PersistedFiles.h"

#include "game/base/GameLog.h"
#include "tern/platform/FileUtils.h"

namespace PersistedFiles {
namespace {

using Type = tern::Value::Type;

const tern::Value* findRoot(const tern::ValueMap& file, Type kind, std::string* why) {
    auto it = file.find("root");
    if (it == file.end()) {
        *why = "no \"root\"";
        return nullptr;
    }
    if (it->second.getType() != kind) {
        *why = "\"root\" is of another kind";
        return nullptr;
    }
    return &it->second;
}

// Absent keys give false with an empty reason; present keys of another kind give a reason.
bool readInt(const tern::ValueMap& map, const char* key, int* out, std::string* why) {
    auto it = map.find(key);
    if (it == map.end()) return false;
    if (it->second.getType() != Type::INTEGER) {
        *why = std::string("\"") + key + "\" is not an integer";
        return false;
    }
    *out = it->second.asInt();
    return true;
}

bool readRequiredInt(const tern::ValueMap& map, const char* key, int* out, std::string* why) {
    if (readInt(map, key, out, why)) return true;
    if (why->empty()) *why = std::string("no \"") + key + "\"";
    return false;
}

}  // namespace

bool readUserData(const tern::ValueMap& file, UserData* out, std::string* why) {
    const tern::Value* root = findRoot(file, Type::MAP, why);
    if (!root) return false;
    UserData data;
    data.hasUserId = readInt(root->asValueMap(), "userid", &data.userId, why);
    if (!why->empty()) return false;
    data.hasStartupCnt = readInt(root->asValueMap(), "startupCnt", &data.startupCnt, why);
    if (!why->empty()) return false;
    *out = data;
    return true;
}

bool readUnlockedLevels(const tern::ValueMap& file, tern::ValueVector* out, std::string* why) {
    const tern::Value* root = findRoot(file, Type::VECTOR, why);
    if (!root) return false;
    for (const tern::Value& element : root->asValueVector()) {
        if (element.getType() != Type::MAP) {
            *why = "a level result is not a dictionary";
            return false;
        }
        int ignored = 0;
        for (const char* key : {"score", "level", "mode"}) {
            if (!readRequiredInt(element.asValueMap(), key, &ignored, why)) return false;
        }
    }
    *out = root->asValueVector();
    return true;
}

bool readSavedCoins(const tern::ValueMap& file, int* out, std::string* why) {
    const tern::Value* root = findRoot(file, Type::MAP, why);
    return root && readRequiredInt(root->asValueMap(), "savedCoins", out, why);
}

bool readFullscreen(const tern::ValueMap& file, int* out, std::string* why) {
    const tern::Value* root = findRoot(file, Type::MAP, why);
    return root && readRequiredInt(root->asValueMap(), "isFullscreen", out, why);
}

Found load(const std::string& path, tern::ValueMap* out, std::string* why) {
    switch (tern::FileUtils::probeFile(path, why)) {
    case tern::FileUtils::FileState::Absent:
        return Found::Absent;
    case tern::FileUtils::FileState::Unreadable:
        return Found::Unreadable;
    case tern::FileUtils::FileState::Readable:
        break;
    }
    tern::FileUtils* files = tern::FileUtils::getInstance();
    tern::Data bytes;
    const auto status = files->getContents(path, &bytes);
    if (status != tern::FileUtils::Status::Success) {
        // Opened a moment ago, so what failed now is the read itself.
        *why = status == tern::FileUtils::Status::ShortRead ? "it could not be read to its end" : "it cannot be opened";
        return Found::Unreadable;
    }
    // A document that is no property list reads as an empty dictionary; the caller names what is missing.
    *out = bytes.isNull() ? tern::ValueMap()
                          : files->getValueMapFromData(reinterpret_cast<const char*>(bytes.getBytes()),
                                                       static_cast<int>(bytes.getSize()));
    return Found::Read;
}

bool save(const tern::Value& record, const std::string& path) {
    tern::ValueMap file;
    file["root"] = record;
    if (tern::FileUtils::getInstance()->writeToFile(file, path)) return true;
    gameLog("PersistedFiles: could not write %s; the file keeps its old content", path.c_str());
    return false;
}

}  // namespace PersistedFiles
