// The envelope: the host's batch, apply times, reading received texts and handing each message
// to its kind's handler on the client (host commands) or on the host (requests).
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameMaps.h"
#include "game/base/GameTypes.h"
#include "game/base/PeerLogScope.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/net/ApplyCommand.h"
#include "game/net/ElementOwnership.h"
#include "game/net/HostCommandReader.h"
#include "game/net/NativeParams.h"
#include "game/net/ServerModel.h"
#include "game/net/WireJson.h"
#include "tern/base/Macros.h"
#include "tern/deprecated/String.h"

namespace {

// The text of a member "name", or empty when there is none.
std::string_view messageName(const rapidjson::Value& doc) {
    if (!doc.IsObject()) return {};
    auto it = doc.FindMember("name");
    if (it == doc.MemberEnd() || !it->value.IsString()) return {};
    return std::string_view(it->value.GetString(), it->value.GetStringLength());
}

// The weapon kinds the game builds a weapon for.
bool isWeaponOfTable(int weaponType) {
    switch (weaponType) {
    case WEAPON_NONE:
    case WEAPON_MINE_LAYER:
    case WEAPON_SIMPLE_1:
    case WEAPON_SIMPLE_2:
    case WEAPON_SIMPLE_3:
    case WEAPON_RIFLE:
    case WEAPON_ASSAULT_RIFFLE:
    case WEAPON_TANK_1:
    case WEAPON_TANK_2:
    case WEAPON_TANK_3:
    case WEAPON_AREAWIDE_EXPL:
    case WEAPON_GRENADE_LAUNCHER:
    case WEAPON_LASER:
    case WEAPON_DYNAMITE_LAYER:
        return true;
    default:
        return false;
    }
}

// A player's speed is relative: 0 stands, 1 runs (the character's own speeds scale it). More would
// let a peer's character outrun everyone and kick the ball as hard as the physics allow.
bool isRelativeSpeed(float speed) { return speed >= 0.0f && speed <= 1.0f; }

// The element an element request names.
int requestedElement(const UpdateWeaponDirectionRequest* r) { return r->elementUID; }
int requestedElement(const ExitVehicleCommandRequest* r) { return r->vehicleUID; }
int requestedElement(const MoveCommandRequest* r) { return r->getData()->elementUID; }
int requestedElement(const FireStartCommandRequest* r) { return r->getData()->elementUID; }
int requestedElement(const UpdateWeaponCommandRequest* r) { return r->getData()->elementUID; }
int requestedElement(const PickupCommandRequest* r) { return r->operatorElementUID; }
int requestedElement(const ItemApplyCommandRequest* r) { return r->operatorElementUID; }
int requestedElement(const BoostSpeedCommandRequest* r) { return r->elementUID; }

// Whether the values of a request are ones the game's own clients send; a refusal is logged.
template <class Request>
bool hasAllowedValues(const Request*, const std::string&) {
    return true;
}

bool hasAllowedValues(const UpdateWeaponCommandRequest* request, const std::string& clientUID) {
    const UpdateWeaponData* data = request->getData();
    if (isWeaponOfTable(data->weaponType) && data->ammo >= 0) return true;
    gameLog("ServerModel: weapon request with weapon %i and ammunition %i from client %s; refused", data->weaponType,
            data->ammo, clientUID.c_str());
    return false;
}

bool hasAllowedValues(const MoveCommandRequest* request, const std::string& clientUID) {
    const float speed = request->getData()->speed;
    if (isRelativeSpeed(speed)) return true;
    gameLog("ServerModel: move request with speed %g from client %s; refused", double(speed), clientUID.c_str());
    return false;
}

bool hasAllowedValues(const ExitVehicleCommandRequest* request, const std::string& clientUID) {
    if (isRelativeSpeed(request->lastSpeed)) return true;
    gameLog("ServerModel: vehicle exit with speed %g from client %s; refused", double(request->lastSpeed),
            clientUID.c_str());
    return false;
}

}  // namespace

