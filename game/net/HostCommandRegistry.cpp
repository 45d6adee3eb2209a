/*
 * Builds the table of host message kinds and reads queued messages through it. Two helpers make
 * the rows: queued() fills in the event, apply time and executor, and atOnce() fills in the
 * session method instead, so each row has one of the two routes and null for the other. A caller
 * finds a row by name, then passes a queued one to readQueued(), which parses the message, wraps
 * it and records its size.
 */
#include "game/net/HostCommandRegistry.h"

#include "game/base/EventNames.h"
#include "game/base/PeerCosts.h"
#include "game/net/ApplyCommand.h"
#include "game/net/ClientSession.h"
#include "game/net/HostCommands.h"
#include "game/net/WireJson.h"
#include "rapidjson/document.h"

namespace {

// The cast is unchecked, so the pointer must be to a command of this row's own kind, such as the
// one its read function has just returned.
template <class Command>
int64_t applyTime(const tern::Ref* command) {
    return static_cast<const Command*>(command)->applyTime;
}

// The template argument supplies the name, reader, writer and apply time together, so these cannot
// come from different commands. The event and the executor are passed by hand and must be matched
// to it.
template <class Command>
constexpr HostCommandKind queued(EventName<ApplyCommand*> eventName, const char* executor,
                                 HostSent sent = HostSent::BySenders) {
    return {Command::kName,
            &wire::readAs<Command>,
            &wire::writeAs<Command>,
            eventName,
            &applyTime<Command>,
            executor,
            nullptr,
            sent};
}

// Leaves the event, the apply time function and the executor null. Code that holds a row must
// therefore check eventName before it calls applyTime.
template <class Command>
constexpr HostCommandKind atOnce(void (ClientSession::*take)(const rapidjson::Value&)) {
    return {Command::kName, &wire::readAs<Command>, &wire::writeAs<Command>, nullptr, nullptr, nullptr,
            take,           HostSent::BySenders};
}

}  // namespace

std::span<const HostCommandKind> HostCommandRegistry::kinds() {
    // Executor names are spelled out because they do not all follow from the command:
    // UpdateWeaponCommand goes with "ApplyWeaponUpdate", without the usual ending. The array is
    // set up once, so spans and row pointers stay valid afterwards.
    static const HostCommandKind kKinds[] = {
        queued<PlaySoundCommand>(EventNames::APPLY_PLAY_SOUND, "ApplyPlaySoundCMD"),
        queued<AddSpriteCommand>(EventNames::APPLY_ADD_SPRITE, "ApplyAddSpriteCMD"),
        queued<ElementPositionCorrectionCommand>(EventNames::APPLY_ELEMENT_POSITION_CORRECTION,
                                                 "ApplyElementPositionCorrectionCMD"),
        queued<ElementPropertyUpdateCommand>(EventNames::APPLY_ELEMENT_PROPERTY_UPDATE,
                                             "ApplyElementPropertyUpdateCMD"),
        queued<ElementBodyUpdateCommand>(EventNames::APPLY_ELEMENT_BODY_UPDATE, "ApplyElementBodyUpdateCMD"),
        queued<ItemApplyCommand>(EventNames::APPLY_ITEM_APPLY, "ApplyItemApplyCMD", HostSent::Never),
        queued<GameModeCommand>(EventNames::APPLY_GAME_MODE_UPDATE, "ApplyGameModeUpdateCMD"),
        queued<PlayerPropertyUpdateCommand>(EventNames::APPLY_PLAYER_PROPERTY_UPDATE, "ApplyPlayerPropertyUpdateCMD"),
        queued<TeleportCommand>(EventNames::APPLY_TELEPORT, "ApplyTeleportCMD", HostSent::Never),
        queued<PickupCommand>(EventNames::APPLY_PICKUP_OR_DOWN, "ApplyPickupOrDownCMD"),
        queued<NewElementCommand>(EventNames::APPLY_ADD_NEW_ELEMENT, "ApplyNewElementCMD"),
        queued<MoveCommand>(EventNames::APPLY_ELEMENT_CHANGE_BY_HOST, "ApplyMoveCMD"),
        queued<HitCommand>(EventNames::APPLY_HIT, "ApplyHitCMD"),
        queued<ElementRemoveCommand>(EventNames::APPLY_REMOVE, "ApplyElementRemoveCMD"),
        queued<EnterVehicleCommand>(EventNames::APPLY_ENTER_VEHICLE, "ApplyEnterVehicleCMD"),
        queued<ExitVehicleCommand>(EventNames::APPLY_EXIT_VEHICLE, "ApplyExitVehicleCMD"),
        queued<FireStartCommand>(EventNames::APPLY_FIRE_START, "ApplyFireStartCMD"),
        queued<UpdateWeaponCommand>(EventNames::APPLY_UPDATE_WEAPON, "ApplyWeaponUpdate"),
        queued<UpdateWeaponDirectionCommand>(EventNames::APPLY_UPDATE_WEAPON_DIRECTION,
                                             "ApplyWeaponDirectionUpdateCMD"),
        queued<NpcUpdateCommand>(EventNames::APPLY_NPC_UPDATE, "ApplyNpcUpdateCMD"),
        queued<BoostSpeedCommand>(EventNames::APPLY_BOOST_SPEED, "ApplyBoostSpeedCMD"),
        queued<FallCommand>(EventNames::APPLY_FALL, "ApplyFallCMD"),
        // Answers to one client, and the record, which replaces the client's at once.
        atOnce<PongCommand>(&ClientSession::takePongCommand),
        atOnce<MatchCommand>(&ClientSession::takeMatchCommand),
        atOnce<MapCommand>(&ClientSession::takeMapCommand),
    };
    return kKinds;
}

// Matches the full name, case included, for queued and at-once kinds alike.
const HostCommandKind* HostCommandRegistry::find(std::string_view name) {
    for (const HostCommandKind& kind : kinds()) {
        if (name == kind.name) return &kind;
    }
    return nullptr;
}

ApplyCommand* HostCommandRegistry::readQueued(const HostCommandKind& kind, const rapidjson::Value& doc) {
    // This test must come first, since an at-once row has no applyTime function to call below.
    if (!kind.eventName) return nullptr;
    tern::Ref* command = kind.read(doc);
    if (!command) return nullptr;
    ApplyCommand* apply = ApplyCommand::create(kind.applyTime(command), command);
    // The size is taken from the parsed message, not from the command. With 10 values and 200
    // bytes of text, heldBytes is 10 * kHeldBytesPerHostValue + 200.
    const wire::Extent extent = wire::extentOf(doc);
    apply->values = extent.values;
    apply->heldBytes = extent.values * peercost::kHeldBytesPerHostValue + extent.textBytes;
    return apply;
}
