/*
 * Carries out the host's movement commands on elements of the current world: moves, NPC updates,
 * boosts, falls and dodges, and getting into and out of vehicles. Each run casts the raw command
 * to its message type, finds the element by UID and returns without effect when either is missing.
 * Speeds and positions are then checked before they reach the element, because the setters here
 * change it at once. When the element belongs to a local player, that player's level model and
 * joystick are updated in the same run, so that input, pending requests and the host's state
 * agree.
 */
#include "game/commands/MovementExecutors.h"

#include <cmath>

#include "game/base/GameSettings.h"
#include "game/base/RefusalLog.h"
#include "game/base/TimeUtil.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/PlayerUIData.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvNpc.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/net/HostCommands.h"
#include "game/sound/SoundModel.h"

namespace {

SoundModel* sound() { return SoundModel::sharedInstance(); }

// Passes null through, so callers can chain it onto a model lookup that found no local player.
QVJoystickEventDispatcher* joystickOf(LevelModel* model) { return model ? model->getJoystick() : nullptr; }

// Does nothing for a character no local model answers to. The block is an end time on the server
// clock, not a duration: with the server at 50000 and ms at 800, the joystick is blocked until
// 50800.
void blockLocalPlayer(CharElementLayer* character, int64_t ms) {
    if (QVJoystickEventDispatcher* joystick =
            joystickOf(DefaultApplyCommand::localModel(character, character->getElementUID()))) {
        joystick->blockUntil(TimeUtil::msNowServer() + ms);
    }
}

}  // namespace

// Applies angle and speed on every accepted move, but position only when the element starts, stops
// or has drifted too far. It then settles the move request this command may answer and, for
// vehicles, the rolling sound.
void ApplyMoveCMD::run(void* command) {
    auto* message = commandAs<MoveCommand>(command);
    if (!message) return;
    MoveCommandData* move = message->getData();
    if (!move) {
        gameRefusalLog("ApplyMoveCMD: command without a move; dropped");
        return;
    }
    auto* element = elementAs<MoveableElementLayer>(move->elementUID);
    if (!element) return;
    const bool isVehicle = element->isVehicle(-1);
    // A vehicle without a driver takes no moves, so a late command cannot set it rolling after its
    // driver got out.
    if (isVehicle && static_cast<VehicleElementLayer*>(element)->isEmpty()) return;
    float speed = move->speed;
    // Written as a negation so that NaN is refused along with negative speeds; speed < 0 would let
    // NaN through.
    if (!(speed >= 0.0f)) {
        gameRefusalLog("ApplyMoveCMD: speed %f for uid %i; dropped", double(speed), move->elementUID);
        return;
    }
    if (element->isChar(-1)) {
        auto* character = static_cast<CharElementLayer*>(element);
        // A falling or exploding character may be turned and stopped but not set in motion; the
        // rest of the command still applies.
        if ((character->isFalling() || character->isExploding()) && speed > 0.0f) speed = 0.0f;
    }
    // Read before setAngleAndSpeed overwrites it, since starting and stopping compare the old
    // speed with the new one.
    const float current = element->getCurrentSpeed();
    const bool stopping = current > 0.0f && speed == 0.0f;
    const bool starting = current == 0.0f && speed > 0.0f;
    const bool far = move->pos.distance(element->getPosition()) > kJumpDistance;
    // A zero position counts as not given. An element at speed 120 that gets speed 150 and a
    // position within kJumpDistance keeps its own place, which avoids a visible jump; with speed 0
    // it is put exactly where the host stopped it.
    if (move->pos != tern::Vec2::ZERO && (stopping || starting || far)) element->setPosition(move->pos);
    element->setAngleAndSpeed(move->angle, speed);
    // The answer to a request (the driver's, for a vehicle), or a move of the host's own. The answer
    // to an older request of the player settles nothing: the newest may have been lost, and is sent
    // again only while it is awaited.
    MoveableElementLayer* driver = isVehicle ? static_cast<VehicleElementLayer*>(element)->getChar() : nullptr;
    int stillAwaited = 0;
    // For a vehicle both it and its driver are looked at, since either may hold the player data
    // with the pending request; null entries are skipped.
    for (MoveableElementLayer* moved : {element, driver}) {
        PlayerUIData* data = moved ? moved->getPlayerData() : nullptr;
        if (!data) continue;
        // With request 7 awaited, an answer to request 6 leaves the wait standing and stillAwaited
        // becomes 7. An answer to 7, or a command numbered 0, ends the wait.
        if (move->requestNumber != 0 && data->_awaitingMove && move->requestNumber != data->_moveRequestNumber) {
            stillAwaited = data->_moveRequestNumber;
        } else {
            data->_awaitingMove = false;
        }
    }
    if (stillAwaited != 0) {
        gameCommandLog("ApplyMoveCMD: uid %i moved by the answer to request %i; request %i still awaited",
                       move->elementUID, move->requestNumber, stillAwaited);
    } else if (QVJoystickEventDispatcher* joystick = joystickOf(localModel(element, element->getElementUID()))) {
        joystick->moveCommandReceived();
    }
    // The speed tested below is the one applied above, after any correction.
    if (!isVehicle) return;
    if (speed > 0.0f) {
        sound()->playSound(SOUND_TANK_ROLLING);
        gameDetailLog("ApplyMoveCMD::playSound");
    } else {
        gameCommandLog("ApplyMoveCMD::stopSound");
        sound()->stopSound(SOUND_TANK_ROLLING);
    }
}