void ServerModel::sendCommandToAllClientsViaHost(const std::string& text) {
    TN_ASSERT(_deviceIsHost, "only host is suppost to call this function");
    _outgoingHostData.push_back(text);
}

void ServerModel::flushOutgoingHostData() {
    if (_outgoingHostData.empty()) return;
    std::vector<std::string> commands;
    commands.swap(_outgoingHostData);
    _matchCommandAt = kNoMatchCommand;
    auto send = [this](std::string& batch) {
        batch += ']';
        tern::ValueMap params;
        params[bridge::param::kMessage] = tern::Value(std::move(batch));
        sendMessageWithParams(bridge::kCppHostBroadcastMessage, tern::Value(std::move(params)));
        batch.assign(1, '[');
    };
    std::string batch = "[";
    for (const std::string& command : commands) {
        if (command.size() + 2 > wire::kMaxHostMessageBytes) {
            gameLog("ServerModel: a host command of %zu bytes is more than a client reads; dropped", command.size());
            continue;
        }
        // With the comma before it and the closing bracket.
        if (batch.size() > 1 && batch.size() + command.size() + 2 > wire::kMaxHostMessageBytes) send(batch);
        if (batch.size() > 1) batch += ',';
        batch += command;
    }
    if (batch.size() > 1) send(batch);
}

int64_t ServerModel::getNextApplyTime() {
    int64_t applyTime = TimeUtil::msNowLocal() + delayApply();
    if (applyTime <= _lastApplyTime) applyTime = _lastApplyTime + 1;
    _lastApplyTime = applyTime;
    return applyTime;
}

void ServerModel::sendCommandRequestToHost(const std::string& text) {
    // The host's transport ends a connection that sends a longer one.
    if (text.size() > wire::kMaxRequestBytes) {
        gameLog("ServerModel: a request of %zu bytes is more than the host reads; dropped", text.size());
        return;
    }
    tern::ValueMap params;
    params[bridge::param::kMessage] = tern::Value(text);
    sendMessageWithParams(bridge::kCppClientSendToHost, tern::Value(std::move(params)));
}

void ServerModel::sendCommandToSingleClientViaHost(const std::string& clientUID, const std::string& text) {
    tern::ValueMap params;
    params[bridge::param::kMessage] = tern::Value(text);
    params[bridge::param::kClientUID] = tern::Value(clientUID);
    sendMessageWithParams(bridge::kCppHostSendMessageToSingleClient, tern::Value(std::move(params)));
}

bool ServerModel::getJsonFromIncomingNativeMessage(rapidjson::Document& doc, const tern::Value& params,
                                                   size_t maxBytes) {
    if (params.getType() != tern::Value::Type::MAP) {
        gameLog("ServerModel: message parameters are not a map");
        return false;
    }
    const tern::ValueMap& map = params.asValueMap();
    auto it = map.find(bridge::param::kMessage);
    if (it == map.end()) return false;
    if (it->second.getType() != tern::Value::Type::STRING) {
        gameLog("invalid message=(not a text)");
        return false;
    }
    const std::string text = it->second.asString();
    if (text.size() < 3 || text == bridge::kKeepOpen || text == bridge::kKeepOpenClient ||
        text == bridge::kKeepOpenServer) {
        gameLog("invalid message=%s", text.c_str());
        return false;
    }
    if (text.size() > maxBytes) {
        gameLog("invalid message=(%zu bytes, more than %zu)", text.size(), maxBytes);
        return false;
    }
    std::string error;
    if (!wire::parse(doc, text, &error)) {
        gameLog("ServerModel: message refused: %s", error.c_str());
        return false;
    }
    return doc.IsObject() || doc.IsArray();
}

void ServerModel::onNativeClientReceiveMessage(tern::Ref*, tern::Value params) {
    if (!_hasConnection2Host) {
        gameLog("ServerModel::onNativeClientReceiveMessage no connection");
        return;
    }
    rapidjson::Document doc;
    if (!getJsonFromIncomingNativeMessage(doc, params, wire::kMaxHostMessageBytes)) {
        gameLog("ServerModel::onNativeClientReceiveMessage invalid json");
        return;
    }
    if (doc.IsArray()) {
        for (const rapidjson::Value& element : doc.GetArray()) executeApplyCommandFromHost(element);
    } else {
        executeApplyCommandFromHost(doc);
    }
}

