/*
 * Turns saved property lists into checked values and writes records back without losing what else
 * a file holds. Input takes two stages: load tells an absent, unreadable or damaged file from one
 * that parses and hands out its top dictionary, then a reader finds "root" in it and checks kinds
 * and ranges. A reader sets its output only after its checks pass, so a refused file leaves the
 * caller's value as it was. On the way out, save merges the record into the dictionary given as
 * asRead before it writes. Failures come back as a result with a reason text.
 */
#include "game/models/PersistedFiles.h"

#include <climits>

#include "game/base/GameLog.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Plist.h"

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

// Absent keys give false with an empty reason; present keys of another kind, or out of their range,
// give a reason.
bool readInt(const tern::ValueMap& map, const char* key, int* out, std::string* why, int lowest = INT_MIN) {
    auto it = map.find(key);
    if (it == map.end()) return false;
    if (it->second.getType() != Type::INTEGER) {
        *why = std::string("\"") + key + "\" is not an integer";
        return false;
    }
    const int value = it->second.asInt();
    if (value < lowest) {
        *why = std::string("\"") + key + "\" is " + std::to_string(value) + ", below " + std::to_string(lowest);
        return false;
    }
    *out = value;
    return true;
}

// Relies on an empty reason at entry: a false from readInt that leaves it empty means the key is
// absent, which becomes an error here. With an old reason still in the string, a missing key would
// be reported under that old text.
bool readRequiredInt(const tern::ValueMap& map, const char* key, int* out, std::string* why, int lowest = INT_MIN) {
    if (readInt(map, key, out, why, lowest)) return true;
    if (why->empty()) *why = std::string("no \"") + key + "\"";
    return false;
}

}  // namespace

bool readUserData(const tern::ValueMap& file, UserData* out, std::string* why) {
    const tern::Value* root = findRoot(file, Type::MAP, why);
    if (!root) return false;
    UserData data;
    // False alone can mean a missing key, which is allowed, so the reason decides whether the file
    // is damaged; it must be empty when the caller passes it in. {"startupCnt": 3} succeeds with
    // userId 0 and hasUserId false, while a "userid" of -1 fails.
    data.hasUserId = readInt(root->asValueMap(), "userid", &data.userId, why, 0);
    if (!why->empty()) return false;
    data.hasStartupCnt = readInt(root->asValueMap(), "startupCnt", &data.startupCnt, why, 0);
    if (!why->empty()) return false;
    *out = data;
    return true;
}

bool readUnlockedLevels(const tern::ValueMap& file, tern::ValueVector* out, std::string* why) {
    const tern::Value* root = findRoot(file, Type::VECTOR, why);
    if (!root) return false;
    // One bad element refuses the whole list, so the caller never gets part of it; an empty list
    // passes.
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
    return root && readRequiredInt(root->asValueMap(), "savedCoins", out, why, 0);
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
    tern::Data bytes;
    const auto status = tern::FileUtils::getInstance()->getContents(path, &bytes);
    if (status != tern::FileUtils::Status::Success) {
        // Opened a moment ago, so what failed now is the read itself.
        *why = status == tern::FileUtils::Status::ShortRead ? "it could not be read to its end" : "it cannot be opened";
        return Found::Unreadable;
    }
    tern::Value top;
    if (!tern::plist::parse(reinterpret_cast<const char*>(bytes.getBytes()), static_cast<size_t>(bytes.getSize()), top,
                            why, tern::plist::Reading::WritableBack)) {
        return Found::Damaged;
    }
    // A property list may also have an array or a plain value on top, so parsing alone does not
    // prove the shape.
    if (top.getType() != Type::MAP) {
        *why = "its top object is not a dictionary";
        return Found::Damaged;
    }
    *out = std::move(top.asValueMap());
    return Found::Read;
}

tern::ValueMap withRecord(const tern::ValueMap* asRead, const tern::Value& record) {
    tern::ValueMap file = asRead ? *asRead : tern::ValueMap();
    auto root = file.find("root");
    if (record.getType() == Type::MAP && root != file.end() && root->second.getType() == Type::MAP) {
        tern::ValueMap merged = root->second.asValueMap();
        // Keys merge one by one: {"userid": 7, "x": 1} with the record {"userid": 8} becomes
        // {"userid": 8, "x": 1}. Leaving a key out of the record therefore does not delete it from
        // the file.
        for (const auto& [key, value] : record.asValueMap()) merged[key] = value;
        root->second = tern::Value(std::move(merged));
    } else {
        // Taken for a list record, a file without "root" or one whose "root" is no dictionary: the
        // record replaces "root" whole, and other top-level keys stay.
        file["root"] = record;
    }
    return file;
}

bool save(const tern::Value& record, const std::string& path, std::string* why, const tern::ValueMap* asRead) {
    std::string reason;
    std::string document;
    // The document is complete in memory before the file is touched, and a failed serialization
    // skips the write.
    const bool saved = tern::plist::serialize(withRecord(asRead, record), document, &reason) &&
                       tern::FileUtils::getInstance()->writeFileAtomically(document, path, &reason);
    if (saved) return true;
    if (why) {
        *why = reason;
    } else {
        gameLog("PersistedFiles: could not write %s (%s); the file keeps its old content", path.c_str(),
                reason.c_str());
    }
    return false;
}

}  // namespace PersistedFiles
