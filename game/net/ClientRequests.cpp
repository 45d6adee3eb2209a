#include "game/net/ClientRequests.h"

#include "game/net/WireJson.h"
#include "tern/base/Create.h"

using wire::ObjectReader;
using wire::ObjectWriter;

namespace {

template <class T>
T* make() {
    return tern::autoreleasedOrNull(new T(), true);
}

template <class T>
T* verdict(const ObjectReader& reader, T* message) {
    return reader.ok() ? message : nullptr;
}

} // namespace

PlayerReadyCommand* PlayerReadyCommand::create() { return make<PlayerReadyCommand>(); }

std::string PlayerReadyCommand::toString() const {
    return ObjectWriter().text("name", kName).text("gamepadName", gamepadName).finish();
}

PlayerReadyCommand* PlayerReadyCommand::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    PlayerReadyCommand* request = create();
    request->gamepadName = reader.text("gamepadName");
    return verdict(reader, request);
}

PingCommandRequest* PingCommandRequest::create() { return make<PingCommandRequest>(); }

std::string PingCommandRequest::toString() const {
    return ObjectWriter().text("name", kName).integer("sequenceNum", sequenceNum).finish();
}

PingCommandRequest* PingCommandRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    PingCommandRequest* request = create();
    request->sequenceNum = reader.integer("sequenceNum");
    return verdict(reader, request);
}

UpdateWeaponDirectionRequest* UpdateWeaponDirectionRequest::create() { return make<UpdateWeaponDirectionRequest>(); }

std::string UpdateWeaponDirectionRequest::toString() const {
    return ObjectWriter().number("angle", angle).text("name", kName).integer("elementUID", elementUID).finish();
}

UpdateWeaponDirectionRequest* UpdateWeaponDirectionRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    UpdateWeaponDirectionRequest* request = create();
    request->angle = reader.number("angle");
    request->elementUID = reader.integer("elementUID");
    return verdict(reader, request);
}

ExitVehicleCommandRequest* ExitVehicleCommandRequest::create() { return make<ExitVehicleCommandRequest>(); }

std::string ExitVehicleCommandRequest::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .integer("vehicleUID", vehicleUID)
        .number("lastAngle", lastAngle)
        .number("lastSpeed", lastSpeed)
        .integer("charUID", charUID)
        .finish();
}

ExitVehicleCommandRequest* ExitVehicleCommandRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    ExitVehicleCommandRequest* request = create();
    request->vehicleUID = reader.integer("vehicleUID");
    request->lastAngle = reader.number("lastAngle");
    request->lastSpeed = reader.number("lastSpeed");
    request->charUID = reader.integer("charUID");
    return verdict(reader, request);
}

MoveCommandRequest* MoveCommandRequest::create() { return make<MoveCommandRequest>(); }

std::string MoveCommandRequest::toString() const {
    MoveCommandData* data = getData();
    return ObjectWriter()
        .text("name", kName)
        .raw("moveData", data ? data->toString() : MoveCommandData().toString())
        .finish();
}

MoveCommandRequest* MoveCommandRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    MoveCommandRequest* request = create();
    request->setData(wire::readRecord<MoveCommandData>(reader, "moveData"));
    return verdict(reader, request);
}

FireStartCommandRequest* FireStartCommandRequest::create() { return make<FireStartCommandRequest>(); }

std::string FireStartCommandRequest::toString() const {
    FireStartData* data = getData();
    return ObjectWriter().text("name", kName).raw("data", data ? data->toString() : FireStartData().toString()).finish();
}

FireStartCommandRequest* FireStartCommandRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    FireStartCommandRequest* request = create();
    request->setData(wire::readRecord<FireStartData>(reader, "data"));
    return verdict(reader, request);
}

MapCommandRequest* MapCommandRequest::create() { return make<MapCommandRequest>(); }

std::string MapCommandRequest::toString() const {
    ObjectWriter writer;
    writer.text("name", kName);
    if (!clientUID.empty()) writer.text("clientUID", clientUID);
    return writer.finish();
}