void ServerModel::onNativeServerHostReceiveMessage(tern::Ref*, tern::Value params) {
    NativeParams in(params, bridge::kNativeServerHostReceiveMessage);
    const std::string clientUID = in.text(bridge::param::kClientUID);
    if (!in.ok()) return;
    // Whatever the client's message makes the host log, down to the handlers of its events.
    PeerLogScope scope(clientUID);
    if (!_hasConnection2Host) {
        gameLog("ServerModel::onNativeServerHostReceiveMessage has no connection 2 server");
        return;
    }
    if (!_deviceIsHost) {
        gameLog("ServerModel::onNativeServerHostReceiveMessage: this process does not host; dropped");
        return;
    }
    // Each message counts, read or not; in an array each request counts as well.
    if (!takeRequest(clientUID)) return;
    rapidjson::Document doc;
    if (!getJsonFromIncomingNativeMessage(doc, params, wire::kMaxRequestBytes)) {
        gameLog("ServerModel::onNativeServerHostReceiveMessage has has invalid json");
        return;
    }
    if (!doc.IsArray()) {
        executeRequestCommandByHost(clientUID, doc);
        return;
    }
    // A client seats a gamepad with one request; a message moving it again and again would only
    // make the host rewrite and resend the record. Told first: of the lines the message causes, the
    // client's allowance may write only one.
    const size_t joins = std::count_if(doc.Begin(), doc.End(), [](const rapidjson::Value& element) {
        return messageName(element) == MatchJoinRequest::kName;
    });
    if (joins > 1) {
        gameLog("ServerModel: %zu joins in one message from client %s; all but the first refused", joins,
                clientUID.c_str());
    }
    bool joined = false;
    for (const rapidjson::Value& element : doc.GetArray()) {
        if (messageName(element) == MatchJoinRequest::kName) {
            if (joined) continue;
            joined = true;
        }
        if (takeRequest(clientUID)) executeRequestCommandByHost(clientUID, element);
    }
}

bool ServerModel::takeRequest(const std::string& clientUID) {
    RequestCount& count = _requestsThisFrame[clientUID];
    if (count.taken < kMaxRequestsPerClientPerFrame) {
        ++count.taken;
        return true;
    }
    ++count.dropped;
    return false;
}

void ServerModel::dispatchApplyCommand(const std::string& eventName, ApplyCommand* command) {
    dispatchEvent(eventName, static_cast<tern::Ref*>(command));
}

void ServerModel::executeApplyCommandFromHost(const rapidjson::Value& doc) {
    const std::string_view name = messageName(doc);
    if (name.empty()) {
        gameLog("ServerModel: host message without a name; dropped");
        return;
    }
    if (const char* eventName = hostcommands::queuedEventName(name)) {
        // A message its reader refuses was logged there and goes no further.
        if (ApplyCommand* command = hostcommands::readQueued(doc, name)) dispatchApplyCommand(eventName, command);
        return;
    }
    if (name == PongCommand::kName) {
        if (PongCommand* pong = PongCommand::fromDocument(doc)) pongReceived(pong->sequenceNum);
    } else if (name == MatchCommand::kName) {
        takeMatchCommand(doc);
    } else if (name == MapCommand::kName) {
        takeMapCommand(doc);
    } else {
        gameLog("ServerModel: unknown host message %.*s; dropped", int(std::min<size_t>(name.size(), 64)), name.data());
    }
}

