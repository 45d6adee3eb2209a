/*
 * Turns touching pairs of the physics world into game outcomes. resolve fetches the two elements
 * of a contact, kindsOf reduces each to a bit mask, rowFor picks a table row from the two masks,
 * and decide calls that row's rule with the pair in row order. The rules send commands through
 * _host and _outcomes and add kills and dodges to the match's stats. Entering a vehicle is the
 * exception: the pair is only stored in _enterChar and _enterVehicle, so sendVehicleEntry has to
 * be called after resolve.
 */
#include "game/rules/ContactRules.h"

#include <cmath>
#include <iterator>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DecorationElements.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/PickupElements.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/net/CommandData.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ElementData.h"
#include "game/net/HostCommands.h"
#include "game/net/HostSenders.h"
#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"
#include "game/rules/HostOutcomes.h"
#include "game/world/MapLayer.h"
#include "game/world/MyContactListener.h"
#include "tern/base/Macros.h"

namespace {

// An element that is not a DefaultElementLayer carries no flag here and counts as unmarked.
bool isMarked(qvDefaultElement* element) {
    auto* layer = dynamic_cast<DefaultElementLayer*>(element);
    return layer && layer->getRemoveFlag();
}

// The ammunition a collected weapon comes with.
int collectedAmmo(CollectableElementLayer* item) {
    // Every subelement other than WEAPON_SIMPLE_1 gets the mine amount.
    return item->getSubelementID() == WEAPON_SIMPLE_1 ? GameSettings::collectedWeaponAmmoSimple()
                                                      : GameSettings::collectedWeaponAmmoMine();
}

// kAnyKind needs its own test because an element may have no kind at all. A wall's mask is 0, and
// 0 & kAnyKind is still 0, so without the first half a bullet touching a wall would find no row.
bool matches(ContactRules::Kinds kinds, ContactRules::Kinds wanted) {
    return wanted == ContactRules::kAnyKind || (kinds & wanted) != 0;
}

// The order settles a bullet against an explosion: the bullet's row comes first.
constexpr ContactRules::Row kRows[] = {
    {"bullet hits", ContactRules::kBullet, ContactRules::kAnyKind, &ContactRules::bulletHits},
    {"vehicle breaks decoration", ContactRules::kVehicle, ContactRules::kDecoration,
     &ContactRules::vehicleBreaksDecoration},
    {"explosion hits", ContactRules::kExplosion, ContactRules::kAnyKind, &ContactRules::explosionHits},
    {"character collects", ContactRules::kCollectable, ContactRules::kCharacter, &ContactRules::characterCollects},
    {"vehicle meets character", ContactRules::kCharacter, ContactRules::kVehicle, &ContactRules::vehicleMeetsCharacter},
    {"booster knocks down", ContactRules::kCharacter, ContactRules::kCharacter, &ContactRules::boosterKnocksDown},
};

}  // namespace

// The tests are independent, so an element can collect several bits, and one that passes none
// returns 0.
ContactRules::Kinds ContactRules::kindsOf(qvDefaultElement& element) {
    Kinds kinds = 0;
    if (element.isBullet()) kinds |= kBullet;
    if (element.isVehicle(-1)) kinds |= kVehicle;
    if (element.isDecoration()) kinds |= kDecoration;
    if (element.isExplosion()) kinds |= kExplosion;
    if (element.isCollectable()) kinds |= kCollectable;
    if (element.isChar(-1)) kinds |= kCharacter;
    return kinds;
}

std::span<const ContactRules::Row> ContactRules::rows() { return kRows; }

