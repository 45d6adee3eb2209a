#include "game/net/RequestRegistry.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameTypes.h"
#include "game/base/QVEventDispatcher.h"
#include "game/net/ClientRequests.h"
#include "game/net/HostIntake.h"
#include "rapidjson/document.h"

using hostrequests::Cost;
using hostrequests::FanOut;
using hostrequests::Kind;
using hostrequests::Needs;
using hostrequests::Rate;
using hostrequests::RequestEvent;
using hostrequests::SamplePlayer;
using hostrequests::SentBy;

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

// The samples: what the game's own client sends for one player.
std::string sampleReady(const SamplePlayer& player) {
    auto* ready = PlayerReadyCommand::create();
    ready->gamepadName = player.gamepad;
    return ready->toString();
}

std::string sampleAim(const SamplePlayer& player) {
    auto* aim = UpdateWeaponDirectionRequest::create();
    aim->elementUID = player.elementUID;
    return aim->toString();
}

std::string sampleExit(const SamplePlayer& player) {
    auto* exit = ExitVehicleCommandRequest::create();
    exit->vehicleUID = player.elementUID;
    return exit->toString();
}

std::string sampleMove(const SamplePlayer& player) {
    auto* data = MoveCommandData::create();
    data->elementUID = player.elementUID;
    data->speed = 1;
    auto* move = MoveCommandRequest::create();
    move->setData(data);
    return move->toString();
}

std::string sampleFire(const SamplePlayer& player) {
    auto* data = FireStartData::create();
    data->elementUID = player.elementUID;
    auto* fire = FireStartCommandRequest::create();
    fire->setData(data);
    return fire->toString();
}

std::string sampleWeapon(const SamplePlayer& player) {
    auto* data = UpdateWeaponData::create();
    data->elementUID = player.elementUID;
    data->weaponType = WEAPON_SIMPLE_1;
    data->ammo = 10;
    auto* weapon = UpdateWeaponCommandRequest::create();
    weapon->setData(data);
    return weapon->toString();
}

std::string samplePickup(const SamplePlayer& player) {
    auto* pickup = PickupCommandRequest::create();
    pickup->operatorElementUID = player.elementUID;
    pickup->doPickup = 1;
    return pickup->toString();
}

std::string sampleItem(const SamplePlayer& player) {
    auto* item = ItemApplyCommandRequest::create();
    item->operatorElementUID = player.elementUID;
    item->itemType = 41;
    return item->toString();
}

std::string sampleBoost(const SamplePlayer& player) {
    auto* boost = BoostSpeedCommandRequest::create();
    boost->elementUID = player.elementUID;
    return boost->toString();
}

std::string sampleSlotUpdate(const SamplePlayer& player) {
    PlayerProperties* prop = PlayerProperties::create();
    prop->name = "Zed";
    prop->charAnimationStyle = STYLE_RAVTOK;
    PlayerSlotData* slot = PlayerSlotData::create();
    slot->slotUid = player.slotUid;
    slot->setPlayerProp(prop);
    auto* update = MatchUpdateRequest::create();
    update->teamIndex = 0;
    update->setSlotData(slot);
    return update->toString();
}

std::string sampleMap(const SamplePlayer&) { return MapCommandRequest::create()->toString(); }

std::string sampleRecord(const SamplePlayer&) { return MatchRequest::create()->toString(); }

std::string samplePing(const SamplePlayer&) {
    auto* ping = PingCommandRequest::create();
    ping->sequenceNum = 5;
    return ping->toString();
}

std::string sampleJoin(const SamplePlayer&) {
    auto* join = MatchJoinRequest::create();
    join->gamepadName = "pad";
    return join->toString();
}

// The columns each request class gives, beside its reader and writer (wire::readAs, wire::writeAs).
// A request of a name alone: the host needs nothing of its text (the sender it answers is the
// connection's, whatever the text says).
template <class Request>
tern::Ref* readName(const rapidjson::Value&) {
    return Request::create();
}

template <class Request>
int element(const tern::Ref* request) {
    return requestedElement(static_cast<const Request*>(request));
}

template <class Request>
bool allowed(const tern::Ref* request, const std::string& clientUID) {
    return hasAllowedValues(static_cast<const Request*>(request), clientUID);
}

// The event of a kind whose name carries its request class.
template <class Request>
constexpr RequestEvent requestEvent(const EventName<Request*>& name) {
    return {name.name, [](QVEventDispatcher& events, const char* posted, tern::Ref* request) {
                events.dispatchEvent(EventName<Request*>{posted}, static_cast<Request*>(request));
            }};
}

