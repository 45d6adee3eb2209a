// Headless: the golden text of every message kind, written and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/net/ClientRequests.h"
#include "game/net/HostCommandRegistry.h"
#include "game/net/HostCommands.h"
#include "game/net/RequestRegistry.h"
#include "game/net/WireJson.h"
#include "support/LogCapture.h"
#include "tern/base/AutoreleasePool.h"

namespace {

constexpr int64_t kTime = 1700000000100;

struct Golden {
    const char* kind;
    std::function<std::string()> write;
    const char* text;
    // Reads the text back and writes it again; empty for kinds the host reads by name alone.
    std::function<std::string(const rapidjson::Value&)> rewrite;
};

template <class T>
std::function<std::string(const rapidjson::Value&)> rewriter() {
    return [](const rapidjson::Value& value) {
        T* message = T::fromDocument(value);
        return message ? message->toString() : std::string("(not read)");
    };
}

ElementData* element(int uid) {
    ElementData* data = ElementData::create();
    data->setElementUID(uid);
    data->setPos(tern::Vec2(1.5f, -2.0f));
    return data;
}

MatchData* smallMatch() {
    MatchData* match = MatchData::create();
    for (int index : {0, 1}) {
        TeamSlots* team = TeamSlots::create();
        team->teamIndex = index;
        PlayerSlotData* slot = PlayerSlotData::create();
        slot->slotUid = 10 + index;
        team->playerSlotList.pushBack(slot);
        if (index == 0) {
            match->setTeam0(team);
        } else {
            match->setTeam1(team);
        }
    }
    match->getTeam0()->getSlotByIndex(0)->gamepadName = "pad";
    match->addGamepadIfAbsent("pad");
    return match;
}

const std::string kMatchText =
    R"({"team0":{"teamName":"","teamIndex":0,"playerSlotList":[{"type":0,"readyState":-1,"gamepadName":"pad",)"
    R"("clientUID":"","charElementUID":-1,"slotUid":10}]},"team1":{"teamName":"","teamIndex":1,"playerSlotList":)"
    R"([{"type":0,"readyState":-1,"gamepadName":"","clientUID":"","charElementUID":-1,"slotUid":11}]},)"
    R"("gamepadNames":["pad"],"matchState":0,"countdownCompleteTimestamp":-1,"timeoutTimestamp":-1,)"
    R"("currentLevel":-1,"currentMode":1,"goalsScoredByTeam":[]})";

std::vector<Golden> hostCommands() {
    return {
        {"PlaySoundCommand",
         [] {
             auto* c = PlaySoundCommand::create();
             c->soundID = 17;
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"PlaySoundCommand","soundID":17,"applyTime":"1700000000100"})", rewriter<PlaySoundCommand>()},
        {"AddSpriteCommand",
         [] {
             auto* c = AddSpriteCommand::create();
             c->zSort = 3;
             c->userData = 4;
             c->spriteNum = 2;
             c->spritePos = tern::Vec2(12.0f, -7.0f);
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"AddSpriteCommand","zSort":3,"userData":4,"spriteNum":2,"applyTime":"1700000000100",)"
         R"("spritePosX":12,"spritePosY":-7})",
         rewriter<AddSpriteCommand>()},
        {"ElementPositionCorrectionCommand",
         [] {
             auto* c = ElementPositionCorrectionCommand::create();
             c->dataList.pushBack(element(4));
             c->dataList.pushBack(element(5));
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"ElementPositionCorrectionCommand","dataList":[{"uid":4,"x":15000,"y":-20000,"payload":[]},)"
         R"({"uid":5,"x":15000,"y":-20000,"payload":[]}],"applyTime":"1700000000100"})",
         rewriter<ElementPositionCorrectionCommand>()},
        {"ElementPropertyUpdateCommand",
         [] {
             auto* c = ElementPropertyUpdateCommand::create();
             c->elementUID = 9;
             c->propertyName = "PROPERTY_BLINK";
             c->setData(ElementData::create());
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"ElementPropertyUpdateCommand","elementUID":9,"propertyName":"PROPERTY_BLINK",)"
         R"("data":{"payload":[]},"applyTime":"1700000000100"})",
         rewriter<ElementPropertyUpdateCommand>()},
        {"ElementBodyUpdateCommand",
         [] {
             auto* c = ElementBodyUpdateCommand::create();
             c->elementUID = 9;
             c->position = tern::Vec2(1234.5678f, 1234567.0f);
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"ElementBodyUpdateCommand","angleDeg":999,"elementUID":9,"velocityX":123456,)"
         R"("velocityY":123456,"posX":1234.57,"posY":1.23457e+06,"linearImpulseX":123456,"linearImpulseY":123456,)"
         R"("applyTime":"1700000000100"})",
         rewriter<ElementBodyUpdateCommand>()},
        {"ItemApplyCommand",
         [] {
             auto* c = ItemApplyCommand::create();
             c->itemType = 41;
             c->operatorElementUID = 3;
             c->setData(element(6));
             return c->toString();
         },
         R"({"name":"ItemApplyCommand","itemType":41,"operatorElementUID":3,)"
         R"("data":{"uid":6,"x":15000,"y":-20000,"payload":[]}})",
         rewriter<ItemApplyCommand>()},
        {"GameModeCommand",
         [] {
             auto* c = GameModeCommand::create();
             c->gameModeAction = "goalScored";
             GameModeData* data = GameModeData::create();
             data->addElementValue(GameModeKeys::TEAM_INDEX_SCORED, 1);
             data->addElementValue(GameModeKeys::SCORE_VALUE, 2);
             c->setData(data);
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"GameModeCommand","data":{"scoreValue":2,"teamIndexScored":1,"somethingelse":0},)"
         R"("applyTime":"1700000000100","gameModeAction":"goalScored"})",
         rewriter<GameModeCommand>()},
        {"GameModeCommand without record",
         [] {
             auto* c = GameModeCommand::create();
             c->gameModeAction = "pause";
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"GameModeCommand","applyTime":"1700000000100","gameModeAction":"pause"})",
         rewriter<GameModeCommand>()},
        {"PlayerPropertyUpdateCommand",
         [] {
             auto* c = PlayerPropertyUpdateCommand::create();
             c->operatorElementUID = 8;
             c->addCoins = 1;
             c->position = tern::Vec2(10.5f, 20.0f);
             return c->toString();
         },
         R"({"applyTime":"0","name":"PlayerPropertyUpdateCommand","operatorElementUID":8,"addVehicleAmmo":0,)"
         R"("addKeys":0,"addCoins":1,"addBooster":0,"addNpcKillCounter":0,"x":10.5,"y":20})",
         rewriter<PlayerPropertyUpdateCommand>()},
        {"TeleportCommand",
         [] {
             auto* c = TeleportCommand::create();
             c->elementsInNextLevel.pushBack(element(2));
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"TeleportCommand","applyTime":"1700000000100",)"
         R"("elementsInNextLevel":[{"uid":2,"x":15000,"y":-20000,"payload":[]}]})",
         rewriter<TeleportCommand>()},
        {"PickupCommand",
         [] {
             auto* c = PickupCommand::create();
             c->doPickup = -1;
             c->operatorElementUID = 3;
             c->pickupElementUID = 4;
             c->position = tern::Vec2(30.0f, 0.5f);
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"applyTime":"1700000000100","name":"PickupCommand","doPickup":-1,"operatorElementUID":3,"x":30,)"
         R"("y":0.5,"pickupElementUID":4})",
         rewriter<PickupCommand>()},
        {"NewElementCommand",
         [] {
             auto* c = NewElementCommand::create();
             c->setData(element(7));
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"applyTime":"1700000000100","name":"NewElementCommand","data":{"uid":7,"x":15000,"y":-20000,)"
         R"("payload":[]}})",
         rewriter<NewElementCommand>()},
        {"MoveCommand",
         [] {
             auto* c = MoveCommand::create();
             MoveCommandData* data = MoveCommandData::create();
             data->elementUID = 5;
             data->speed = 2.1f;
             data->pos = tern::Vec2(100.4f, 200.6f);
             data->angle = 1.5f;
             c->setData(data);
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"MoveCommand","moveData":{"elementUID":5,"speed":2.1,"x":100,"y":201,"angle":1.5},)"
         R"("applyTime":"1700000000100"})",
         rewriter<MoveCommand>()},
        {"HitCommand",
         [] {
             auto* c = HitCommand::create();
             c->hpLeft = 0;
             c->hitType = 3;
             c->explosionSize = 1;
             c->operatorPos = tern::Vec2(1.0f, 2.0f);
             c->elementWasHitPos = tern::Vec2(3.0f, 4.0f);
             c->elementUID = 12;
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"applyTime":"1700000000100","name":"HitCommand","hpLeft":0,"hitType":3,"explosionSize":1,)"
         R"("operatorPosX":1,"operatorPosY":2,"elementWasHitPosX":3,"elementWasHitPosY":4,"elementUID":12})",
         rewriter<HitCommand>()},
        {"ElementRemoveCommand",
         [] {
             auto* c = ElementRemoveCommand::create();
             c->elementUID = 33;
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"applyTime":"1700000000100","name":"ElementRemoveCommand","elementUID":33})",
         rewriter<ElementRemoveCommand>()},
        {"EnterVehicleCommand",
         [] {
             auto* c = EnterVehicleCommand::create();
             c->charUID = 5;
             c->vehicleUID = 6;
             c->lastAngle = 0.785398163f;
             c->lastSpeed = 5.0f;
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"EnterVehicleCommand","charUID":5,"vehicleUID":6,"lastAngle":0.785398,"lastSpeed":5,)"
         R"("applyTime":"1700000000100"})",
         rewriter<EnterVehicleCommand>()},
        {"ExitVehicleCommand",
         [] {
             auto* c = ExitVehicleCommand::create();
             c->charUID = 5;
             c->vehicleUID = 6;
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"ExitVehicleCommand","charUID":5,"vehicleUID":6,"lastAngle":0,"lastSpeed":0,)"
         R"("applyTime":"1700000000100"})",
         rewriter<ExitVehicleCommand>()},
        {"FireStartCommand",
         [] {
             auto* c = FireStartCommand::create();
             FireStartData* data = FireStartData::create();
             data->elementUID = 5;
             data->start = true;
             data->angle = 90.0f;
             c->setData(data);
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"applyTime":"1700000000100","name":"FireStartCommand","data":{"angle":90,"start":1,"wpnAngle":0,)"
         R"("x":0,"y":0,"elementUID":5}})",
         rewriter<FireStartCommand>()},
        {"UpdateWeaponCommand",
         [] {
             auto* c = UpdateWeaponCommand::create();
             UpdateWeaponData* data = UpdateWeaponData::create();
             data->elementUID = 7;
             data->weaponType = 3;
             data->ammo = 20;
             c->setData(data);
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"applyTime":"1700000000100","name":"UpdateWeaponCommand","data":{"weaponType":3,"ammo":20,)"
         R"("elementUID":7}})",
         rewriter<UpdateWeaponCommand>()},
        {"UpdateWeaponDirectionCommand",
         [] {
             auto* c = UpdateWeaponDirectionCommand::create();
             c->elementUID = 7;
             c->angle = 0.25f;
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"applyTime":"1700000000100","name":"UpdateWeaponDirectionCommand","angle":0.25,"elementUID":7})",
         rewriter<UpdateWeaponDirectionCommand>()},
        {"NpcUpdateCommand",
         [] {
             auto* c = NpcUpdateCommand::create();
             c->npcElementUID = 40;
             c->speed = 0.5f;
             c->position = tern::Vec2(10.0f, 20.0f);
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"NpcUpdateCommand","applyTime":"1700000000100","boost":-1,"npcElementUID":40,"speed":0.5,)"
         R"("x":10,"y":20,"rotateAndAimAtElementUID":0,"rotateSlowlyToAngle":0,"rotateSlowlyToX":0,)"
         R"("rotateSlowlyToY":0,"fireState":-1})",
         rewriter<NpcUpdateCommand>()},
        {"BoostSpeedCommand",
         [] {
             auto* c = BoostSpeedCommand::create();
             c->elementUID = 5;
             c->start = false;
             c->angle = 1.0f;
             c->pos = tern::Vec2(2.0f, 3.0f);
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"BoostSpeedCommand","elementUID":5,"start":0,"angle":1,"posX":2,"posY":3,)"
         R"("applyTime":"1700000000100"})",
         rewriter<BoostSpeedCommand>()},
        {"FallCommand",
         [] {
             auto* c = FallCommand::create();
             c->elementUIDFall = 5;
             c->elementUIDDodge = 6;
             c->fallPos = tern::Vec2(7.0f, 8.0f);
             c->applyTime = kTime;
             return c->toString();
         },
         R"({"name":"FallCommand","elementUIDFall":5,"elementUIDDodge":6,"fallPosX":7,"fallPosY":8,)"
         R"("applyTime":"1700000000100"})",
         rewriter<FallCommand>()},
        {"PongCommand",
         [] {
             auto* c = PongCommand::create();
             c->sequenceNum = 12;
             return c->toString();
         },
         R"({"name":"PongCommand","sequenceNum":12})", rewriter<PongCommand>()},
        {"MatchCommand",
         [] {
             auto* c = MatchCommand::create();
             c->setData(smallMatch());
             return c->toString();
         },
         nullptr, rewriter<MatchCommand>()},
        {"MapCommand",
         [] {
             auto* c = MapCommand::create();
             MapData* map = MapData::create();
             map->curTime = 12.5f;
             map->serverTime = kTime;
             map->mapName = "dmk-map-1-regular.tmx";
             map->elements.pushBack(element(3));
             c->setData(map);
             return c->toString();
         },
         R"({"name":"MapCommand","data":{"curTime":12.5,"mapName":"dmk-map-1-regular.tmx",)"
         R"("serverTime":"1700000000100","elements":[{"uid":3,"x":15000,"y":-20000,"payload":[]}]}})",
         rewriter<MapCommand>()},
    };
}

std::vector<Golden> clientRequests() {
    return {
        {"PlayerReadyCommand",
         [] {
             auto* r = PlayerReadyCommand::create();
             r->gamepadName = "pad \"one\"";
             return r->toString();
         },
         R"({"name":"PlayerReadyCommand","gamepadName":"pad \"one\""})", rewriter<PlayerReadyCommand>()},
        {"PlayerReadyCommand for a match",
         [] {
             auto* r = PlayerReadyCommand::create();
             r->gamepadName = "pad";
             r->matchNumber = 2;
             return r->toString();
         },
         R"({"name":"PlayerReadyCommand","gamepadName":"pad","matchNumber":2})", rewriter<PlayerReadyCommand>()},
        {"PingCommandRequest",
         [] {
             auto* r = PingCommandRequest::create();
             r->sequenceNum = 2;
             return r->toString();
         },
         R"({"name":"PingCommandRequest","sequenceNum":2})", rewriter<PingCommandRequest>()},
        {"UpdateWeaponDirectionRequest",
         [] {
             auto* r = UpdateWeaponDirectionRequest::create();
             r->elementUID = 7;
             r->angle = 1.25f;
             return r->toString();
         },
         R"({"angle":1.25,"name":"UpdateWeaponDirectionRequest","elementUID":7})",
         rewriter<UpdateWeaponDirectionRequest>()},
        {"ExitVehicleCommandRequest",
         [] {
             auto* r = ExitVehicleCommandRequest::create();
             r->charUID = 5;
             r->vehicleUID = 6;
             r->lastAngle = 0.785398163f;
             r->lastSpeed = 5.0f;
             return r->toString();
         },
         R"({"name":"ExitVehicleCommandRequest","vehicleUID":6,"lastAngle":0.785398,"lastSpeed":5,"charUID":5})",
         rewriter<ExitVehicleCommandRequest>()},
        {"MoveCommandRequest",
         [] {
             auto* r = MoveCommandRequest::create();
             MoveCommandData* data = MoveCommandData::create();
             data->elementUID = 12;
             r->setData(data);
             return r->toString();
         },
         R"({"name":"MoveCommandRequest","moveData":{"elementUID":12,"speed":0,"x":0,"y":0,"angle":0}})",
         rewriter<MoveCommandRequest>()},
        {"FireStartCommandRequest",
         [] {
             auto* r = FireStartCommandRequest::create();
             FireStartData* data = FireStartData::create();
             data->elementUID = 5;
             data->angle = 45.123456f;
             data->wpnAngle = 2.0f;
             r->setData(data);
             return r->toString();
         },
         R"({"name":"FireStartCommandRequest","data":{"angle":45.1235,"start":0,"wpnAngle":2,"x":0,"y":0,)"
         R"("elementUID":5}})",
         rewriter<FireStartCommandRequest>()},
        {"MapCommandRequest", [] { return MapCommandRequest::create()->toString(); }, R"({"name":"MapCommandRequest"})",
         nullptr},
        {"MapCommandRequest stamped",
         [] {
             auto* r = MapCommandRequest::create();
             r->clientUID = "3";
             return r->toString();
         },
         R"({"name":"MapCommandRequest","clientUID":"3"})", nullptr},
        {"UpdateWeaponCommandRequest",
         [] {
             auto* r = UpdateWeaponCommandRequest::create();
             UpdateWeaponData* data = UpdateWeaponData::create();
             data->elementUID = 7;
             data->weaponType = 3;
             data->ammo = 20;
             r->setData(data);
             return r->toString();
         },
         R"({"name":"UpdateWeaponCommandRequest","data":{"weaponType":3,"ammo":20,"elementUID":7}})",
         rewriter<UpdateWeaponCommandRequest>()},
        {"PickupCommandRequest",
         [] {
             auto* r = PickupCommandRequest::create();
             r->doPickup = 1;
             r->operatorElementUID = 3;
             r->pickupElementUID = 4;
             return r->toString();
         },
         R"({"name":"PickupCommandRequest","doPickup":1,"operatorElementUID":3,"pickupElementUID":4})",
         rewriter<PickupCommandRequest>()},
        {"ItemApplyCommandRequest", [] { return ItemApplyCommandRequest::create()->toString(); },
         R"({"name":"ItemApplyCommandRequest","itemType":-1,"operatorElementUID":-1})",
         rewriter<ItemApplyCommandRequest>()},
        {"BoostSpeedCommandRequest", [] { return BoostSpeedCommandRequest::create()->toString(); },
         R"({"name":"BoostSpeedCommandRequest","elementUID":-1,"start":1,"angle":-1})",
         rewriter<BoostSpeedCommandRequest>()},
        {"MatchUpdateRequest",
         [] {
             auto* r = MatchUpdateRequest::create();
             r->teamIndex = 1;
             PlayerSlotData* slot = PlayerSlotData::create();
             slot->slotUid = 4;
             slot->setPlayerProp(PlayerProperties::createWithTestValues());
             r->setSlotData(slot);
             return r->toString();
         },
         R"({"name":"MatchUpdateRequest","teamIndex":1,"slotData":{"type":0,"readyState":-1,"gamepadName":"",)"
         R"("clientUID":"","charElementUID":-1,"prop":{"name":"player","charAnimationStyle":2},"slotUid":4}})",
         rewriter<MatchUpdateRequest>()},
        {"MatchRequest", [] { return MatchRequest::create()->toString(); }, R"({"name":"MatchRequest"})", nullptr},
        {"MatchJoinRequest",
         [] {
             auto* r = MatchJoinRequest::create();
             r->gamepadName = "pad";
             return r->toString();
         },
         R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad"})", rewriter<MatchJoinRequest>()},
    };
}

// The kinds that have a golden text (a case whose name has no space), sorted.
std::vector<std::string> goldenKinds(const std::vector<Golden>& cases) {
    std::vector<std::string> kinds;
    for (const Golden& c : cases) {
        if (std::string(c.kind).find(' ') == std::string::npos) kinds.push_back(c.kind);
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// The names of a registry's rows, sorted.
template <class Kinds>
std::vector<std::string> registryKinds(const Kinds& rows) {
    std::vector<std::string> kinds;
    for (const auto& row : rows) kinds.push_back(row.name);
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

void checkGolden(const std::vector<Golden>& cases) {
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string written = c.write();
        if (c.text) {
            EXPECT_EQ(written, c.text);
        }
        rapidjson::Document doc;
        ASSERT_TRUE(wire::parse(doc, written));
        ASSERT_TRUE(doc.IsObject());
        EXPECT_STREQ(doc["name"].GetString(), std::string(c.kind).substr(0, std::string(c.kind).find(' ')).c_str());
        if (c.rewrite) {
            EXPECT_EQ(c.rewrite(doc), written);
        }
    }
}

}  // namespace

TEST(WireMessages, EveryHostCommandWritesItsGoldenTextAndReadsItBack) {
    const std::vector<Golden> cases = hostCommands();
    const std::vector<std::string> kinds = goldenKinds(cases);
    // Every kind the clients read has its golden text here, and nothing else does.
    EXPECT_EQ(kinds, registryKinds(HostCommandRegistry::kinds()));
    checkGolden(cases);
    auto* match = MatchCommand::create();
    match->setData(smallMatch());
    EXPECT_EQ(match->toString(), R"({"name":"MatchCommand","data":)" + kMatchText + "}");
}

TEST(WireMessages, EveryClientRequestWritesItsGoldenTextAndReadsItBack) {
    const std::vector<Golden> cases = clientRequests();
    const std::vector<std::string> kinds = goldenKinds(cases);
    // Every kind the host reads has its golden text here, and nothing else does.
    EXPECT_EQ(kinds, registryKinds(RequestRegistry::kinds()));
    checkGolden(cases);
}

TEST(WireMessages, ApplyTimesReadLikeAtollAndRecordsAreRequired) {
    struct Case {
        const char* text;
        std::function<bool(const rapidjson::Value&)> read;
        bool ok;
    };
    auto remove = [](const rapidjson::Value& v) { return ElementRemoveCommand::fromDocument(v) != nullptr; };
    auto move = [](const rapidjson::Value& v) { return MoveCommand::fromDocument(v) != nullptr; };
    auto mode = [](const rapidjson::Value& v) { return GameModeCommand::fromDocument(v) != nullptr; };
    auto match = [](const rapidjson::Value& v) { return MatchCommand::fromDocument(v) != nullptr; };
    const std::vector<Case> cases = {
        {R"({"applyTime":"12x","elementUID":1})", remove, true},
        {R"({"applyTime":12,"elementUID":1})", remove, false},
        {R"({"applyTime":"99999999999999999999","elementUID":1})", remove, false},
        {R"({"applyTime":"1","elementUID":1.0})", remove, false},
        {R"({"applyTime":"1"})", remove, false},
        {R"({"applyTime":"1"})", move, false},
        {R"({"applyTime":"1","moveData":{"speed":1,"x":0,"y":0,"angle":0}})", move, false},
        {R"({"applyTime":"1","gameModeAction":"pause"})", mode, true},
        {R"({"applyTime":"1","gameModeAction":"goal","data":{"a":1.5}})", mode, false},
        {R"({"applyTime":"1","gameModeAction":7})", mode, false},
        {R"({"data":{"matchState":"4"}})", match, false},
    };
    tern::test::LogCapture log;
    for (const Case& c : cases) {
        rapidjson::Document doc;
        ASSERT_TRUE(wire::parse(doc, c.text));
        EXPECT_EQ(c.read(doc), c.ok) << c.text;
    }
    rapidjson::Document doc;
    ASSERT_TRUE(wire::parse(doc, R"({"applyTime":"  -12x","elementUID":1})"));
    EXPECT_EQ(ElementRemoveCommand::fromDocument(doc)->applyTime, -12);
    ASSERT_TRUE(wire::parse(doc, R"({"itemType":41,"operatorElementUID":3})"));
    EXPECT_EQ(ItemApplyCommand::fromDocument(doc)->applyTime, 0);
}

// What each kind of member allows beyond "present, with its kind": a list that may be absent or
// repeated, records read only when present, flags true for 1 only, a record required on reading.
TEST(WireMessages, RepeatedOptionalAndFlagMembersFollowTheirRules) {
    struct Case {
        const char* text;
        std::function<int(const rapidjson::Value&)> read;
        int expected;
    };  // -1: refused
    auto corrections = [](const rapidjson::Value& v) {
        auto* c = ElementPositionCorrectionCommand::fromDocument(v);
        return c ? int(c->dataList.size()) : -1;
    };
    auto item = [](const rapidjson::Value& v) {
        auto* c = ItemApplyCommand::fromDocument(v);
        return c ? int(c->getData() != nullptr) : -1;
    };
    auto boost = [](const rapidjson::Value& v) {
        auto* c = BoostSpeedCommandRequest::fromDocument(v);
        return c ? int(c->start) : -1;
    };
    auto slot = [](const rapidjson::Value& v) { return MatchUpdateRequest::fromDocument(v) ? 1 : -1; };
    const std::vector<Case> cases = {
        {R"({"applyTime":"1"})", corrections, 0},
        {R"({"dataList":[{"uid":1}],"applyTime":"1","dataList":[{"uid":2},{"uid":3}]})", corrections, 3},
        {R"({"dataList":[],"applyTime":"1","dataList":{}})", corrections, -1},
        {R"({"dataList":[7],"applyTime":"1"})", corrections, -1},
        {R"({"itemType":1,"operatorElementUID":2})", item, 0},
        {R"({"itemType":1,"operatorElementUID":2,"data":{"uid":3}})", item, 1},
        {R"({"itemType":1,"operatorElementUID":2,"data":[]})", item, -1},
        {R"({"elementUID":1,"start":1,"angle":0})", boost, 1},
        {R"({"elementUID":1,"start":2,"angle":0})", boost, 0},
        {R"({"elementUID":1,"start":true,"angle":0})", boost, -1},
        {R"({"teamIndex":0})", slot, -1},
    };
    tern::test::LogCapture log;
    for (const Case& c : cases) {
        rapidjson::Document doc;
        ASSERT_TRUE(wire::parse(doc, c.text));
        EXPECT_EQ(c.read(doc), c.expected) << c.text;
    }
}

TEST(WireMessages, NonFiniteFloatsAreWrittenAsZero) {
    auto* body = ElementBodyUpdateCommand::create();
    body->position = tern::Vec2(NAN, INFINITY);
    body->velocity = tern::Vec2(-INFINITY, 1.0f);
    const std::string text = body->toString();
    EXPECT_NE(text.find(R"("velocityX":0,"velocityY":1,"posX":0,"posY":0,)"), std::string::npos) << text;
    rapidjson::Document doc;
    EXPECT_TRUE(wire::parse(doc, text));
}

TEST(WireMessages, RecordHoldersRetainOnceAndReleaseOnDestruction) {
    ElementData* data = nullptr;
    {
        tern::AutoreleasePool pool;
        data = ElementData::create();
        data->retain();
        auto* command = NewElementCommand::create();
        command->setData(data);
        command->setData(data);
        EXPECT_EQ(data->getReferenceCount(), 3u);
    }
    EXPECT_EQ(data->getReferenceCount(), 1u);
    data->release();
}