// Each row is tried in both orders before the next row is looked at, so the table's order outranks
// the order of the pair. For an explosion (8) and a bullet (1) the first row fails straight, as 8
// & 1 is 0, but fits swapped, so the bullet's row is taken although the explosion's row would fit
// straight. With two bullets the straight order wins and the first stays first.
const ContactRules::Row* ContactRules::rowFor(Kinds a, Kinds b, bool& swapped) {
    for (const Row& row : kRows) {
        if (matches(a, row.first) && matches(b, row.second)) {
            swapped = false;
            return &row;
        }
        if (matches(b, row.first) && matches(a, row.second)) {
            swapped = true;
            return &row;
        }
    }
    // swapped keeps the caller's value here, so it means something only with a row.
    return nullptr;
}

void ContactRules::resolve(float dt) {
    for (const MyContact& contact : _map.getContacts()) {
        qvDefaultElement* first = ElementPhysics::elementOf(contact.fixtureA->GetBody());
        qvDefaultElement* second = ElementPhysics::elementOf(contact.fixtureB->GetBody());
        // Bodies that lead to no element take part in no rule.
        if (!first || !second) continue;
        // A marked element keeps touching until its removal is carried out. Without this test the
        // same hit would be decided again on later ticks.
        if (isMarked(first) || isMarked(second)) {
            // Counts contacts, not bullets: one marked bullet touching a wall for 10 ticks adds
            // 10, while a pair of two bullets adds 1 per tick.
            if (first->isBullet() || second->isBullet()) ++_ignoredBulletContacts;
            continue;
        }
        decide(first, second);
    }
    // Outside the loop, so the countdown also runs on ticks without contacts.
    logIgnoredContacts(dt);
}

void ContactRules::decide(qvDefaultElement* first, qvDefaultElement* second) {
    bool swapped = false;
    const Row* row = rowFor(kindsOf(*first), kindsOf(*second), swapped);
    if (!row) return;
    if (swapped) {
        (this->*row->rule)(second, first);
    } else {
        (this->*row->rule)(first, second);
    }
}

// The countdown restarts at the full period and drops any overshoot: with 0.01 s left and a dt of
// 0.02 it goes from -0.01 to 5. The count is cleared each time, so a logged sum covers one period
// only.
void ContactRules::logIgnoredContacts(float dt) {
    _ignoredBulletLogCountdown -= dt;
    if (_ignoredBulletLogCountdown > 0.0f) return;
    _ignoredBulletLogCountdown = kIgnoredBulletLogSeconds;
    if (_ignoredBulletContacts > 0) {
        // The line keeps the text the match's logs have always had.
        gameDetailLog("IngameLayer ignored %i contacts of bullets being removed in %.0f s", _ignoredBulletContacts,
                      double(kIgnoredBulletLogSeconds));
    }
    _ignoredBulletContacts = 0;
}

// The fields are cleared before anything else, so an entry goes out once at most, even if this is
// called again without a new walk. They are plain pointers, so both elements must still exist when
// this runs.
void ContactRules::sendVehicleEntry() {
    CharElementLayer* character = _enterChar;
    MoveableElementLayer* vehicle = _enterVehicle;
    _enterChar = nullptr;
    _enterVehicle = nullptr;
    if (!character || !vehicle) return;
    _host.sendEnterVehicleFromHost(character->getElementUID(), vehicle->getElementUID(), character->getLastAngle(),
                                   character->getCurrentSpeed());
    character->setRemoveFlag(0.0f);
}

// An operator without counting stats yields null, and the kill then goes uncounted.
void ContactRules::addKill(int charUID) {
    if (PlayerStats* stats = _match.getCountingStatsByCharUID(charUID)) stats->totalKills += 1;
}

