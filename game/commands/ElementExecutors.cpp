/*
 * Makes elements appear, vanish and move in this peer's world as the host's commands say. The
 * world's lookup by UID ties the executors together: an element is added only under a UID not yet
 * in use, and the others act on the element they find. Removal has a second route for a driver,
 * who is no world element while inside a vehicle. Body updates carry optional fields for one
 * element, while position corrections carry a list of records.
 */
#include "game/commands/ElementExecutors.h"

#include <box2d/box2d.h>

#include <string>

#include "game/base/Angles.h"
#include "game/base/RefusalLog.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvNpc.h"
#include "game/models/LevelModel.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommands.h"
#include "game/sound/SoundModel.h"

void ApplyNewElementCMD::run(void* command) {
    auto* message = commandAs<NewElementCommand>(command);
    if (!message) return;
    ElementData* record = message->getData();
    if (!record) {
        gameRefusalLog("ApplyNewElementCMD: command without a record; dropped");
        return;
    }
    // A command that arrives twice leaves the first element as it is and plays no second sound.
    if (getWorld()->getElementLayerByUID(record->getElementUID())) return;
    qvDefaultElement* element = getWorld()->addExistingElement(record);
    if (!element) return;  // the world logged why
    // Only the host starts an NPC's behavior, so that a single peer decides what the NPC does.
    if (element->isNpc(-1) && currentMatch().isHost()) {
        if (auto* npc = dynamic_cast<qvNpc*>(element)) npc->startNpcBehaviorWithExtras();
    }
    if (element->isBullet()) {
        gameDetailLog("ApplyNewElementCMD add bullet");
        if (auto* bullet = dynamic_cast<BulletElementLayer*>(element)) {
            if (bullet->getGFX() == BulletElementLayer::GFX_TANK) {
                SoundModel::sharedInstance()->playSound(SOUND_TANK_SHOT);
            } else if (bullet->getGFX() == BulletElementLayer::GFX_GUN) {
                // Bullets with any other GFX value appear without a sound.
                SoundModel::sharedInstance()->playSound(SOUND_SHOT_GUN);
            }
        }
    }
    if (element->isExplosion()) SoundModel::sharedInstance()->playSound(SOUND_EXPLOSION);
}

void ApplyElementRemoveCMD::run(void* command) {
    auto* message = commandAs<ElementRemoveCommand>(command);
    if (!message) return;
    const int uid = message->elementUID;
    gameDetailLog("ApplyElementRemoveCMD::run uid %i", uid);
    DefaultElementLayer* element = getWorld()->getElementLayerByUID(uid);
    if (!element) {
        gameDetailLog("ApplyElementRemoveCMD no element found to remove");
        // A driver left the world when he entered: removing him removes what he drives.
        if (VehicleElementLayer* vehicle = getVehicleIfCharUIDEquals(uid)) getWorld()->removeElementLayer(vehicle);
        return;
    }
    // The world lets go of the element at its next update at the earliest; held for the steps below.
    element->retain();
    gameDetailLog("ApplyElementRemoveCMD remove element. type: %i", int(element->getType()));
    getWorld()->removeElementLayer(element);
    if (element->isChar(-1) && LevelModel::hasInstanceByElementUID(element->getElementUID())) {
        // A copy of the name, since removing the model may destroy the string it came from.
        const std::string gamepad = LevelModel::getInstanceByElementUID(element->getElementUID())->getGamepadName();
        LevelModel::removeModelByGamepad(gamepad);
    }
    element->release();
}

VehicleElementLayer* ApplyElementRemoveCMD::getVehicleIfCharUIDEquals(int uid) {
    tern::Vector<DefaultElementLayer*> vehicles = getWorld()->getElementLayerListByType(
        ELEMENT_BOSS_NPC, ELEMENT_NPC_TANK, ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType);
    for (DefaultElementLayer* element : vehicles) {
        auto* vehicle = dynamic_cast<VehicleElementLayer*>(element);
        // The test for an empty vehicle must stay ahead of getChar, whose result is dereferenced
        // at once.
        if (vehicle && !vehicle->isEmpty() && vehicle->getChar()->getElementUID() == uid) return vehicle;
    }
    return nullptr;
}

void ApplyElementBodyUpdateCMD::run(void* command) {
    auto* message = commandAs<ElementBodyUpdateCommand>(command);
    if (!message) return;
    const int uid = message->elementUID;
    DefaultElementLayer* element = getWorld()->getElementLayerByUID(uid);
    if (!element) {
        gameDetailLog("ApplyElementBodyUpdateCMD(%i)::run not element", uid);
        return;
    }
    // Without a TTL the whole update is skipped, position included.
    if (!element->hasTTL()) return;
    gameDetailLog("ApplyElementBodyUpdateCMD(%i)::run", uid);
    const tern::Vec2& unset = ElementBodyUpdateCommand::UNDEFINED_VALUE();
    // Each field is tested on its own, and one left at its unset value changes nothing. A command
    // with just a velocity leaves position and angle alone.
    if (message->position != unset) element->setPosition(message->position);
    if (message->angleDeg != ElementBodyUpdateCommand::kUndefinedAngle) {
        // The command speaks in degrees and the element in radians: 90 becomes about 1.571.
        element->setAngle(float(double(message->angleDeg) * angles::kRadPerDeg));
    }
    b2Body* body = element->getBody();
    // Position and angle are already set by now; velocity and impulse need a physics body.
    if (!body) return;
    // The velocity is replaced before the impulse adds to it; the other way round the impulse
    // would be lost. On a dynamic body of mass 2, velocity (2, 0) and impulse (4, 0) end at (4,
    // 0).
    if (message->velocity != unset) body->SetLinearVelocity(b2Vec2(message->velocity.x, message->velocity.y));
    if (message->linearImpulse != unset) {
        // Applied at the world origin, as every peer does: a body that can turn also turns.
        body->ApplyLinearImpulse(b2Vec2(message->linearImpulse.x, message->linearImpulse.y), b2Vec2(0.0f, 0.0f), true);
    }
}

void ApplyElementPositionCorrectionCMD::run(void* command) {
    auto* message = commandAs<ElementPositionCorrectionCommand>(command);
    if (!message) return;
    for (ElementData* record : message->dataList) {
        DefaultElementLayer* element = getWorld()->getElementLayerByUID(record->getElementUID());
        // An unknown UID skips just its own record, and the rest of the list is still applied.
        if (!element) continue;
        const tern::Vec2 position = record->getPos();
        // A difference up to and including kTolerance is left alone, which spares the element a
        // visible jump for a small drift.
        if (position.distance(element->getPosition()) > kTolerance) element->setPosition(position);
    }
}
