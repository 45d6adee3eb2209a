/*
 * Gives the host's message classes their create(), toString() and fromDocument(). Nearly all of
 * them follow one pattern: create() makes a command with its default members, toString() passes it
 * to writeFields, and fromDocument() passes a parsed value to readFields. Both directions use the
 * class's own kName, so the name written is the name expected on reading. The exceptions are the
 * vehicle commands, which share one writer, and the match and map commands, which need their
 * record before they are written.
 */
#include "game/net/HostCommands.h"

#include "game/net/WireFields.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"

using wire::readFields;
using wire::writeFields;

// The result is autoreleased, so a caller that keeps it past the current pool must retain it. The
// same holds for each create() below.
PlaySoundCommand* PlaySoundCommand::create() { return tern::autoreleasedOrNull(new PlaySoundCommand(), true); }

// The members and their order come from the class's fields(), so a new member is added there and
// this line stays as it is.
std::string PlaySoundCommand::toString() const { return writeFields(*this, kName); }

// The template argument decides which class is built and kName which message is accepted; the two
// must name the same kind. Callers have to expect null for a refused message.
PlaySoundCommand* PlaySoundCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<PlaySoundCommand>(value, kName);
}

AddSpriteCommand* AddSpriteCommand::create() { return tern::autoreleasedOrNull(new AddSpriteCommand(), true); }

std::string AddSpriteCommand::toString() const { return writeFields(*this, kName); }

AddSpriteCommand* AddSpriteCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<AddSpriteCommand>(value, kName);
}

// Starts with an empty dataList and apply time 0, so the sender has to fill in both.
ElementPositionCorrectionCommand* ElementPositionCorrectionCommand::create() {
    return tern::autoreleasedOrNull(new ElementPositionCorrectionCommand(), true);
}

std::string ElementPositionCorrectionCommand::toString() const { return writeFields(*this, kName); }

ElementPositionCorrectionCommand* ElementPositionCorrectionCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<ElementPositionCorrectionCommand>(value, kName);
}

ElementPropertyUpdateCommand* ElementPropertyUpdateCommand::create() {
    return tern::autoreleasedOrNull(new ElementPropertyUpdateCommand(), true);
}

// The record goes out as "data", between the property name and the apply time.
std::string ElementPropertyUpdateCommand::toString() const { return writeFields(*this, kName); }

ElementPropertyUpdateCommand* ElementPropertyUpdateCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<ElementPropertyUpdateCommand>(value, kName);
}

// Returns the same object on each call, by reference. The static is built on first use, so it is
// ready whenever a command's default members are initialized from it, even before main() runs.
const tern::Vec2& ElementBodyUpdateCommand::UNDEFINED_VALUE() {
    static const tern::Vec2 undefined(123456.0f, 123456.0f);
    return undefined;
}

// A new command has nothing given yet. If the sender sets only the position, both velocity members
// and both impulse members stay 123456 and the angle stays 999, and the receiver has to test for
// these before using them.
ElementBodyUpdateCommand* ElementBodyUpdateCommand::create() {
    return tern::autoreleasedOrNull(new ElementBodyUpdateCommand(), true);
}

std::string ElementBodyUpdateCommand::toString() const { return writeFields(*this, kName); }

ElementBodyUpdateCommand* ElementBodyUpdateCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<ElementBodyUpdateCommand>(value, kName);
}

ItemApplyCommand* ItemApplyCommand::create() { return tern::autoreleasedOrNull(new ItemApplyCommand(), true); }

std::string ItemApplyCommand::toString() const { return writeFields(*this, kName); }

// fields() lists no apply time for this kind, so a command read here keeps the default 0, and that
// 0 is the time its ApplyCommand is created with.
ItemApplyCommand* ItemApplyCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<ItemApplyCommand>(value, kName);
}

GameModeCommand* GameModeCommand::create() { return tern::autoreleasedOrNull(new GameModeCommand(), true); }

std::string GameModeCommand::toString() const { return writeFields(*this, kName); }

GameModeCommand* GameModeCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<GameModeCommand>(value, kName);
}

PlayerPropertyUpdateCommand* PlayerPropertyUpdateCommand::create() {
    return tern::autoreleasedOrNull(new PlayerPropertyUpdateCommand(), true);
}

std::string PlayerPropertyUpdateCommand::toString() const { return writeFields(*this, kName); }

PlayerPropertyUpdateCommand* PlayerPropertyUpdateCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<PlayerPropertyUpdateCommand>(value, kName);
}

TeleportCommand* TeleportCommand::create() { return tern::autoreleasedOrNull(new TeleportCommand(), true); }

// Here the apply time comes before the list of elements, unlike the position correction, where it
// follows the list.
std::string TeleportCommand::toString() const { return writeFields(*this, kName); }

TeleportCommand* TeleportCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<TeleportCommand>(value, kName);
}

PickupCommand* PickupCommand::create() { return tern::autoreleasedOrNull(new PickupCommand(), true); }

std::string PickupCommand::toString() const { return writeFields(*this, kName); }

PickupCommand* PickupCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<PickupCommand>(value, kName);
}

NewElementCommand* NewElementCommand::create() { return tern::autoreleasedOrNull(new NewElementCommand(), true); }

// The class has no fields() of its own; the members come from its TimedRecordCommand base.
std::string NewElementCommand::toString() const { return writeFields(*this, kName); }

NewElementCommand* NewElementCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<NewElementCommand>(value, kName);
}