void ContactRules::bulletHits(qvDefaultElement* bulletElement, qvDefaultElement* other) {
    gameDetailLog("IngameLayer bullet has collision");
    auto* bullet = dynamic_cast<BulletElementLayer*>(bulletElement);
    TN_ASSERT(bullet, "if the type is bullet it should inherit the bullet class");
    // Has to come before shouldBeRemoved, so that the bullet has dealt with this contact when it
    // is asked whether it is used up.
    bullet->doCollision(other);
    // A bullet that stays alive has no further effect on what it touched: no hit, no explosion, no
    // debris.
    if (!bullet->shouldBeRemoved()) {
        gameDetailLog("IngameLayer wont remove bullet(%i) collided with(uid:%i,type:%i)", bullet->getElementUID(),
                      other->getElementUID(), int(other->getType()));
        return;
    }
    const int op = bullet->getOperatorElementUID();
    const ExplosionSize size = bullet->getExplosionSize();
    if (bullet->isLandmine() && other->isExplosion()) {
        _outcomes.sendElement2ExplodeFromServer(op, other);
    } else if (size == EXPLOSION_SMALL && other->isChar(-1)) {
        // A small bullet hits a character directly and creates no explosion, so the kill is
        // counted here. The same bullet against a tank or a wall takes the last branch and creates
        // a small explosion instead.
        if (auto* character = dynamic_cast<CharElementLayer*>(other)) {
            _outcomes.hitAndRespawn(character, bullet->getPosition(), HIT_SHOT);
            addKill(op);
        }
    } else {
        // The explosion kills the character it touches, and counts that kill: the touch counts none.
        _outcomes.createExplosionByHost(op, bullet->getPosition(), size, 0.0f);
    }
    // Common to all the branches above, so a character struck by a large shell leaves guts as well
    // as one that was shot.
    if (other->isChar(-1)) _outcomes.sendDebrisFromHost(other->getElementPosition(), DebrisElementLayer::GUTS);
    _outcomes.sendElementToServerForRemoval(bullet);
}

// The vehicle itself is not consulted: its speed and driver make no difference, only whether the
// decoration can be destroyed.
void ContactRules::vehicleBreaksDecoration(qvDefaultElement*, qvDefaultElement* decorationElement) {
    auto* decoration = dynamic_cast<DecorationElementLayer*>(decorationElement);
    if (decoration && decoration->isDestroyable()) _outcomes.sendElementToServerForRemoval(decoration);
}

// The first test that fits decides, so canExplode is asked only of elements that are neither
// character nor vehicle. Whatever fits none of the three, such as a plain wall, is left alone.
void ContactRules::explosionHits(qvDefaultElement* explosionElement, qvDefaultElement* other) {
    auto* explosion = dynamic_cast<ExplosionElementLayer*>(explosionElement);
    TN_ASSERT(explosion, "unknown condition");
    if (other->isChar(-1)) {
        if (auto* character = dynamic_cast<CharElementLayer*>(other)) explosionHitsCharacter(explosion, character);
    } else if (other->isVehicle(-1)) {
        if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(other)) explosionHitsVehicle(explosion, vehicle);
    } else if (other->canExplode()) {
        _outcomes.sendElement2ExplodeFromServer(explosion->getOperatorElementUID(), other);
    }
}

void ContactRules::explosionHitsCharacter(ExplosionElementLayer* explosion, CharElementLayer* character) {
    // A refusal ends the rule before the hit, so it costs the character nothing and counts no
    // kill.
    if (!explosion->canHit(character)) return;
    HitType hitType = HIT_NONE;
    switch (explosion->getExplosionSize()) {
    case EXPLOSION_SMALL:
        hitType = HIT_SHOT;
        break;
    case EXPLOSION_MEDIUM:
    case EXPLOSION_LARGE:
    case EXPLOSION_HUGE:
        hitType = HIT_EXPLOSION;
        break;
    // A size outside the four listed ones must leave here, or hitAndRespawn would be called with
    // HIT_NONE and a kill counted.
    default:
        return;
    }
    _outcomes.hitAndRespawn(character, explosion->getPosition(), hitType);
    addKill(explosion->getOperatorElementUID());
    // Only medium and larger blasts leave a blown-up body; a small one is treated as a shot. The
    // remains are a new element, so they take the map's next host UID.
    if (hitType == HIT_EXPLOSION) {
        ElementData* remains = DebrisElementLayer::getElementData(_map.getNextHostElementUIDSeed(),
                                                                  character->getPosition() + tern::Vec2(0.0f, 10.0f),
                                                                  tern::Vec2::ZERO, DebrisElementLayer::BLOWN_UP_BODY);
        _host.sendNewElementFromHost(remains, GameSettings::secHitTime());
    }
}

