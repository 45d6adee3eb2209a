#pragma once
// Helpers of the campaign tests: a world that records what is added to it with a delay and places
// spawn points, soldiers and players; a host whose outgoing commands are read back from the batch the
// platform receives; and the posting of the level events.
#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

#include "game/bridge/BridgeMessages.h"
#include "game/elements/Characters.h"
#include "game/elements/StaticPieces.h"
#include "game/elements/WeaponsTestWorld.h"
#include "game/net/ServerModel.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"

namespace game::test {

class RecordingWorld : public WeaponsTestWorld {
public:
    struct Delayed {
        float delay;
        DefaultElementLayer* element;  // held by the world once added
    };

    void addElementLayerWithDelay(float delay, DefaultElementLayer* element) override {
        delayed.push_back({delay, element});
        WeaponsTestWorld::addElementLayerWithDelay(delay, element);
    }

    StaticElement* addSpawnPoint(const tern::Vec2& at, GameElementType kind = ELEMENT_SENSOR_NPC_SPAWN) {
        SensorElement* point = SensorElement::createSensorWithType(at, kind);
        addStaticElement(point);
        return point;
    }
    Soldier1Element* addSoldier(int uid, const tern::Vec2& at, int mapID = -1) {
        Soldier1Element* soldier = Soldier1Element::createSoldierIdle(uid, this);
        soldier->_elementMapID = mapID;
        soldier->setPosition(at);
        addElement(soldier, 0);
        return soldier;
    }
    TestCharacter* addPlayer(int uid, const tern::Vec2& at, int team = 0) {
        TestCharacter* player = TestCharacter::make(uid, ELEMENT_PLAYER_CHAR, team);
        player->setPosition(at);
        addElement(player, 0);
        return player;
    }
    // Removes every computer soldier and tank, as kills would.
    void killAllEnemies() {
        for (DefaultElementLayer* e : getElementLayerListByType(
                 ELEMENT_NPC_SOLDIER, ELEMENT_NPC_TANK, GameElementType(0), GameElementType(0), GameElementType(0))) {
            removeElement(e);
        }
    }

    std::vector<Delayed> delayed;
};

// One host command as the batch carries it.
struct SentCommand {
    std::string name;
    std::string gameModeAction;
    int uid = 0, type = 0, x = 0, y = 0;
    std::vector<int> payloadTypes;         // kinds of the records inside "data"'s payload
    std::map<std::string, int> values;     // "data" of a game-mode command
    std::map<std::string, double> fields;  // the command's own numbers, and "moveData.<key>"
};

// A host over a recording platform; the batch leaves at every flush().
class TestHost {
public:
    TestHost() {
        netModel()->startAsHost(makeHostMatch());
        netFrame();
    }
    // Sends this frame's batch and returns every command sent since the last call.
    std::vector<SentCommand> flush() {
        netFrame();
        std::vector<SentCommand> out;
        for (const PlatformMessage& message : platform.named(bridge::kCppHostBroadcastMessage)) {
            rapidjson::Document doc;
            doc.Parse(message.text("message").c_str());
            if (!doc.IsArray()) continue;
            for (const auto& command : doc.GetArray()) out.push_back(read(command));
        }
        platform.clear();
        return out;
    }
    static std::vector<SentCommand> named(const std::vector<SentCommand>& all, const std::string& name) {
        std::vector<SentCommand> out;
        for (const SentCommand& c : all) {
            if (c.name == name) out.push_back(c);
        }
        return out;
    }

    LoopbackPlatform platform;

private:
    static SentCommand read(const rapidjson::Value& command) {
        SentCommand c;
        c.name = command["name"].GetString();
        if (command.HasMember("gameModeAction")) c.gameModeAction = command["gameModeAction"].GetString();
        for (auto it = command.MemberBegin(); it != command.MemberEnd(); ++it) {
            if (it->value.IsNumber()) c.fields[it->name.GetString()] = it->value.GetDouble();
        }
        if (command.HasMember("moveData")) {
            const rapidjson::Value& move = command["moveData"];
            for (auto it = move.MemberBegin(); it != move.MemberEnd(); ++it) {
                if (it->value.IsNumber())
                    c.fields[std::string("moveData.") + it->name.GetString()] = it->value.GetDouble();
            }
        }
        if (!command.HasMember("data")) return c;
        const rapidjson::Value& data = command["data"];
        for (auto it = data.MemberBegin(); it != data.MemberEnd(); ++it) {
            if (it->value.IsInt()) c.values[it->name.GetString()] = it->value.GetInt();
        }
        auto get = [&](const char* key) { return data.HasMember(key) && data[key].IsInt() ? data[key].GetInt() : 0; };
        c.uid = get("uid");
        c.type = get("type");
        c.x = get("x");
        c.y = get("y");
        if (data.HasMember("payload")) {
            for (const auto& inner : data["payload"].GetArray()) c.payloadTypes.push_back(inner["type"].GetInt());
        }
        return c;
    }
};

inline void postEvent(const char* name) {
    tern::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, nullptr);
}

}  // namespace game::test
