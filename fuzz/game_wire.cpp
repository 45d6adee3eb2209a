// The wire reader: any text a peer sends must be read or refused without harm. Each input goes
//   1. through the guarded parser and every record and message reader; whatever a reader accepts is
//      written again, and that text must parse and be accepted by the same reader;
//   2. to a running host as a client's message, and to the host's own client as the host's message.
// Checks beyond the sanitizers: the writers' output of an accepted record is always readable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/bridge/NativeHelper.h"
#include "game/net/HostCommandRegistry.h"
#include "game/net/RequestRegistry.h"
#include "game/net/ServerModel.h"
#include "game/net/WireJson.h"
#include "game/net/WireMessage.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Log.h"

namespace {

// Whatever `read` accepts is written again; that text must parse and be accepted by `read` too.
void readWriteRead(const rapidjson::Value& value, tern::Ref* (*read)(const rapidjson::Value&),
                   std::string (*write)(const tern::Ref*)) {
    tern::Ref* record = read(value);
    if (!record) return;
    const std::string text = write(record);
    rapidjson::Document again;
    if (!wire::parse(again, text) || !read(again)) {
        std::fprintf(stderr, "written text cannot be read back: %s\n", text.c_str());
        std::abort();
    }
}

template <class Record>
void readWriteRead(const rapidjson::Value& value) {
    readWriteRead(value, &wire::readAs<Record>, &wire::writeAs<Record>);
}

void readEverything(const rapidjson::Value& value) {
    // The records messages carry.
    readWriteRead<ElementData>(value);
    readWriteRead<GameModeData>(value);
    readWriteRead<FireStartData>(value);
    readWriteRead<UpdateWeaponData>(value);
    readWriteRead<MoveCommandData>(value);
    readWriteRead<MapData>(value);
    readWriteRead<PlayerProperties>(value);
    readWriteRead<PlayerStats>(value);
    readWriteRead<PlayerSlotData>(value);
    readWriteRead<TeamSlots>(value);
    readWriteRead<MatchData>(value);
    // Every message either way, as the registries read and write them.
    for (const HostCommandKind& kind : HostCommandRegistry::kinds()) readWriteRead(value, kind.read, kind.write);
    for (const hostrequests::Kind& kind : RequestRegistry::kinds()) readWriteRead(value, kind.read, kind.write);
}

// A host whose own client is connected, with a few players; the platform side drops everything.
ServerModel* runningHost() {
    static ServerModel* model = nullptr;
    if (model) return model;
    NativeHelper::setPlatformReceiver([](const char*, json_t*) {});
    model = ServerModel::sharedInstance();
    MatchData* match = MatchData::create();
    for (int index : {0, 1}) {
        TeamSlots* team = TeamSlots::create();
        team->teamIndex = index;
        for (int i = 0; i < 4; ++i) team->playerSlotList.pushBack(PlayerSlotData::create());
        if (index == 0) {
            match->setTeam0(team);
        } else {
            match->setTeam1(team);
        }
    }
    PlayerSlotData* player = match->joinPlayer(SLOT_TYPE_USER, "pad-a", -1);
    player->clientUID.assign(1, '2');
    player->charElementUID = 12;
    match->joinPlayer(SLOT_TYPE_NPC, "", -1);
    model->startAsHost(match);
    model->onNativeClientReceiveOpenEventFromHost(nullptr, tern::Value());
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every reader that refuses an input logs a line, dozens per input; formatting them (with the
    // clock) cost more than the reading. None is of use here.
    tern::setLogEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tern::AutoreleasePool pool;
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document doc;
    if (wire::parse(doc, text)) {
        readEverything(doc);
        if (doc.IsArray()) {
            for (const rapidjson::Value& element : doc.GetArray()) readEverything(element);
        }
    }
    ServerModel* model = runningHost();
    tern::ValueMap request;
    request["message"] = tern::Value(text);
    request["clientUID"] = tern::Value(size % 2 ? "2" : "3");
    model->onNativeServerHostReceiveMessage(nullptr, tern::Value(request));
    tern::ValueMap command;
    command["message"] = tern::Value(text);
    model->onNativeClientReceiveMessage(nullptr, tern::Value(command));
    model->update(0.0f);
    return 0;
}
