// The host's reading of clients' requests: the table of request kinds, each request's way through
// it (standing, budget, reading, values, element, answer), and the answers the model gives itself.
#include <algorithm>
#include <string_view>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameTypes.h"
#include "game/base/PeerCosts.h"
#include "game/bridge/WireLimits.h"
#include "game/net/ElementOwnership.h"
#include "game/net/SeatShares.h"
#include "game/net/ServerModel.h"
#include "game/net/WireJson.h"
#include "tern/deprecated/String.h"

using hostrequests::Cost;
using hostrequests::Kind;
using hostrequests::Needs;

namespace {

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

// The table's columns from each request class.
template <class Request>
tern::Ref* read(const rapidjson::Value& doc) {
    return Request::fromDocument(doc);
}

// A request of a name alone: the host needs nothing of its text (the sender it answers is the
// connection's, whatever the text says).
template <class Request>
tern::Ref* readName(const rapidjson::Value&) {
    return Request::create();
}

template <class Request>
int element(tern::Ref* request) {
    return requestedElement(static_cast<Request*>(request));
}

template <class Request>
bool allowed(tern::Ref* request, const std::string& clientUID) {
    return hasAllowedValues(static_cast<Request*>(request), clientUID);
}

// An element request: read, its values checked when its kind has a check, and posted for the match
// layer only when the sender steers the element.
template <class Request>
constexpr Kind elementKind(const char* eventName, bool (*check)(tern::Ref*, const std::string&) = nullptr) {
    return {Request::kName, &read<Request>, &element<Request>, check, Cost::Element, eventName, nullptr, Needs::Seat};
}

}  // namespace

std::span<const Kind> ServerModel::requestKinds() {
    using M = ServerModel;
    static const Kind kKinds[] = {
        // name, reader, element it must steer, value check, cost, event, answer, what the sender must be
        {PlayerReadyCommand::kName, &read<PlayerReadyCommand>, nullptr, nullptr, Cost::Record, nullptr,
         &M::handlePlayerReady, Needs::Seat},
        elementKind<UpdateWeaponDirectionRequest>(EventNames::REQUEST_UPDATE_WEAPON_DIRECTION),
        elementKind<ExitVehicleCommandRequest>(EventNames::REQUEST_EXIT_VEHICLE, &allowed<ExitVehicleCommandRequest>),
        elementKind<MoveCommandRequest>(EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT, &allowed<MoveCommandRequest>),
        elementKind<FireStartCommandRequest>(EventNames::REQUEST_FIRE_START),
        elementKind<UpdateWeaponCommandRequest>(EventNames::REQUEST_UPDATE_WEAPON,
                                                &allowed<UpdateWeaponCommandRequest>),
        elementKind<PickupCommandRequest>(EventNames::REQUEST_PICKUP_OR_DOWN),
        elementKind<ItemApplyCommandRequest>(EventNames::REQUEST_ITEM_APPLY),
        elementKind<BoostSpeedCommandRequest>(EventNames::REQUEST_BOOST_SPEED),
        {MatchUpdateRequest::kName, &read<MatchUpdateRequest>, nullptr, nullptr, Cost::Record, nullptr,
         &M::handleMatchUpdate, Needs::Seat},
        // What the game's client sends before it holds a seat: the record (a client without a
        // player yet), its joins, and its pings; and the map, which a client whose join found the
        // match full needs to watch it (the map's own rate bounds it).
        {MapCommandRequest::kName, &readName<MapCommandRequest>, nullptr, nullptr, Cost::Map, nullptr,
         &M::answerMapRequest, Needs::Connection},
        {MatchRequest::kName, &readName<MatchRequest>, nullptr, nullptr, Cost::Record, nullptr, &M::answerMatchRequest,
         Needs::Connection},
        {PingCommandRequest::kName, &read<PingCommandRequest>, nullptr, nullptr, Cost::Pong, nullptr, &M::answerPing,
         Needs::Connection},
        {MatchJoinRequest::kName, &read<MatchJoinRequest>, nullptr, nullptr, Cost::Record, nullptr, &M::handleMatchJoin,
         Needs::Connection},
    };
    return kKinds;
}

