/*
 * Applies the host's combat decisions to the elements of this peer's world. Each executor reads
 * the command as its class, finds the element by UID and leaves quietly or with a log line if
 * either is missing; after that come the change itself and its sounds and sprites. Weapon and
 * pickup changes also reach the level model when a local player steers the element. Several steps
 * depend on their order, because they need the old state before it is overwritten or an element
 * that would otherwise be let go.
 */
#include "game/commands/CombatExecutors.h"

#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/base/RefusalLog.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/ElementTypes.h"
#include "game/elements/PickupElements.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/WeaponKinds.h"
#include "game/models/LevelModel.h"
#include "game/net/HostCommands.h"
#include "game/sound/SoundModel.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/scene/Animation.h"
#include "tern/scene/Sprite.h"

namespace {

SoundModel* sound() { return SoundModel::sharedInstance(); }

}  // namespace

void ApplyHitCMD::run(void* command) {
    auto* message = commandAs<HitCommand>(command);
    if (!message) return;
    auto* element = elementAs<MoveableElementLayer>(message->elementUID);
    if (!element) return;
    if (element->isChar(-1)) {
        gameDetailLog("ApplyHitCMD::run element2Hit->isChar()");
        auto* character = dynamic_cast<CharElementLayer*>(element);
        if (!character) return;
        character->setSpeed(0.0f, true);
        character->setHp(0, 0);
        // A hit character is a ghost until it has respawned and blinked.
        character->setRemoveFlag(GameSettings::secHitTime() + GameSettings::secBlinkTime());
        // Measured from the operator's position to the place of the hit, both taken from the
        // command, so the reaction does not depend on where this peer has the two elements now.
        const float angle = DefaultElementLayer::getAngleDegFrom(message->operatorPos, message->elementWasHitPos);
        character->hitCharacter(HitType(message->hitType), angle);
        playDieSoundByCharStyle(character->getCharAnimationStyle());
        // Played on top of the death cry. Hit types other than HIT_RUN_OVER share the bullet
        // sound.
        sound()->playSound(message->hitType == HIT_RUN_OVER ? SOUND_TANK_DRIVE_OVER : SOUND_IMPACT_BULLET);
        // A hit always kills a character, whatever hit points the host reports.
    }
    if (element->isVehicle(-1)) {
        // The damage that leaves "hpLeft": never negative, never more than the vehicle has.
        const int hp = element->getHp();
        // With 60 points, a report of 45 gives hit(15), a report of 80 is cut to 60 and gives
        // hit(0), and -5 counts as 0 and gives hit(60). A report can therefore not heal the
        // vehicle.
        const int hpLeft = message->hpLeft < 0 ? 0 : (message->hpLeft > hp ? hp : message->hpLeft);
        element->hit(hp - hpLeft);
        if (!element->hasHP()) {
            auto* vehicle = dynamic_cast<VehicleElementLayer*>(element);
            // An element that is not a VehicleElementLayer, or has no crushed sprite, adds nothing
            // to the world.
            if (tern::Sprite* wreck = vehicle ? vehicle->getCrushedSprite() : nullptr) getWorld()->addChild(wreck, 0);
        }
    }
}

void ApplyHitCMD::playDieSoundByCharStyle(CharAnimationStyle style) {
    switch (style) {
    case STYLE_REICH:
        sound()->playSound(SOUND_NAZI1_DIES);
        break;
    case STYLE_ALAKBA:
        sound()->playSound(SOUND_TERRORIST_DIES);
        break;
    case STYLE_REFEREE:
        sound()->playSound(SOUND_REFEREE_DIES);
        break;
    case STYLE_RAVTOK:
        sound()->playSound(SOUND_RUSSIAN1_DIES);
        break;
    default:
        break;
    }
}

void ApplyFireStartCMD::run(void* command) {
    auto* message = commandAs<FireStartCommand>(command);
    if (!message) return;
    FireStartData* fire = message->getData();
    // Missing data leaves the element null as well, so the one test below covers both and fire can
    // be read after it.
    auto* element = fire ? elementAs<MoveableElementLayer>(fire->elementUID) : nullptr;
    if (!element) {
        gameRefusalLog("ApplyFireStartCMD cant find element");
        return;
    }
    // Turned before firing, so that fireStart begins at the host's angle. A stop turns the weapon
    // too.
    element->changeWeaponRotation(fire->wpnAngle);
    if (!fire->start) {
        element->fireEnd();
        return;
    }
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(element);
    // An empty vehicle has turned its weapon by now but does not fire. A stop is never held back
    // by this, as it has already returned.
    if (vehicle && vehicle->isEmpty()) return;
    if (!element->fireStart(fire->pos)) gameRefusalLog("ApplyFireStartCMD cant start fire");
}

// Takes the raw number, so run can refuse it before using it as a WeaponType. The two named kinds
// pass without a creator; any other number needs one.
bool ApplyWeaponUpdate::isKnownWeaponType(int type) {
    return type == WEAPON_NONE || type == WEAPON_GRENADE_LAUNCHER || weaponCreatorFor(WeaponType(type)) != nullptr;
}

