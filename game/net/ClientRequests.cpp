#include "game/net/ClientRequests.h"

#include "game/net/WireFields.h"
#include "tern/base/Create.h"

using wire::readFields;
using wire::writeFields;

PlayerReadyCommand* PlayerReadyCommand::create() { return tern::autoreleasedOrNull(new PlayerReadyCommand(), true); }

std::string PlayerReadyCommand::toString() const { return writeFields(*this, kName); }

PlayerReadyCommand* PlayerReadyCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<PlayerReadyCommand>(value, kName);
}

PingCommandRequest* PingCommandRequest::create() { return tern::autoreleasedOrNull(new PingCommandRequest(), true); }

std::string PingCommandRequest::toString() const { return writeFields(*this, kName); }

PingCommandRequest* PingCommandRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<PingCommandRequest>(value, kName);
}

UpdateWeaponDirectionRequest* UpdateWeaponDirectionRequest::create() {
    return tern::autoreleasedOrNull(new UpdateWeaponDirectionRequest(), true);
}

std::string UpdateWeaponDirectionRequest::toString() const { return writeFields(*this, kName); }

UpdateWeaponDirectionRequest* UpdateWeaponDirectionRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<UpdateWeaponDirectionRequest>(value, kName);
}

ExitVehicleCommandRequest* ExitVehicleCommandRequest::create() {
    return tern::autoreleasedOrNull(new ExitVehicleCommandRequest(), true);
}

std::string ExitVehicleCommandRequest::toString() const { return writeFields(*this, kName); }

ExitVehicleCommandRequest* ExitVehicleCommandRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<ExitVehicleCommandRequest>(value, kName);
}

MoveCommandRequest* MoveCommandRequest::create() { return tern::autoreleasedOrNull(new MoveCommandRequest(), true); }

std::string MoveCommandRequest::toString() const { return writeFields(*this, kName); }

MoveCommandRequest* MoveCommandRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<MoveCommandRequest>(value, kName);
}

FireStartCommandRequest* FireStartCommandRequest::create() {
    return tern::autoreleasedOrNull(new FireStartCommandRequest(), true);
}

std::string FireStartCommandRequest::toString() const { return writeFields(*this, kName); }

FireStartCommandRequest* FireStartCommandRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<FireStartCommandRequest>(value, kName);
}

MapCommandRequest* MapCommandRequest::create() { return tern::autoreleasedOrNull(new MapCommandRequest(), true); }

std::string MapCommandRequest::toString() const {
    wire::ObjectWriter writer;
    writer.text("name", kName);
    if (!clientUID.empty()) writer.text("clientUID", clientUID);
    return writer.finish();
}

UpdateWeaponCommandRequest* UpdateWeaponCommandRequest::create() {
    return tern::autoreleasedOrNull(new UpdateWeaponCommandRequest(), true);
}

std::string UpdateWeaponCommandRequest::toString() const { return writeFields(*this, kName); }

UpdateWeaponCommandRequest* UpdateWeaponCommandRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<UpdateWeaponCommandRequest>(value, kName);
}

PickupCommandRequest* PickupCommandRequest::create() {
    return tern::autoreleasedOrNull(new PickupCommandRequest(), true);
}

std::string PickupCommandRequest::toString() const { return writeFields(*this, kName); }

PickupCommandRequest* PickupCommandRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<PickupCommandRequest>(value, kName);
}

ItemApplyCommandRequest* ItemApplyCommandRequest::create() {
    return tern::autoreleasedOrNull(new ItemApplyCommandRequest(), true);
}

std::string ItemApplyCommandRequest::toString() const { return writeFields(*this, kName); }

ItemApplyCommandRequest* ItemApplyCommandRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<ItemApplyCommandRequest>(value, kName);
}

BoostSpeedCommandRequest* BoostSpeedCommandRequest::create() {
    return tern::autoreleasedOrNull(new BoostSpeedCommandRequest(), true);
}

std::string BoostSpeedCommandRequest::toString() const { return writeFields(*this, kName); }

BoostSpeedCommandRequest* BoostSpeedCommandRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<BoostSpeedCommandRequest>(value, kName);
}

MatchUpdateRequest* MatchUpdateRequest::create() { return tern::autoreleasedOrNull(new MatchUpdateRequest(), true); }

MatchUpdateRequest::~MatchUpdateRequest() { setSlotData(nullptr); }

void MatchUpdateRequest::setSlotData(PlayerSlotData* slot) { game::setRetained(_slotData, slot); }

std::string MatchUpdateRequest::toString() const { return writeFields(*this, kName); }

MatchUpdateRequest* MatchUpdateRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<MatchUpdateRequest>(value, kName);
}

MatchRequest* MatchRequest::create() { return tern::autoreleasedOrNull(new MatchRequest(), true); }

std::string MatchRequest::toString() const { return wire::ObjectWriter().text("name", kName).finish(); }

MatchJoinRequest* MatchJoinRequest::create() { return tern::autoreleasedOrNull(new MatchJoinRequest(), true); }

std::string MatchJoinRequest::toString() const { return writeFields(*this, kName); }

MatchJoinRequest* MatchJoinRequest::fromDocument(const rapidjson::Value& value) {
    return readFields<MatchJoinRequest>(value, kName);
}