// Each field has a value meaning "not given": -1 for speed, boost and fireState, zero for
// position, turn point, angle and target UID. Only given fields act.
void ApplyNpcUpdateCMD::run(void* command) {
    auto* message = commandAs<NpcUpdateCommand>(command);
    if (!message) return;
    DefaultElementLayer* element = getWorld()->getElementLayerByUID(message->npcElementUID);
    auto* npc = dynamic_cast<qvNpc*>(element);
    if (!npc) return;
    float speed = message->speed;
    // Tests for -1 first, so that "unchanged" is not logged as a refusal. NaN and other negatives
    // become -1, and the rest of the command still runs.
    if (speed != -1.0f && !(speed >= 0.0f)) {
        gameRefusalLog("ApplyNpcUpdateCMD: speed %f for uid %i read as unchanged", double(speed),
                       message->npcElementUID);
        speed = -1.0f;
    }
    const bool speedGiven = speed != -1.0f;
    tern::Vec2 position = message->position;
    // The position is taken only with a positive speed; a command that stops the NPC or leaves its
    // speed alone does not relocate it.
    if (speed > 0.0f && position != tern::Vec2::ZERO) npc->setNpcPos(position);

    tern::Vec2 turnPoint = message->rotateSlowlyTo;
    const bool turnPointGiven = turnPoint != tern::Vec2::ZERO;
    const float turnAngle = message->rotateSlowlyToAngle;
    // Aiming at an element wins over a turn point, and a turn point with a speed wins over an
    // angle with one.
    if (message->rotateAndAimAtElementUID != 0) {
        npc->npcRotateAndAimAt(getWorld()->getElementLayerByUID(message->rotateAndAimAtElementUID));
        if (speedGiven) npc->setNpcSpeed(speed);
    } else if (turnPointGiven && speedGiven) {
        npc->npcRotateSlowlyTo(turnPoint, speed);
    } else if (turnAngle != 0.0f && speedGiven) {
        npc->npcRotateSlowlyTo(turnAngle, speed);
    } else {
        // Without a speed, both turns may be issued, the point first and then the angle, each with
        // -1 as its speed. The setNpcSpeed below is reached only when no turn was given.
        if (turnPointGiven) npc->npcRotateSlowlyTo(turnPoint, -1.0f);
        if (turnAngle != 0.0f) npc->npcRotateSlowlyTo(turnAngle, -1.0f);
        if (speedGiven) npc->setNpcSpeed(speed);
    }

    if (message->boost != -1) {
        if (auto* character = dynamic_cast<CharElementLayer*>(element)) {
            // Read before the multiplier changes and set again afterwards, so the new multiplier
            // is applied to the same base speed.
            const float current = character->getCurrentSpeed();
            if (message->boost == 1) {
                character->setSpeedMultFast();
            } else {
                character->setSpeedMultNormal();
            }
            npc->setNpcSpeed(current);
        } else {
            gameRefusalLog("cant apply a boost command to a non char npc");
        }
    }
    if (message->fireState != -1) {
        // 1 starts firing; any other value except -1 ends it.
        if (message->fireState == 1) {
            npc->npcFireStart();
        } else {
            npc->npcFireEnd();
        }
    }
}

void ApplyBoostSpeedCMD::run(void* command) {
    auto* message = commandAs<BoostSpeedCommand>(command);
    if (!message) return;
    auto* character = elementAs<CharElementLayer>(message->elementUID);
    if (!character) return;
    // Taken before the multiplier is switched, then set again at the end so that the switch takes
    // effect on the current speed.
    const float speed = character->getCurrentSpeed();
    if (message->start) {
        character->setSpeedMultFast();
        sound()->playSound(SOUND_PLAYER_RUNNING);
    } else {
        character->setSpeedMultNormal();
    }
    character->setSpeed(speed, true);
}

