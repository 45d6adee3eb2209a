/*
 * Maps the name of a queued host message to the event it posts and to the function that reads it.
 * Both public functions look the name up in one constant table, so a name has an event exactly
 * when it has a reader. The reader has the command class parse the document, then wraps the
 * command with its own apply time.
 */
#include "game/net/HostCommandReader.h"

#include "game/base/EventNames.h"
#include "game/net/ApplyCommand.h"
#include "game/net/HostCommands.h"
#include "rapidjson/document.h"

namespace {

// Each instance has the same signature whatever the command, which lets the table hold them as
// plain function pointers. The command must be tested before its applyTime is read, as
// fromDocument() gives null for a message it refuses.
template <class Command>
ApplyCommand* read(const rapidjson::Value& doc) {
    Command* command = Command::fromDocument(doc);
    return command ? ApplyCommand::create(command->applyTime, command) : nullptr;
}

struct Kind {
    const char* name;
    const char* eventName;
    ApplyCommand* (*read)(const rapidjson::Value&);
};

// The three parts of a row must belong to the same kind: all readers have one type, so a row with
// another command's reader would still compile. The order of rows does not matter while the names
// differ.
const Kind kQueued[] = {
    {PlaySoundCommand::kName, EventNames::APPLY_PLAY_SOUND, &read<PlaySoundCommand>},
    {AddSpriteCommand::kName, EventNames::APPLY_ADD_SPRITE, &read<AddSpriteCommand>},
    {ElementPositionCorrectionCommand::kName, EventNames::APPLY_ELEMENT_POSITION_CORRECTION,
     &read<ElementPositionCorrectionCommand>},
    {ElementPropertyUpdateCommand::kName, EventNames::APPLY_ELEMENT_PROPERTY_UPDATE,
     &read<ElementPropertyUpdateCommand>},
    {ElementBodyUpdateCommand::kName, EventNames::APPLY_ELEMENT_BODY_UPDATE, &read<ElementBodyUpdateCommand>},
    {ItemApplyCommand::kName, EventNames::APPLY_ITEM_APPLY, &read<ItemApplyCommand>},
    {GameModeCommand::kName, EventNames::APPLY_GAME_MODE_UPDATE, &read<GameModeCommand>},
    {PlayerPropertyUpdateCommand::kName, EventNames::APPLY_PLAYER_PROPERTY_UPDATE, &read<PlayerPropertyUpdateCommand>},
    {TeleportCommand::kName, EventNames::APPLY_TELEPORT, &read<TeleportCommand>},
    {PickupCommand::kName, EventNames::APPLY_PICKUP_OR_DOWN, &read<PickupCommand>},
    {NewElementCommand::kName, EventNames::APPLY_ADD_NEW_ELEMENT, &read<NewElementCommand>},
    {MoveCommand::kName, EventNames::APPLY_ELEMENT_CHANGE_BY_HOST, &read<MoveCommand>},
    {HitCommand::kName, EventNames::APPLY_HIT, &read<HitCommand>},
    {ElementRemoveCommand::kName, EventNames::APPLY_REMOVE, &read<ElementRemoveCommand>},
    {EnterVehicleCommand::kName, EventNames::APPLY_ENTER_VEHICLE, &read<EnterVehicleCommand>},
    {ExitVehicleCommand::kName, EventNames::APPLY_EXIT_VEHICLE, &read<ExitVehicleCommand>},
    {FireStartCommand::kName, EventNames::APPLY_FIRE_START, &read<FireStartCommand>},
    {UpdateWeaponCommand::kName, EventNames::APPLY_UPDATE_WEAPON, &read<UpdateWeaponCommand>},
    {UpdateWeaponDirectionCommand::kName, EventNames::APPLY_UPDATE_WEAPON_DIRECTION,
     &read<UpdateWeaponDirectionCommand>},
    {NpcUpdateCommand::kName, EventNames::APPLY_NPC_UPDATE, &read<NpcUpdateCommand>},
    {BoostSpeedCommand::kName, EventNames::APPLY_BOOST_SPEED, &read<BoostSpeedCommand>},
    {FallCommand::kName, EventNames::APPLY_FALL, &read<FallCommand>},
};

// Compares whole names, case included. The row it returns lives as long as the program, so the
// pointer may be kept.
const Kind* findKind(std::string_view messageName) {
    for (const Kind& kind : kQueued) {
        if (messageName == kind.name) return &kind;
    }
    return nullptr;
}

}  // namespace

namespace hostcommands {

const char* queuedEventName(std::string_view messageName) {
    const Kind* kind = findKind(messageName);
    return kind ? kind->eventName : nullptr;
}

// Null covers both an unknown name and a refused message; queuedEventName() tells the two apart.
ApplyCommand* readQueued(const rapidjson::Value& doc, std::string_view messageName) {
    const Kind* kind = findKind(messageName);
    return kind ? kind->read(doc) : nullptr;
}

}  // namespace hostcommands