// The vehicle's own hp is not written here; the new value travels in the hit command. A vehicle
// with 5 hp and a blast whose size value is 3 gives hpLeft 2, and the method ends after the hit.
// With 3 hp it gives 0 and the vehicle is wrecked. hpLeft is not clamped, so it can be negative.
void ContactRules::explosionHitsVehicle(ExplosionElementLayer* explosion, VehicleElementLayer* vehicle) {
    if (!explosion->canHit(vehicle)) return;
    HitCommand* hit = HitCommand::create();
    hit->elementUID = vehicle->getElementUID();
    hit->elementWasHitPos = vehicle->getPosition();
    hit->operatorPos = explosion->getPosition();
    hit->hitType = HIT_EXPLOSION;
    // The explosion's size is its damage.
    hit->hpLeft = vehicle->getHp() - int(explosion->getExplosionSize());
    hit->explosionSize = 0;
    _host.sendHitFromHost(hit);
    // Reads the command again after it was sent, so sendHitFromHost must leave it alive and its
    // hpLeft unchanged.
    if (hit->hpLeft > 0) return;
    // The driver's exit goes out before the vehicle's removal, because it names the vehicle by
    // UID. For an empty vehicle the cast yields null and this step is skipped.
    if (auto* driver = dynamic_cast<CharElementLayer*>(vehicle->getChar())) {
        _host.sendExitVehicleFromHost(driver->getElementUID(), vehicle->getElementUID(), 0.0f, 0.0f);
        _outcomes.respawn(driver, 0);
    }
    _outcomes.sendElementToServerForRemoval(vehicle);
    _outcomes.sendDebrisFromHost(vehicle->getPosition(), DebrisElementLayer::TANK_SCRAP);
}

void ContactRules::characterCollects(qvDefaultElement* itemElement, qvDefaultElement* characterElement) {
    auto* item = dynamic_cast<CollectableElementLayer*>(itemElement);
    auto* character = dynamic_cast<CharElementLayer*>(characterElement);
    if (!item || !character) return;
    // Both branches end in the removal below, whether or not the item had an effect. The referee's
    // return is what skips that removal.
    if (character->isNpc(-1)) {
        // The referee leaves everything lying.
        if (character->getCharAnimationStyle() == STYLE_REFEREE) return;
        npcCollects(item, character);
    } else {
        playerCollects(item, character);
    }
    _outcomes.sendElementToServerForRemoval(item);
}

// Coins and keys match no branch, so a computer player makes them vanish without gaining anything.
// A booster only plays its sound.
void ContactRules::npcCollects(CollectableElementLayer* item, CharElementLayer* character) {
    const int type = item->getCollectableType();
    if (type == COLLECTABLE_WEAPON) {
        _outcomes.sendWeaponUpdate(character->getElementUID(), item->getSubelementID(), collectedAmmo(item));
        _host.sendPlaySoundFromHost(SOUND_COLLECT_GUN);
    } else if (type == COLLECTABLE_BOOSTER) {
        _host.sendPlaySoundFromHost(SOUND_COLLECT_BOOSTER);
    }
}