// An element request: read, its values checked when its kind has a check, and posted for the match
// layer only when the sender steers the element; the match layer answers it with a host command to
// everyone.
template <class Request>
constexpr Kind elementKind(std::string (*sample)(const SamplePlayer&), const EventName<Request*>& eventName,
                           bool (*check)(const tern::Ref*, const std::string&) = nullptr) {
    return {Request::kName,
            &wire::readAs<Request>,
            &wire::writeAs<Request>,
            sample,
            Needs::Seat,
            &element<Request>,
            check,
            Cost::Element,
            Rate::Bytes,
            FanOut::Everyone,
            nullptr,
            requestEvent(eventName),
            SentBy::Senders};
}

}  // namespace

std::span<const Kind> RequestRegistry::kinds() {
    using M = HostIntake;
    static const Kind kKinds[] = {
        // name, reader, writer, sample, what the sender must be, element it must steer, value check,
        // cost, rate, to whom the answer goes, the model's answer, the event for the match layer, who
        // sends it
        {PlayerReadyCommand::kName, &wire::readAs<PlayerReadyCommand>, &wire::writeAs<PlayerReadyCommand>, &sampleReady,
         Needs::Seat, nullptr, nullptr, Cost::Record, Rate::Bytes, FanOut::Everyone, &M::handlePlayerReady, nullptr,
         SentBy::Senders},
        elementKind<UpdateWeaponDirectionRequest>(&sampleAim, EventNames::REQUEST_UPDATE_WEAPON_DIRECTION),
        elementKind<ExitVehicleCommandRequest>(&sampleExit, EventNames::REQUEST_EXIT_VEHICLE,
                                               &allowed<ExitVehicleCommandRequest>),
        elementKind<MoveCommandRequest>(&sampleMove, EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT,
                                        &allowed<MoveCommandRequest>),
        elementKind<FireStartCommandRequest>(&sampleFire, EventNames::REQUEST_FIRE_START),
        elementKind<UpdateWeaponCommandRequest>(&sampleWeapon, EventNames::REQUEST_UPDATE_WEAPON,
                                                &allowed<UpdateWeaponCommandRequest>),
        elementKind<PickupCommandRequest>(&samplePickup, EventNames::REQUEST_PICKUP_OR_DOWN),
        elementKind<ItemApplyCommandRequest>(&sampleItem, EventNames::REQUEST_ITEM_APPLY),
        elementKind<BoostSpeedCommandRequest>(&sampleBoost, EventNames::REQUEST_BOOST_SPEED),
        {MatchUpdateRequest::kName, &wire::readAs<MatchUpdateRequest>, &wire::writeAs<MatchUpdateRequest>,
         &sampleSlotUpdate, Needs::Seat, nullptr, nullptr, Cost::Record, Rate::Bytes, FanOut::Everyone,
         &M::handleMatchUpdate, nullptr, SentBy::Nobody},
        // What the game's client sends before it holds a seat: the map, which a client whose join
        // found the match full needs to watch it (the map's own rate bounds it), the record (a client
        // without a player yet), its pings and its joins. The map, the record and the pong go to the
        // sender alone.
        {MapCommandRequest::kName, &readName<MapCommandRequest>, &wire::writeAs<MapCommandRequest>, &sampleMap,
         Needs::Connection, nullptr, nullptr, Cost::Map, Rate::Maps, FanOut::Sender, &M::answerMapRequest,
         requestEvent(EventNames::REQUEST_MAP_BY_CLIENT), SentBy::Session},
        {MatchRequest::kName, &readName<MatchRequest>, &wire::writeAs<MatchRequest>, &sampleRecord, Needs::Connection,
         nullptr, nullptr, Cost::Record, Rate::Bytes, FanOut::Sender, &M::answerMatchRequest, nullptr, SentBy::Senders},
        {PingCommandRequest::kName, &wire::readAs<PingCommandRequest>, &wire::writeAs<PingCommandRequest>, &samplePing,
         Needs::Connection, nullptr, nullptr, Cost::Pong, Rate::Pongs, FanOut::Sender, &M::answerPing, nullptr,
         SentBy::Session},
        {MatchJoinRequest::kName, &wire::readAs<MatchJoinRequest>, &wire::writeAs<MatchJoinRequest>, &sampleJoin,
         Needs::Connection, nullptr, nullptr, Cost::Record, Rate::Bytes, FanOut::Everyone, &M::handleMatchJoin, nullptr,
         SentBy::Session},
    };
    return kKinds;
}

const Kind* RequestRegistry::find(std::string_view name) {
    for (const Kind& kind : kinds()) {
        if (name == kind.name) return &kind;
    }
    return nullptr;
}
