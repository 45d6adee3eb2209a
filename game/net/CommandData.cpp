#include "game/net/CommandData.h"

#include <cmath>

#include "game/base/GameLog.h"
#include "game/net/WireFields.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"

GameModeData* GameModeData::create() { return tern::autoreleasedOrNull(new GameModeData(), true); }

void GameModeData::addElementValue(GameModeKey key, int value) {
    TN_ASSERT(_values.find(key.text()) == _values.end(), "key already exists");
    _values[key.text()] = value;
}

int GameModeData::getValue(GameModeKey key) const {
    auto it = _values.find(key.text());
    TN_ASSERT(it != _values.end(), "key not present");
    return it->second;
}

bool GameModeData::hasValue(GameModeKey key) const { return _values.find(key.text()) != _values.end(); }

std::string GameModeData::toString() const {
    wire::ObjectWriter writer;
    // The closing member is always written; a received record holds it as an entry too, and one
    // object must not name it twice.
    for (const auto& [key, value] : _values) {
        if (key != "somethingelse") writer.integer(key.c_str(), value);
    }
    writer.integer("somethingelse", 0);
    return writer.finish();
}

GameModeData* GameModeData::fromDocument(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        gameLog("GameModeData: not an object; dropped");
        return nullptr;
    }
    GameModeData* data = create();
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        if (!it->value.IsInt()) {
            gameLog("GameModeData: unknown type");
            return nullptr;
        }
        data->_values[std::string(it->name.GetString(), it->name.GetStringLength())] = it->value.GetInt();
    }
    return data;
}

FireStartData* FireStartData::create() { return tern::autoreleasedOrNull(new FireStartData(), true); }

std::string FireStartData::toString() const { return wire::writeFields(*this); }

FireStartData* FireStartData::fromDocument(const rapidjson::Value& value) {
    return wire::readFields<FireStartData>(value, "FireStartData");
}

UpdateWeaponData* UpdateWeaponData::create() { return tern::autoreleasedOrNull(new UpdateWeaponData(), true); }

std::string UpdateWeaponData::toString() const { return wire::writeFields(*this); }

UpdateWeaponData* UpdateWeaponData::fromDocument(const rapidjson::Value& value) {
    return wire::readFields<UpdateWeaponData>(value, "UpdateWeaponData");
}

MoveCommandData* MoveCommandData::create() { return tern::autoreleasedOrNull(new MoveCommandData(), true); }

// value x 10000 truncated through a 32-bit count and back: four decimals kept. Saturated so that
// no finite value makes the cast undefined; a value that is not finite stays so, for the writer,
// which writes 0 for every one.
float MoveCommandData::cutToFourDecimals(float value) {
    if (!std::isfinite(value)) return value;
    float scaled = value * 10000.0f;
    int32_t count = 0;
    if (scaled >= 2147483647.0f) {
        count = INT32_MAX;
    } else if (scaled <= -2147483648.0f) {
        count = INT32_MIN;
    } else {
        count = int32_t(scaled);
    }
    return float(count) / 10000.0f;
}

float MoveCommandData::roundToWhole(float value) { return std::round(value); }

std::string MoveCommandData::toString() const { return wire::writeFields(*this); }

MoveCommandData* MoveCommandData::fromDocument(const rapidjson::Value& value) {
    return wire::readFields<MoveCommandData>(value, "MoveCommandData");
}
