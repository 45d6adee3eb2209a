/*
 * Walks a record and its payload and stops at the first failure, leaving the reason in `why`. Each
 * record passes the common tests (kind, position, UID), then its kind's own check, and only then
 * are its payload records walked the same way. A kind's check may therefore count on the common
 * keys being there. The require helpers serve both stages, and the range helpers go through
 * requireInts() so that a value is read only once its key is known to exist.
 */
#include "game/world/ElementRecordCheck.h"

#include "game/base/GameLog.h"
#include "game/base/GameTypes.h"
#include "game/base/RefusalLog.h"
#include "game/net/ElementData.h"
#include "game/world/ElementFactory.h"

namespace ElementRecordCheck {

namespace {

bool checkAt(ElementData* data, int depth, std::string& why) {
    if (!data->hasValue("type")) {
        why = "no kind";
        return false;
    }
    int type = data->getValue("type");
    const ElementKindEntry* entry = elementKindEntry(type);
    if (!entry || !entry->fromRecord) {
        why = "kind " + std::to_string(type) + " is not built from records";
        return false;
    }
    if (!requireInts(data, {"x", "y"}, why)) return false;
    // An element's projectile block runs up to its UID + 99, which must stay an int.
    if (entry->needsUID && !requireRange(data, "uid", 1, kMaxUID, why)) return false;
    if (entry->check && !entry->check(data, why)) return false;
    if (data->hasPayload()) {
        // The outer record has depth 0, so payload is followed from depths 0 and 1; a record at
        // depth 2 may exist but may carry none. This also bounds the recursion.
        if (depth >= kMaxPayloadDepth) {
            why = "payload nested too deep";
            return false;
        }
        for (int i = 0; i < data->getPayloadCount(); ++i) {
            if (!checkAt(data->getPayload(i), depth + 1, why)) {
                // Each level puts its index in front, so a nested failure reads as a path: payload
                // 1: payload 0: no kind.
                why = "payload " + std::to_string(i) + ": " + why;
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool check(ElementData* data, std::string& why) {
    if (!data) {
        why = "no record";
        return false;
    }
    return checkAt(data, 0, why);
}

bool checkAndLog(ElementData* data) {
    std::string why;
    if (check(data, why)) return true;
    // The record may be null or lack these very keys, hence the fallbacks to 0.
    gameRefusalLog("ElementFactory refused record of type %i uid %i: %s", data ? data->getValueOr("type", 0) : 0,
                   data ? data->getValueOr("uid", 0) : 0, why.c_str());
    return false;
}

bool requireInts(ElementData* data, std::initializer_list<const char*> keys, std::string& why) {
    for (const char* key : keys) {
        if (!data->hasValue(key)) {
            why = std::string("missing \"") + key + "\"";
            return false;
        }
    }
    return true;
}

bool requireRange(ElementData* data, const char* key, int lo, int hi, std::string& why) {
    if (!requireInts(data, {key}, why)) return false;
    int value = data->getValue(key);
    if (value < lo || value > hi) {
        why = std::string("\"") + key + "\" " + std::to_string(value) + " out of range";
        return false;
    }
    return true;
}

bool requireFixedRange(ElementData* data, const char* key, float lo, float hi, std::string& why) {
    return requireRange(data, key, ElementData::toFixed(lo), ElementData::toFixed(hi), why);
}

bool requireVec2(ElementData* data, const char* key, std::string& why) {
    std::string name(key);
    // The joined strings are temporaries that live until the whole return expression ends, so the
    // pointers stay valid during the call.
    return requireInts(data, {(name + "_x").c_str(), (name + "_y").c_str()}, why);
}

bool requireString(ElementData* data, const char* key, std::string& why) {
    if (data->hasString(key)) return true;
    why = std::string("missing string \"") + key + "\"";
    return false;
}

bool isRegisteredStyle(int style) {
    return style == STYLE_REICH || style == STYLE_ALAKBA || style == STYLE_REFEREE || style == STYLE_RAVTOK;
}

}  // namespace ElementRecordCheck