// The fall and the dodge are independent: one command may carry both, for two characters, and a
// UID of 0 or less skips its half.
void ApplyFallCMD::run(void* command) {
    auto* message = commandAs<FallCommand>(command);
    if (!message) return;
    if (message->elementUIDFall > 0) {
        if (auto* character = elementAs<CharElementLayer>(message->elementUIDFall)) {
            // Stopped and placed before the fall begins, so the character goes down at the host's
            // position.
            character->setSpeed(0.0f, true);
            character->setPosition(message->fallPos);
            character->fall();
            switch (character->getCharAnimationStyle()) {
            case STYLE_ALAKBA:
                sound()->playSound(SOUND_TERRORIST_REACTION);
                break;
            case STYLE_REICH:
                sound()->playSound(SOUND_NAZI1_REACTION);
                break;
            case STYLE_RAVTOK:
                sound()->playSound(SOUND_RUSSIAN1_REACTION);
                break;
            default:
                break;
            }
            sound()->playSound(SOUND_IMPACT_FOUL);
            blockLocalPlayer(character, GameSettings::msFallTime());
        }
    }
    if (message->elementUIDDodge > 0) {
        if (auto* character = elementAs<CharElementLayer>(message->elementUIDDodge)) {
            character->dodge();
            blockLocalPlayer(character, GameSettings::msDodgeTime());
        }
    }
}

// Hands the character from the world to the vehicle. An occupied vehicle refuses it, so a repeated
// command changes nothing.
void ApplyEnterVehicleCMD::run(void* command) {
    auto* message = commandAs<EnterVehicleCommand>(command);
    if (!message) return;
    auto* vehicle = elementAs<VehicleElementLayer>(message->vehicleUID);
    if (!vehicle || !vehicle->isEmpty()) return;
    auto* character = elementAs<CharElementLayer>(message->charUID);
    if (!character) return;
    // The world lets go of the character; the vehicle takes it over.
    character->retain();
    // Comes before the removal from the world: when the vehicle refuses, the character is still in
    // the world and only the extra reference is given back.
    if (!vehicle->enterVehicle(character)) {
        character->release();
        return;
    }
    getWorld()->removeElementLayer(character);
    // Looked up by the character's UID, which must happen before enterTank, as the model answers
    // to the vehicle's UID from then on.
    if (LevelModel* model = localModel(character, character->getElementUID())) {
        DefaultWeapon* weapon = vehicle->getWeapon();
        const int ammo = weapon ? weapon->getAmmo() : 0;
        if (QVJoystickEventDispatcher* joystick = model->getJoystick()) joystick->reset();
        model->enterTank(vehicle, vehicle->getElementUID(), vehicle->getCurrentWeaponType(), ammo);
    }
    character->setSpeed(0.0f, true);
    vehicle->setAngle(message->lastAngle);
    // lastSpeed only decides between rolling and standing; the vehicle starts at 1.0 whatever its
    // size.
    if (message->lastSpeed > kStandingSpeed) {
        vehicle->setSpeed(1.0f, true);
        sound()->playSound(SOUND_TANK_ROLLING);
        gameDetailLog("ApplyEnterVehicleCMD::playSound");
    } else {
        vehicle->setSpeed(0.0f, true);
        sound()->stopSound(SOUND_TANK_ROLLING);
        gameCommandLog("ApplyEnterVehicleCMD::stopSound");
    }
    character->release();
}

// Stops the vehicle and its fire while the driver is still inside, then takes the driver out and
// gives the model back to the character.
void ApplyExitVehicleCMD::run(void* command) {
    auto* message = commandAs<ExitVehicleCommand>(command);
    if (!message) return;
    gameCommandLog("ApplyExitVehicleCMD::run");
    auto* vehicle = elementAs<VehicleElementLayer>(message->vehicleUID);
    if (!vehicle) {
        gameRefusalLog("ApplyExitVehicleCMD::run vehicle unknown");
        return;
    }
    if (vehicle->isEmpty()) {
        gameRefusalLog("ApplyExitVehicleCMD::run vehicle emty");
        return;
    }
    if (!vehicle->isOnStage()) {
        gameRefusalLog("ApplyExitVehicleCMD::run vehicle not on stage");
        return;
    }
    // While driving, the player's model answers to the vehicle's UID.
    LevelModel* model = localModel(vehicle, message->vehicleUID);
    // Holds the vehicle until the end of the run, whatever leaveVehicle does to other references.
    vehicle->retain();
    vehicle->fireEnd();
    vehicle->setSpeed(0.0f, true);
    sound()->stopSound(SOUND_TANK_ROLLING);
    gameCommandLog("ApplyExitVehicleCMD::stopSound");
    MoveableElementLayer* driver = vehicle->leaveVehicle();
    if (driver) {
        if (model) {
            DefaultWeapon* weapon = driver->getWeapon();
            if (QVJoystickEventDispatcher* joystick = model->getJoystick()) joystick->reset();
            model->exitTank(driver->getCurrentWeaponType(), weapon ? weapon->getAmmo() : 0);
        }
        driver->setAngle(message->lastAngle);
        if (auto* character = dynamic_cast<CharElementLayer*>(driver)) character->setSpeedMultNormal();
        // Unlike on entering, a speed above kStandingSpeed is carried over as it is; at or below
        // it the driver stands still.
        driver->setSpeed(message->lastSpeed > ApplyEnterVehicleCMD::kStandingSpeed ? message->lastSpeed : 0.0f, true);
    }
    vehicle->release();
}