void ServerModel::takeMatchCommand(const rapidjson::Value& doc) {
    // A record that cannot be read leaves the previous one in place.
    MatchCommand* command = MatchCommand::fromDocument(doc);
    if (!command) return;
    // The host keeps its own record: the copy that comes back through its own client is as old as
    // its sending, and taking it would undo whatever the host changed since (a second join in the
    // same frame would lose the first).
    if (!_deviceIsHost) setArenaMatchData(command->getData());
    // A client asking for joins again and again makes the host send a record each frame; the host's
    // screens that show it log a few lines each time.
    std::optional<PeerLogScope> scope;
    if (_deviceIsHost) scope.emplace(kMatchRecordLogKey);
    dispatchEvent(EventNames::APPLY_MATCH_DATA, static_cast<tern::Ref*>(command));
}

void ServerModel::takeMapCommand(const rapidjson::Value& doc) {
    // The round trip is measured from this client's own request; a map nobody asked for would set
    // the clock from nothing and build a world in the middle of play.
    if (!_mapRequestPending) {
        gameLog("ServerModel: map from the host without a request; dropped");
        return;
    }
    MapCommand* command = MapCommand::fromDocument(doc);
    if (!command) return;
    // The name becomes a file path on this peer: a host may name only one of the game's own maps.
    if (!GameMaps::isGameMap(command->getData()->mapName)) {
        gameLog("ServerModel: the host's map \"%s\" is none of the game's maps; dropped",
                command->getData()->mapName.c_str());
        return;
    }
    _mapRequestPending = false;
    const int64_t pingPongTime = TimeUtil::msNowLocal() - _mapRequestTime;
    const int64_t pingTime = pingPongTime / 2;
    const int64_t diff = command->getData()->serverTime + pingTime - TimeUtil::msNowLocal();
    TimeUtil::setServerTimeDiff(diff);
    gameLog("ServerModel diff to pingPongTime: %lli, pingTime: %lli, diff: %lli", (long long)pingPongTime,
            (long long)pingTime, (long long)diff);
    dispatchEvent(EventNames::APPLY_INIT_MAP_FROM_HOST, static_cast<tern::Ref*>(command));
}

bool ServerModel::isSteeredBy(int elementUID, const std::string& clientUID) const {
    if (!_arenaMatchData || clientUID.empty()) return false;
    const int charUID = _ownership ? _ownership->getSteeringCharacter(elementUID) : elementUID;
    if (charUID == -1) return false;  // also the character UID of a slot without a character
    // The slot that holds the character decides, so an emptied slot's character obeys nobody.
    for (PlayerSlotData* slot : _arenaMatchData->getAllSlots()) {
        if (slot->type == SLOT_TYPE_USER && slot->clientUID == clientUID && slot->charElementUID == charUID) {
            return true;
        }
    }
    return false;
}

template <class Request>
void ServerModel::postElementRequest(const std::string& clientUID, const rapidjson::Value& doc, const char* eventName) {
    Request* request = Request::fromDocument(doc);
    if (!request) return;
    if (!hasAllowedValues(request, clientUID)) return;
    if (!isSteeredBy(requestedElement(request), clientUID)) {
        gameLog("ServerModel: %s for element %i from client %s, who does not steer it; refused", Request::kName,
                requestedElement(request), clientUID.c_str());
        return;
    }
    dispatchEvent(eventName, static_cast<tern::Ref*>(request));
}