UpdateWeaponCommandRequest* UpdateWeaponCommandRequest::create() { return make<UpdateWeaponCommandRequest>(); }

std::string UpdateWeaponCommandRequest::toString() const {
    UpdateWeaponData* data = getData();
    return ObjectWriter()
        .text("name", kName)
        .raw("data", data ? data->toString() : UpdateWeaponData().toString())
        .finish();
}

UpdateWeaponCommandRequest* UpdateWeaponCommandRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    UpdateWeaponCommandRequest* request = create();
    request->setData(wire::readRecord<UpdateWeaponData>(reader, "data"));
    return verdict(reader, request);
}

PickupCommandRequest* PickupCommandRequest::create() { return make<PickupCommandRequest>(); }

std::string PickupCommandRequest::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .integer("doPickup", doPickup)
        .integer("operatorElementUID", operatorElementUID)
        .integer("pickupElementUID", pickupElementUID)
        .finish();
}

PickupCommandRequest* PickupCommandRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    PickupCommandRequest* request = create();
    request->doPickup = reader.integer("doPickup");
    request->operatorElementUID = reader.integer("operatorElementUID");
    request->pickupElementUID = reader.integer("pickupElementUID");
    return verdict(reader, request);
}

ItemApplyCommandRequest* ItemApplyCommandRequest::create() { return make<ItemApplyCommandRequest>(); }

std::string ItemApplyCommandRequest::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .integer("itemType", itemType)
        .integer("operatorElementUID", operatorElementUID)
        .finish();
}

ItemApplyCommandRequest* ItemApplyCommandRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    ItemApplyCommandRequest* request = create();
    request->itemType = reader.integer("itemType");
    request->operatorElementUID = reader.integer("operatorElementUID");
    return verdict(reader, request);
}

BoostSpeedCommandRequest* BoostSpeedCommandRequest::create() { return make<BoostSpeedCommandRequest>(); }

std::string BoostSpeedCommandRequest::toString() const {
    return ObjectWriter()
        .text("name", kName)
        .integer("elementUID", elementUID)
        .flag("start", start)
        .number("angle", angle)
        .finish();
}

BoostSpeedCommandRequest* BoostSpeedCommandRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    BoostSpeedCommandRequest* request = create();
    request->elementUID = reader.integer("elementUID");
    request->start = reader.integer("start") == 1;
    request->angle = reader.number("angle");
    return verdict(reader, request);
}

MatchUpdateRequest* MatchUpdateRequest::create() { return make<MatchUpdateRequest>(); }

MatchUpdateRequest::~MatchUpdateRequest() { setSlotData(nullptr); }

void MatchUpdateRequest::setSlotData(PlayerSlotData* slot) {
    if (slot == _slotData) return;
    TN_SAFE_RETAIN(slot);
    TN_SAFE_RELEASE(_slotData);
    _slotData = slot;
}

std::string MatchUpdateRequest::toString() const {
    ObjectWriter writer;
    writer.text("name", kName).integer("teamIndex", teamIndex);
    if (_slotData) writer.raw("slotData", _slotData->toString());
    return writer.finish();
}

MatchUpdateRequest* MatchUpdateRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    MatchUpdateRequest* request = create();
    request->teamIndex = reader.integer("teamIndex");
    request->setSlotData(wire::readRecord<PlayerSlotData>(reader, "slotData"));
    return verdict(reader, request);
}

MatchRequest* MatchRequest::create() { return make<MatchRequest>(); }

std::string MatchRequest::toString() const { return ObjectWriter().text("name", kName).finish(); }

MatchJoinRequest* MatchJoinRequest::create() { return make<MatchJoinRequest>(); }

std::string MatchJoinRequest::toString() const {
    return ObjectWriter().text("name", kName).integer("slotUID", slotUID).text("gamepadName", gamepadName).finish();
}

MatchJoinRequest* MatchJoinRequest::fromDocument(const rapidjson::Value& value) {
    ObjectReader reader(value, kName);
    MatchJoinRequest* request = create();
    request->slotUID = reader.integer("slotUID");
    request->gamepadName = reader.text("gamepadName");
    return verdict(reader, request);
}