MoveCommand* MoveCommand::create() { return tern::autoreleasedOrNull(new MoveCommand(), true); }

std::string MoveCommand::toString() const { return writeFields(*this, kName); }

MoveCommand* MoveCommand::fromDocument(const rapidjson::Value& value) { return readFields<MoveCommand>(value, kName); }

HitCommand* HitCommand::create() { return tern::autoreleasedOrNull(new HitCommand(), true); }

// The text of a hit opens with the apply time, and the name follows it. Code that looks at the raw
// text must not count on the name being first.
std::string HitCommand::toString() const { return writeFields(*this, kName); }

HitCommand* HitCommand::fromDocument(const rapidjson::Value& value) { return readFields<HitCommand>(value, kName); }

// The element UID starts at 0 here, not at -1 as in the property and body updates, so a forgotten
// UID cannot be told by a negative value.
ElementRemoveCommand* ElementRemoveCommand::create() {
    return tern::autoreleasedOrNull(new ElementRemoveCommand(), true);
}

std::string ElementRemoveCommand::toString() const { return writeFields(*this, kName); }

ElementRemoveCommand* ElementRemoveCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<ElementRemoveCommand>(value, kName);
}

// Writes the members that entering and leaving a vehicle have in common. The name is a parameter
// because one body serves both kinds: the text says which of them it is only through this
// argument.
std::string VehicleCommand::write(const char* name) const { return writeFields(*this, name); }

EnterVehicleCommand* EnterVehicleCommand::create() { return tern::autoreleasedOrNull(new EnterVehicleCommand(), true); }

// Reading names the derived class, so the result is a full EnterVehicleCommand and not just the
// shared base.
EnterVehicleCommand* EnterVehicleCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<EnterVehicleCommand>(value, kName);
}

ExitVehicleCommand* ExitVehicleCommand::create() { return tern::autoreleasedOrNull(new ExitVehicleCommand(), true); }

// Differs from the enter command only in the class built and the name expected.
ExitVehicleCommand* ExitVehicleCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<ExitVehicleCommand>(value, kName);
}

FireStartCommand* FireStartCommand::create() { return tern::autoreleasedOrNull(new FireStartCommand(), true); }

std::string FireStartCommand::toString() const { return writeFields(*this, kName); }

FireStartCommand* FireStartCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<FireStartCommand>(value, kName);
}

UpdateWeaponCommand* UpdateWeaponCommand::create() { return tern::autoreleasedOrNull(new UpdateWeaponCommand(), true); }

std::string UpdateWeaponCommand::toString() const { return writeFields(*this, kName); }

UpdateWeaponCommand* UpdateWeaponCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<UpdateWeaponCommand>(value, kName);
}

UpdateWeaponDirectionCommand* UpdateWeaponDirectionCommand::create() {
    return tern::autoreleasedOrNull(new UpdateWeaponDirectionCommand(), true);
}

std::string UpdateWeaponDirectionCommand::toString() const { return writeFields(*this, kName); }

UpdateWeaponDirectionCommand* UpdateWeaponDirectionCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<UpdateWeaponDirectionCommand>(value, kName);
}

NpcUpdateCommand* NpcUpdateCommand::create() { return tern::autoreleasedOrNull(new NpcUpdateCommand(), true); }

std::string NpcUpdateCommand::toString() const { return writeFields(*this, kName); }

NpcUpdateCommand* NpcUpdateCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<NpcUpdateCommand>(value, kName);
}

BoostSpeedCommand* BoostSpeedCommand::create() { return tern::autoreleasedOrNull(new BoostSpeedCommand(), true); }

std::string BoostSpeedCommand::toString() const { return writeFields(*this, kName); }

BoostSpeedCommand* BoostSpeedCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<BoostSpeedCommand>(value, kName);
}

// Both element UIDs start at -1, meaning that no element has been set yet.
FallCommand* FallCommand::create() { return tern::autoreleasedOrNull(new FallCommand(), true); }

std::string FallCommand::toString() const { return writeFields(*this, kName); }

FallCommand* FallCommand::fromDocument(const rapidjson::Value& value) { return readFields<FallCommand>(value, kName); }

PongCommand* PongCommand::create() { return tern::autoreleasedOrNull(new PongCommand(), true); }

std::string PongCommand::toString() const { return writeFields(*this, kName); }

// The registry lists this kind as taken at once, so the client's session gets the message directly
// and no ApplyCommand is made for it.
PongCommand* PongCommand::fromDocument(const rapidjson::Value& value) { return readFields<PongCommand>(value, kName); }

MatchCommand* MatchCommand::create() { return tern::autoreleasedOrNull(new MatchCommand(), true); }

std::string MatchCommand::toString() const {
    // The record must be set before this call. A command fresh from create() that has not been
    // given one stops here, before any text is made.
    TN_ASSERT(getData(), "a match command is written with its record");
    return writeFields(*this, kName);
}

MatchCommand* MatchCommand::fromDocument(const rapidjson::Value& value) {
    return readFields<MatchCommand>(value, kName);
}

MapCommand* MapCommand::create() { return tern::autoreleasedOrNull(new MapCommand(), true); }

std::string MapCommand::toString() const {
    // Same precondition as the match command: set the record first, then write.
    TN_ASSERT(getData(), "a map command is written with its record");
    return writeFields(*this, kName);
}

MapCommand* MapCommand::fromDocument(const rapidjson::Value& value) { return readFields<MapCommand>(value, kName); }