void ServerModel::executeRequestCommandByHost(const std::string& clientUID, const rapidjson::Value& doc) {
    const std::string_view name = messageName(doc);
    if (name.empty()) {
        gameLog("ServerModel: request without a name from client %s; dropped", clientUID.c_str());
    } else if (name == PlayerReadyCommand::kName) {
        handlePlayerReady(clientUID, doc);
    } else if (name == UpdateWeaponDirectionRequest::kName) {
        postElementRequest<UpdateWeaponDirectionRequest>(clientUID, doc, EventNames::REQUEST_UPDATE_WEAPON_DIRECTION);
    } else if (name == ExitVehicleCommandRequest::kName) {
        postElementRequest<ExitVehicleCommandRequest>(clientUID, doc, EventNames::REQUEST_EXIT_VEHICLE);
    } else if (name == MoveCommandRequest::kName) {
        postElementRequest<MoveCommandRequest>(clientUID, doc, EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT);
    } else if (name == FireStartCommandRequest::kName) {
        postElementRequest<FireStartCommandRequest>(clientUID, doc, EventNames::REQUEST_FIRE_START);
    } else if (name == MapCommandRequest::kName) {
        // The answer goes to the connection the request came from, whatever the text says.
        MapCommandRequest* request = MapCommandRequest::create();
        request->clientUID = clientUID;
        gameLog("ServerModel::executeRequestCommandByHost2 client %s", clientUID.c_str());
        dispatchEvent(EventNames::REQUEST_MAP_BY_CLIENT, static_cast<tern::Ref*>(request));
    } else if (name == UpdateWeaponCommandRequest::kName) {
        postElementRequest<UpdateWeaponCommandRequest>(clientUID, doc, EventNames::REQUEST_UPDATE_WEAPON);
    } else if (name == PickupCommandRequest::kName) {
        postElementRequest<PickupCommandRequest>(clientUID, doc, EventNames::REQUEST_PICKUP_OR_DOWN);
    } else if (name == ItemApplyCommandRequest::kName) {
        postElementRequest<ItemApplyCommandRequest>(clientUID, doc, EventNames::REQUEST_ITEM_APPLY);
    } else if (name == BoostSpeedCommandRequest::kName) {
        postElementRequest<BoostSpeedCommandRequest>(clientUID, doc, EventNames::REQUEST_BOOST_SPEED);
    } else if (name == MatchUpdateRequest::kName) {
        handleMatchUpdate(clientUID, doc);
    } else if (name == MatchRequest::kName) {
        sendMatchFromHost();
    } else if (name == PingCommandRequest::kName) {
        if (PingCommandRequest* ping = PingCommandRequest::fromDocument(doc)) {
            sendPongCommandFromHost(clientUID, ping->sequenceNum);
        }
    } else if (name == MatchJoinRequest::kName) {
        handleMatchJoin(clientUID, doc);
    } else {
        gameLog("ServerModel: unknown request %.*s from client %s; dropped", int(std::min<size_t>(name.size(), 64)),
                name.data(), clientUID.c_str());
    }
}

void ServerModel::handlePlayerReady(const std::string& clientUID, const rapidjson::Value& doc) {
    PlayerReadyCommand* request = PlayerReadyCommand::fromDocument(doc);
    if (!request) return;
    PlayerSlotData* slot = _arenaMatchData ? _arenaMatchData->getSlotByGamepad(request->gamepadName) : nullptr;
    if (!slot || slot->clientUID != clientUID) {
        gameLog("ServerModel: ready for gamepad \"%.*s\" from client %s, which holds no slot for it; ignored",
                int(std::min(request->gamepadName.size(), wire::kMaxGamepadNameBytes)), request->gamepadName.c_str(),
                clientUID.c_str());
        return;
    }
    slot->setAsReady();
    dispatchEvent(EventNames::APPLY_PLAYER_READY, nullptr);
}