// getPosition is relative to the parent, while the coin, key and booster messages need the place
// in the world. An item at (20, 5) under a parent merely shifted by (100, 0) gives (120, 5). An
// item without a parent is taken to be in world coordinates already.
void ContactRules::playerCollects(CollectableElementLayer* item, CharElementLayer* character) {
    const tern::Vec2 p =
        item->getParent() ? item->getParent()->convertToWorldSpace(item->getPosition()) : item->getPosition();
    const int uid = character->getElementUID();
    const int type = item->getCollectableType();
    if (type == COLLECTABLE_WEAPON) {
        _outcomes.sendWeaponUpdate(uid, item->getSubelementID(), collectedAmmo(item));
        _host.sendPlaySoundFromHost(SOUND_COLLECT_GUN);
    } else if (type == COLLECTABLE_COIN) {
        _outcomes.sendAddCoinToPlayer(uid, p);
    } else if (type == COLLECTABLE_KEY) {
        _outcomes.sendAddKeyToPlayer(uid, p);
    } else if (type == COLLECTABLE_BOOSTER) {
        _outcomes.sendAddBoosterToPlayer(uid, p);
        _host.sendPlaySoundFromHost(SOUND_COLLECT_BOOSTER);
    }
}

void ContactRules::vehicleMeetsCharacter(qvDefaultElement* characterElement, qvDefaultElement* vehicleElement) {
    auto* character = dynamic_cast<CharElementLayer*>(characterElement);
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(vehicleElement);
    if (!character || !vehicle) return;
    // Only a manned vehicle with a speed above 0 runs anyone over; a parked one with its driver
    // inside does not. The getChar test also guarantees the driver that vehicleRunsOver
    // dereferences for the kill.
    if (vehicle->getChar() && vehicle->getCurrentSpeed() > 0.0f) {
        vehicleRunsOver(vehicle, character);
    } else if (vehicle->isEmpty() && !character->isNpc(-1) && !vehicle->isLockedFromEntering()) {
        // The later pair of the walk wins: one vehicle entry per tick.
        _enterChar = character;
        // Set together with _enterChar, so the two always come from the same contact.
        _enterVehicle = vehicle;
    }
}

void ContactRules::vehicleRunsOver(VehicleElementLayer* vehicle, CharElementLayer* character) {
    const tern::Vec2 v = vehicle->getPosition();
    const tern::Vec2 c = character->getPosition();
    // The direction from vehicle to character with y negated: for a vehicle at (0, 0) and a
    // character at (10, 5) the arguments are -5 and 10. It is then compared with the vehicle's
    // last angle, so both must use the same turning sense.
    const double a = angles::heading(double(v.y - c.y), double(c.x - v.x));
    const float arc = angles::shortestArc(vehicle->getLastAngle(), float(a));
    // Only a character ahead of the vehicle, less than 60 degrees off its heading.
    if (std::fabs(arc) * angles::kDegPerRad >= 60.0) return;
    _outcomes.hitAndRespawn(character, v, HIT_RUN_OVER);
    _outcomes.sendDebrisFromHost(c, DebrisElementLayer::GUTS);
    addKill(vehicle->getChar()->getElementUID());
}

void ContactRules::boosterKnocksDown(qvDefaultElement* first, qvDefaultElement* second) {
    auto* a = dynamic_cast<CharElementLayer*>(first);
    auto* b = dynamic_cast<CharElementLayer*>(second);
    // Exactly one of the two must be boosting. Two boosters, or two characters without boost, pass
    // each other without effect.
    if (!a || !b || a->isSpeedMultFast() == b->isSpeedMultFast()) return;
    CharElementLayer* booster = a->isSpeedMultFast() ? a : b;
    CharElementLayer* victim = booster == a ? b : a;
    // A booster that is practically standing still knocks nobody down, even with its boost active.
    if (booster->getCurrentSpeed() <= 0.1f) return;
    victim->setRemoveFlag(GameSettings::secFallTime());
    _host.sendDodgeAndFallFromHost(victim->getPosition(), victim->getElementUID(), booster->getElementUID());
    // Credited to the booster as a dodge; addKill is not called for a knockdown.
    if (PlayerStats* stats = _match.getCountingStatsByCharUID(booster->getElementUID())) stats->totalDodge += 1;
}