void ApplyWeaponUpdate::run(void* command) {
    auto* message = commandAs<UpdateWeaponCommand>(command);
    if (!message) return;
    UpdateWeaponData* update = message->getData();
    if (!update) {
        gameRefusalLog("ApplyWeaponUpdate: command without a weapon; dropped");
        return;
    }
    auto* element = elementAs<MoveableElementLayer>(update->elementUID);
    if (!element) return;
    // Both values are checked before anything changes, so a refused command leaves the old weapon
    // and its ammunition in place.
    if (!isKnownWeaponType(update->weaponType) || update->ammo < 0) {
        gameRefusalLog("ApplyWeaponUpdate: weapon %i with ammunition %i for uid %i; dropped", update->weaponType,
                       update->ammo, update->elementUID);
        return;
    }
    const WeaponType newType = WeaponType(update->weaponType);
    // The old kind and ammunition are read now because updateWeapon replaces them and throwAway
    // needs both.
    const WeaponType oldType = element->getCurrentWeaponType();
    const int oldAmmo = element->getAmmo();
    if (LevelModel* model = localModel(element, element->getElementUID())) model->updateWeapon(newType, update->ammo);
    element->updateWeapon(newType, update->ammo);
    // Only losing a weapon altogether throws it: changing one kind for another shows nothing, and
    // neither does a repeated WEAPON_NONE.
    if (newType == WEAPON_NONE && oldType != WEAPON_NONE) {
        sound()->playSound(SOUND_DROP_ITEM);
        throwAway(oldType, oldAmmo, element->getPosition());
    }
}

// Ammunition counts just for mines and dynamite: a mine layer lost with 3 left drops a mine, one
// lost with 0 drops nothing.
void ApplyWeaponUpdate::throwAway(WeaponType oldType, int oldAmmo, const tern::Vec2& position) {
    tern::Sprite* sprite = nullptr;
    const bool spin = oldType == WEAPON_SIMPLE_1;
    if (spin) {
        sprite = tern::Sprite::create("gun0_.png");
    } else if (oldType == WEAPON_MINE_LAYER && oldAmmo > 0) {
        // The mine lying on the ground: the second frame of the mine's animation.
        tern::Animation* mine = AnimationCacheLoader::getAnimationByCacheName("mine", 0);
        // The animation may be missing from the cache, and at(1) needs at least two frames.
        if (mine && mine->getFrames().size() > 1) {
            sprite = tern::Sprite::createWithSpriteFrame(mine->getFrames().at(1)->getSpriteFrame());
        }
    } else if (oldType == WEAPON_DYNAMITE_LAYER && oldAmmo > 0) {
        sprite = tern::Sprite::create("dynamite0_.png");
    }
    // Other weapon kinds have no picture here and disappear without one.
    if (!sprite) return;
    sprite->setPosition(position);
    getWorld()->addChild(sprite, kThrownZ);
    const float r0 = spin ? NumberUtils::fRand_0_1() : 0.0f;
    const float r1 = NumberUtils::fRand_0_1();
    const float r2 = NumberUtils::fRand_0_1();
    // With r1 = 0.5 and r2 = 0.2 the sprite slides by (75, 30) in one second, fast at first and
    // slowing down.
    tern::ActionInterval* motion =
        tern::EaseOut::create(tern::MoveBy::create(1.0f, tern::Vec2(150.0f * r1, 150.0f * r2)), 3.0f);
    if (spin) {
        // Spawn runs the turn alongside the slide. With r0 = 0.5 the gun turns 270 + 180 = 450
        // degrees.
        motion = tern::Spawn::create(tern::EaseOut::create(tern::RotateBy::create(1.0f, 270.0f + 360.0f * r0), 3.0f),
                                     motion, nullptr);
    }
    // Slide, rest and fade take 1 + 1 + 0.5 = 2.5 seconds.
    sprite->runAction(
        tern::Sequence::create(motion, tern::DelayTime::create(1.0f), tern::FadeOut::create(0.5f), nullptr));
    // The actions only fade the sprite; this call takes it out of the world. A life shorter than
    // 2.5 seconds would cut the fade off.
    getWorld()->removeChildWithDelay(sprite, GameSettings::secThrownWeaponLife());
}

void ApplyWeaponDirectionUpdateCMD::run(void* command) {
    auto* message = commandAs<UpdateWeaponDirectionCommand>(command);
    if (!message) return;
    auto* element = elementAs<MoveableElementLayer>(message->elementUID);
    // An angle for an element that is gone or has no hit points left is dropped without a log
    // line.
    if (element && element->hasHP()) element->changeWeaponRotation(message->angle);
}

void ApplyPickupOrDownCMD::run(void* command) {
    auto* message = commandAs<PickupCommand>(command);
    if (!message) return;
    auto* carrier = elementAs<CharElementLayer>(message->operatorElementUID);
    if (!carrier) return;
    LevelModel* model = localModel(carrier, carrier->getElementUID());
    if (message->doPickup == 1) {
        auto* item = elementAs<PickupableElementLayer>(message->pickupElementUID);
        if (!item) return;
        carrier->setElementPickedUp(item);
        // A carried element is not a world element.
        if (getWorld()->getElementLayerByUID(item->getElementUID()) == item) getWorld()->removeElement(item);
        if (model) model->canPickdown(item);
    } else if (message->doPickup == -1) {
        // The item comes from the carrier, not from the command's pickup UID, so a carrier with
        // empty hands puts nothing down.
        auto* item = dynamic_cast<PickupableElementLayer*>(carrier->getElementPickedUp());
        if (!item) return;
        // Held until the end, because clearing the carrier's slot may drop the last other
        // reference.
        item->retain();
        // Placed before it is added, so it enters the world at the spot where it was put down.
        item->setPosition(message->position);
        if (getWorld()->getElementLayerByUID(item->getElementUID()) != item) getWorld()->addElement(item);
        carrier->setElementPickedUp(nullptr);
        if (model) model->canNotPickdown();
        item->release();
    }
}