void ServerModel::setBudgetClock(std::function<LimiterClock::time_point()> clock) {
    _budgetClock = std::move(clock);
    // Times of another clock mean nothing on this one.
    _budgets.clear();
}

LimiterClock::time_point ServerModel::budgetNow() const { return _budgetClock ? _budgetClock() : LimiterClock::now(); }

double ServerModel::costOf(Cost cost) const {
    switch (cost) {
    case Cost::Element:
        return peercost::kElementRequestBytes;
    case Cost::Record:
        return _lastRecordBytes ? double(_lastRecordBytes) : peercost::kRecordBytesBeforeFirst;
    case Cost::Map:
        // A map longer than the burst would never be answered: it costs the whole burst instead.
        return std::min(_lastMapBytes ? double(_lastMapBytes) : peercost::kMapBytesBeforeFirst,
                        peercost::kHostByteBurstPerClient);
    case Cost::Pong:
        return double(std::string_view(R"({"name":"PongCommand","sequenceNum":-2147483648})").size());
    }
    return peercost::kHostByteBurstPerClient;
}

bool ServerModel::holdsSeat(const std::string& clientUID) const {
    return _arenaMatchData && _arenaMatchData->getSeatsOfClient(clientUID) > 0;
}

void ServerModel::executeRequestCommandByHost(const std::string& clientUID, const rapidjson::Value& doc) {
    const LimiterClock::time_point now = budgetNow();
    PeerBudgets::Budget& budget = _budgets.of(clientUID, now);
    RequestCount& count = _requestsThisFrame[clientUID];
    ++_requestTally.read;
    // Reading a request and deciding on it costs, whatever comes of it.
    if (!budget.work.take(peercost::kRequestReadBytes, now)) {
        ++count.overBudget;
        ++_requestTally.overBudget;
        return;
    }
    const std::string_view name = wire::messageName(doc);
    if (name.empty()) {
        gameLog("ServerModel: request without a name from client %s; dropped", clientUID.c_str());
        return;
    }
    const std::span<const Kind> kinds = requestKinds();
    const auto found = std::find_if(kinds.begin(), kinds.end(), [name](const Kind& k) { return name == k.name; });
    if (found == kinds.end()) {
        // Summed up with the drops: a crowd sending junk costs the log no more than one.
        ++count.unknown;
        count.lastUnknown.assign(name.data(), std::min<size_t>(name.size(), 64));
        return;
    }
    const Kind& kind = *found;
    // Play, readiness and the slot's look are for the match's players; a connection that holds no
    // seat has asked for none of them.
    if (kind.needs == Needs::Seat && !holdsSeat(clientUID)) {
        ++count.seatless;
        ++_requestTally.seatless;
        return;
    }
    // Charged before any work; the maps and pongs a client may have are counted apart as well.
    const double cost = costOf(kind.cost);
    const bool withinRate = kind.cost == Cost::Map    ? budget.maps.has(1, now)
                            : kind.cost == Cost::Pong ? budget.pongs.has(1, now)
                                                      : true;
    if (!withinRate || !budget.work.take(cost, now)) {
        ++count.overBudget;
        ++_requestTally.overBudget;
        return;
    }
    if (kind.cost == Cost::Map) budget.maps.take(1, now);
    if (kind.cost == Cost::Pong) budget.pongs.take(1, now);
    tern::Ref* request = kind.read(doc);
    if (!request) return;
    if (kind.allowed && !kind.allowed(request, clientUID)) return;
    if (kind.element && !isSteeredBy(kind.element(request), clientUID)) {
        gameLog("ServerModel: %s for element %i from client %s, who does not steer it; refused", kind.name,
                kind.element(request), clientUID.c_str());
        return;
    }
    ++_requestTally.answered;
    if (kind.answer) {
        (this->*kind.answer)(clientUID, request);
    } else {
        dispatchEvent(kind.eventName, request);
    }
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

void ServerModel::answerMatchRequest(const std::string&, tern::Ref*) {
    // Written once at the frame's end, however many clients ask: each writing costs the whole record.
    _matchRecordAsked = true;
}

void ServerModel::answerMapRequest(const std::string& clientUID, tern::Ref* request) {
    // The answer goes to the connection the request came from, whatever the text says.
    auto* map = static_cast<MapCommandRequest*>(request);
    map->clientUID = clientUID;
    gameLog("ServerModel::executeRequestCommandByHost2 client %s", clientUID.c_str());
    dispatchEvent(EventNames::REQUEST_MAP_BY_CLIENT, request);
}

void ServerModel::answerPing(const std::string& clientUID, tern::Ref* request) {
    sendPongCommandFromHost(clientUID, static_cast<PingCommandRequest*>(request)->sequenceNum);
}

void ServerModel::handlePlayerReady(const std::string& clientUID, tern::Ref* ref) {
    auto* request = static_cast<PlayerReadyCommand*>(ref);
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

void ServerModel::handleMatchJoin(const std::string& clientUID, tern::Ref* ref) {
    auto* request = static_cast<MatchJoinRequest*>(ref);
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
    // Seats count by machine, however many connections it opens.
    const SeatShares shares(*match, [this](const std::string& client) { return _budgets.groupOf(client); });
    // A new gamepad of a machine that already seats as many players as one machine has is no player
    // of that machine's.
    if (!held && shares.isMachineFull(clientUID)) {
        gameLog(
            "ServerModel: join of gamepad \"%s\" from client %s refused: its machine holds %i seats, as many as "
            "one machine has players",
            gamepadName.c_str(), clientUID.c_str(), shares.seatsOfMachine(clientUID));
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
    // A move takes nobody's seat: the gamepad had one.
    if (!joined && !held) joined = takeSeatGivingWay(shares, clientUID, gamepadName, request->slotUID);
    if (joined) {
        joined->clientUID = clientUID;
        match->addGamepadIfAbsent(gamepadName);
        sendMatchFromHost();
    } else {
        // The gamepad lost its slot in a move that found no other: it no longer takes part. Kept in
        // the list, such names would pile up in every record a client can make the host send.
        if (held) match->removeGamepadName(gamepadName);
        // The joiner alone learns that the match is full (the others, with the next record): its join
        // was charged the record's size, and the host writes it once.
        sendMatchToClient(clientUID);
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

PlayerSlotData* ServerModel::takeSeatGivingWay(const SeatShares& shares, const std::string& clientUID,
                                               const std::string& gamepadName, int wantedSlotUID) {
    const SeatShares::Giving giving = shares.seatGivingWay(clientUID, wantedSlotUID);
    if (!giving.slot) return nullptr;
    PlayerSlotData* taken = giving.slot;
    const std::string loser = taken->gamepadName;
    const std::string loserClient = taken->clientUID;
    const bool hadCharacter = taken->charElementUID != -1;
    const int slotUid = taken->slotUid;
    _arenaMatchData->removeGamepadName(loser);
    _arenaMatchData->emptySlot(slotUid);
    if (hadCharacter) dispatchEvent(EventNames::REQUEST_REMOVE_PLAYER, tern::__String::create(loser));
    gameLog(
        "ServerModel: join of gamepad \"%s\" from client %s takes slot %i of gamepad \"%s\" from client %s, "
        "whose machine held %i of the %i seats",
        gamepadName.c_str(), clientUID.c_str(), slotUid, loser.c_str(), loserClient.c_str(), giving.held, giving.seats);
    return _arenaMatchData->joinPlayer(SLOT_TYPE_USER, gamepadName, slotUid);
}

void ServerModel::handleMatchUpdate(const std::string& clientUID, tern::Ref* ref) {
    auto* request = static_cast<MatchUpdateRequest*>(ref);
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