void ServerModel::handleMatchJoin(const std::string& clientUID, const rapidjson::Value& doc) {
    MatchJoinRequest* request = MatchJoinRequest::fromDocument(doc);
    if (!request) return;
    MatchData* match = _arenaMatchData;
    if (!match) {
        gameLog("ServerModel: join from client %s without a match; ignored", clientUID.c_str());
        return;
    }
    // Seats are taken while the match is prepared. A join later would add a player without a
    // character, or push a computer player out of the running match.
    if (!match->isPrepare()) {
        gameLog("ServerModel: join from client %s in match state %i, not while the match is being prepared; refused",
                clientUID.c_str(), match->matchState);
        return;
    }
    const std::string& gamepadName = request->gamepadName;
    if (gamepadName.empty() || gamepadName.size() > wire::kMaxGamepadNameBytes) {
        gameLog("ServerModel: join of gamepad \"%.*s\" from client %s refused: %s",
                int(std::min(gamepadName.size(), wire::kMaxGamepadNameBytes)), gamepadName.c_str(), clientUID.c_str(),
                gamepadName.empty() ? "no name" : "a longer name than a gamepad has");
        return;
    }
    PlayerSlotData* held = match->getSlotByGamepad(gamepadName);
    if (held && held->clientUID != clientUID) {
        gameLog("ServerModel: join of gamepad \"%s\" from client %s refused: another client holds it",
                gamepadName.c_str(), clientUID.c_str());
        return;
    }
    // A gamepad holds at most one slot: asking again moves it. A character in the slot it leaves
    // goes, as a leaving player's does: nobody steers it any more.
    if (held) {
        const bool hadCharacter = held->charElementUID != -1;
        match->emptySlot(held->slotUid);
        if (hadCharacter) dispatchEvent(EventNames::REQUEST_REMOVE_PLAYER, tern::__String::create(gamepadName));
    }
    // A person displaces a computer player from the wanted slot.
    PlayerSlotData* wanted = match->getSlotByUID(request->slotUID);
    if (wanted && wanted->isNpc()) match->emptySlot(wanted->slotUid);
    PlayerSlotData* joined = match->joinPlayer(SLOT_TYPE_USER, gamepadName, request->slotUID);
    if (!joined) {
        for (PlayerSlotData* slot : match->getAllSlots()) {
            if (!slot->isNpc()) continue;
            slot->emptySlot();
            joined = match->joinPlayer(SLOT_TYPE_USER, gamepadName, request->slotUID);
            break;
        }
    }
    if (joined) {
        joined->clientUID = clientUID;
        match->addGamepadIfAbsent(gamepadName);
        sendMatchFromHost();
    } else if (held) {
        // The gamepad lost its slot in a move that found no other: it no longer takes part. Kept in
        // the list, such names would pile up in every record a client can make the host send.
        match->removeGamepadName(gamepadName);
    }
    // A summary, not the record: a client can ask for joins far faster than anyone reads records.
    if (joined) {
        gameLog("ServerModel: join of gamepad \"%s\" from client %s seated in slot %i; %i people in the match",
                gamepadName.c_str(), clientUID.c_str(), joined->slotUid, match->getTotalUsers());
    } else {
        gameLog("ServerModel: join of gamepad \"%s\" from client %s found no slot; %i people in the match",
                gamepadName.c_str(), clientUID.c_str(), match->getTotalUsers());
    }
}

void ServerModel::handleMatchUpdate(const std::string& clientUID, const rapidjson::Value& doc) {
    MatchUpdateRequest* request = MatchUpdateRequest::fromDocument(doc);
    if (!request) return;
    TeamSlots* team = _arenaMatchData ? _arenaMatchData->getTeamByIndex(request->teamIndex) : nullptr;
    PlayerSlotData* received = request->getSlotData();
    PlayerSlotData* current = team ? team->getSlotByUID(received->slotUid) : nullptr;
    if (!current || current->clientUID.empty() || current->clientUID != clientUID) {
        gameLog("ServerModel: update of slot %i in team %i from client %s, which does not hold it; refused",
                received->slotUid, request->teamIndex, clientUID.c_str());
        return;
    }
    // The name travels in every record the host sends; the look names the team on the screens.
    PlayerProperties* prop = received->getPlayerProp();
    if (prop && (prop->name.size() > wire::kMaxPlayerNameBytes || !isTeamStyle(prop->charAnimationStyle))) {
        gameLog("ServerModel: update of slot %i from client %s with a %zu-byte name and look %i; refused",
                received->slotUid, clientUID.c_str(), prop->name.size(), int(prop->charAnimationStyle));
        return;
    }
    // The client chooses its player's name and look; who plays in the slot, readiness, character
    // and counters stay the host's.
    received->type = current->type;
    received->charElementUID = current->charElementUID;
    received->readyState = current->readyState;
    received->clientUID = current->clientUID;
    received->gamepadName = current->gamepadName;
    received->setPlayerStats(current->getPlayerStats());
    if (!received->getPlayerProp()) received->setPlayerProp(current->getPlayerProp());
    received->copyEmptyLookFrom(*current);
    _arenaMatchData->updateSlot(request->teamIndex, received);
    sendMatchFromHost();
}
