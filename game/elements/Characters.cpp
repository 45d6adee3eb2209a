/*
 * Builds people's characters and computer-controlled soldiers, either fresh from a uid or from an
 * ElementData record. The static factories run the matching initialiser and hand out an
 * autoreleased element, or null when it fails. A computer-controlled character keeps its world and
 * NpcExtras, and after its own update it lets the behaviour act through the npc calls, which lead
 * back to the ordinary character operations. Soldiers write their extras into the record under the
 * same keys that the record path reads, so a soldier can be rebuilt from its own record.
 */
#include "game/elements/Characters.h"

#include <box2d/box2d.h>

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/RetainedSetter.h"
#include "game/elements/WeaponKinds.h"
#include "game/elements/qvNpcBehavior.h"
#include "game/net/ElementData.h"
#include "tern/base/Macros.h"

namespace {

// Unlimited rounds for computer-controlled characters.
constexpr int kNpcAmmo = 2147483647;

// What a skill value makes of a soldier.
struct SkillChoice {
    int hp = 1;
    bool shield = false;
    bool bomb = false;
    WeaponType weapon = WEAPON_NONE;
    NpcBehaviorIndex behavior = BEHAVIOR_IDLE;
};

// The ranges do not overlap and include their lower end: 19.9 gives the zombie with 5 hit points
// and no shield, 20 the one with a shield. The band from 90 also includes its upper end, 100. NaN
// matches no range and keeps the defaults of SkillChoice, which equal the row for 0 and below.
SkillChoice chooseBySkill(float s) {
    SkillChoice c;
    // Ranges in this order, each later match overwriting the earlier.
    if (s <= 0) c = {1, false, false, WEAPON_NONE, BEHAVIOR_IDLE};
    if (s > 0 && s < 10) c = {1, false, true, WEAPON_NONE, BEHAVIOR_ZOMBIE};
    if (s >= 10 && s < 20) c = {5, false, true, WEAPON_NONE, BEHAVIOR_ZOMBIE};
    if (s >= 20 && s < 30) c = {5, true, true, WEAPON_NONE, BEHAVIOR_ZOMBIE};
    if (s >= 30 && s < 40) c = {1, false, false, WEAPON_GRENADE_LAUNCHER, BEHAVIOR_HUNTER};
    if (s >= 40 && s < 50) c = {5, false, true, WEAPON_GRENADE_LAUNCHER, BEHAVIOR_HUNTER};
    if (s >= 50 && s < 60) c = {5, false, false, WEAPON_SIMPLE_1, BEHAVIOR_HUNTER};
    if (s >= 60 && s < 70) c = {50, false, true, WEAPON_SIMPLE_1, BEHAVIOR_HUNTER};
    if (s >= 70 && s < 80) c = {15, false, false, WEAPON_ASSAULT_RIFFLE, BEHAVIOR_HUNTER};
    if (s >= 80 && s < 90) c = {25, false, false, WEAPON_ASSAULT_RIFFLE, BEHAVIOR_HUNTER};
    if (s >= 90 && s <= 100) c = {50, false, true, WEAPON_ASSAULT_RIFFLE, BEHAVIOR_HUNTER};
    if (s > 100) c = {1, false, false, WEAPON_GRENADE_LAUNCHER, BEHAVIOR_IDLE};
    return c;
}

// The initialiser runs while the arguments are evaluated, so the element is already set up, or has
// failed, when this decides. After autorelease the caller holds no reference of its own and must
// retain the element or add it to the scene to keep it.
template <class T>
T* createdOrNull(T* element, bool initialised) {
    if (!initialised) {
        delete element;
        return nullptr;
    }
    element->autorelease();
    return element;
}

}  // namespace

PlayerCharacterElement::PlayerCharacterElement() { gameLogLifecycle("PlayerCharacterElement", "constructor"); }
PlayerCharacterElement::~PlayerCharacterElement() { gameLogLifecycle("PlayerCharacterElement", "destructor"); }

PlayerCharacterElement* PlayerCharacterElement::createPlayer(int uid, CharAnimationStyle style) {
    TN_ASSERT(style != STYLE_UNDEFINED, "style not set");
    auto* player = new PlayerCharacterElement();
    return createdOrNull(player, player->initPlayer(uid, style));
}

PlayerCharacterElement* PlayerCharacterElement::createPlayerWithPredefinedData(ElementData* data) {
    auto* player = new PlayerCharacterElement();
    return createdOrNull(player, player->initPlayerWithPredefinedData(data));
}

bool PlayerCharacterElement::initPlayer(int uid, CharAnimationStyle style) {
    if (!initMoveable(uid, GameSettings::startPlayerCharStartWeaponType(), GameSettings::startPlayerCharAmmo()))
        return false;
    _charAnimationStyle = style;
    // The multiplier field starts at 0 and the body speed is the relative speed times it, so it
    // has to be set before the character can move.
    setSpeedMultNormal();
    setHp(GameSettings::startPlayerCharHP(), GameSettings::startPlayerCharHP());
    return true;
}

// Unlike initPlayer, this applies none of the GameSettings start values; what the character starts
// with has to come from the record.
bool PlayerCharacterElement::initPlayerWithPredefinedData(ElementData* data) {
    if (!initCharWithPredefinedData(data)) return false;
    setSpeedMultNormal();
    return true;
}

// The base enter goes first because the body is created on entering; before it there would be no
// body to lock. The team is checked here and not at creation, so it can still be set between the
// two.
void PlayerCharacterElement::onEnter() {
    CharElementLayer::onEnter();
    TN_ASSERT(_teamIndex == 0 || _teamIndex == 1, "invalid teamindex");
    if (_body) _body->SetFixedRotation(true);
}

// Set in the constructor so that both initialisers below start from the normal multiplier; neither
// sets it itself.
NpcCharElementLayer::NpcCharElementLayer() { setSpeedMultNormal(); }
NpcCharElementLayer::~NpcCharElementLayer() = default;

// World and extras are already in place when initMoveable runs, the look only afterwards. After a
// failure these fields stay written, so the half-initialised element has to be discarded, as the
// factories do.
bool NpcCharElementLayer::initNpcCharWithBehavior(int uid, NpcExtras& extras, qvGameWorld* world, WeaponType weapon) {
    if (!world) return false;
    _gameWorld = world;
    _npcExtras = extras;
    if (!initMoveable(uid, weapon, kNpcAmmo)) return false;
    _charAnimationStyle = extras.charAnimationStyle;
    return true;
}

bool NpcCharElementLayer::initNpcCharWithBehaviorWithPredefinedData(qvGameWorld* world, ElementData* data) {
    if (!world) return false;
    _gameWorld = world;
    _npcExtras = createExtrasWithPredefinedData(data);
    return initCharWithPredefinedData(data);
}

// The look is read twice from the record: here for the extras, and by initCharWithPredefinedData
// for the character itself, which fails on an unregistered one. For the two flags a value other
// than 1 means false.
NpcExtras NpcCharElementLayer::createExtrasWithPredefinedData(ElementData* data) {
    NpcExtras extras = NpcExtras::createExtras(false, BEHAVIOR_IDLE);
    extras.behaviorIndex = NpcBehaviorIndex(data->getValue("behaviorIndex"));
    extras.hasBombAttached = data->getValue("hasBombAttached") == 1;
    extras.isPlayersElement = data->getValue("isPlayersElement") == 1;
    extras.charAnimationStyle = CharAnimationStyle(data->getValue("charAnimationStyle"));
    return extras;
}

// The character's update goes first, so the behaviour decides from this frame's state. Speech
// holds back only the deciding; the character itself goes on being updated.
void NpcCharElementLayer::update(float dt) {
    CharElementLayer::update(dt);
    if (!hasSpeech()) stepBehavior(dt);
}

void NpcCharElementLayer::onEnter() {
    CharElementLayer::onEnter();
    enterBehavior();
}

void NpcCharElementLayer::onExit() { CharElementLayer::onExit(); }

// The skill ranges from 30 up to 50 and above 100 hand out this weapon. For other types a null
// from the base is passed on.
DefaultWeapon* NpcCharElementLayer::createWeaponByID(WeaponType type) {
    DefaultWeapon* weapon = CharElementLayer::createWeaponByID(type);
    if (!weapon && type == WEAPON_GRENADE_LAUNCHER) weapon = createGrenadeLauncherWeapon(getIsMy(), this);
    return weapon;
}

void NpcCharElementLayer::npcRotateAndAimAt(qvDefaultElement* target) { rotateAndAimAt(target); }

// Applied at once, whereas takeTurnSpeed only stores the speed and leaves it to the turn.
void NpcCharElementLayer::setNpcSpeed(float speed) { setSpeed(speed, true); }

void NpcCharElementLayer::npcFireStart() { fireStart(); }

void NpcCharElementLayer::npcFireEnd() { fireEnd(); }

void NpcCharElementLayer::npcUpdateBaseSpeed(float slow, float normal, float fast) {
    updateBaseSpeed(slow, normal, fast);
}

Soldier1Element::Soldier1Element() { gameLogLifecycle("Soldier1Element", "constructor"); }
Soldier1Element::~Soldier1Element() { gameLogLifecycle("Soldier1Element", "destructor"); }

Soldier1Element* Soldier1Element::createSoldierBySkill(int uid, qvGameWorld* world, float skill) {
    auto* soldier = new Soldier1Element();
    return createdOrNull(soldier, soldier->initSoldierBySkill(uid, world, skill));
}

// Skill 0 falls in the lowest range: one hit point, no weapon, no bomb and the idle behaviour.
Soldier1Element* Soldier1Element::createSoldierIdle(int uid, qvGameWorld* world) {
    return createSoldierBySkill(uid, world, 0.0f);
}

// The referee starts without a weapon; the others get the players' start weapon, but with the
// unlimited ammunition of computer-controlled characters. The behaviour comes from the caller and
// not from a skill value.
Soldier1Element* Soldier1Element::createSoldierSoccerPlayer(int uid, int teamIndex, CharAnimationStyle style,
                                                            NpcBehaviorIndex index, qvGameWorld* world) {
    NpcExtras extras = NpcExtras::createExtras(false, index);
    extras.charAnimationStyle = style;
    WeaponType weapon = style == STYLE_REFEREE ? WEAPON_NONE : GameSettings::startPlayerCharStartWeaponType();
    auto* soldier = new Soldier1Element();
    if (!soldier->initNpcCharWithBehavior(uid, extras, world, weapon)) {
        delete soldier;
        return nullptr;
    }
    soldier->setTeamIndex(teamIndex);
    soldier->autorelease();
    return soldier;
}

Soldier1Element* Soldier1Element::createSoldierWithPredefinedData(qvGameWorld* world, ElementData* data) {
    auto* soldier = new Soldier1Element();
    return createdOrNull(soldier, soldier->initSoldierWithPredefinedData(world, data));
}

// Skill 25, for example, chooses 5 hit points, a shield, a bomb, no weapon and the zombie
// behaviour. The bomb is only noted in the extras here, while the shield is switched on directly.
bool Soldier1Element::initSoldierBySkill(int uid, qvGameWorld* world, float skill) {
    SkillChoice choice = chooseBySkill(skill);
    NpcExtras extras = NpcExtras::createExtras(false, BEHAVIOR_IDLE);
    extras.behaviorIndex = choice.behavior;
    extras.hasBombAttached = choice.bomb;
    extras.charAnimationStyle = kSkillSoldierStyle;
    if (choice.shield) enableShield();
    if (!initNpcCharWithBehavior(uid, extras, world, choice.weapon)) return false;
    setHp(choice.hp, 0);
    return true;
}

bool Soldier1Element::initSoldierWithPredefinedData(qvGameWorld* world, ElementData* data) {
    return initNpcCharWithBehaviorWithPredefinedData(world, data);
}

// The look is not added here because the character record already carries it. The keys must stay
// those that createExtrasWithPredefinedData reads.
ElementData* Soldier1Element::getElementData() {
    ElementData* data = NpcCharElementLayer::getElementData();
    data->addElementValue("behaviorIndex", _npcExtras.behaviorIndex);
    data->addElementValue("hasBombAttached", _npcExtras.hasBombAttached ? 1 : 0);
    data->addElementValue("isPlayersElement", _npcExtras.isPlayersElement ? 1 : 0);
    return data;
}

// The base gets the first try at the index, and only what it declines is compared with the two
// whistles. These use the referee's look and direction index 3 whatever the soldier's own look and
// heading are.
bool Soldier1Element::runAnimationByIndex(int index) {
    if (NpcCharElementLayer::runAnimationByIndex(index)) return true;
    if (index == ANI_WHISTLE1 || index == ANI_WHISTLE2) {
        CharAnimationAction action = index == ANI_WHISTLE1 ? ACTION_WHISTLE : ACTION_WHISTLE_CARD;
        return playWhistleAnimation(
            AnimationCacheLoader::getCharacterAnimationNameByStyleAndAction(STYLE_REFEREE, action, 3));
    }
    return false;
}

bool Soldier1Element::playAnimation(const std::string& cacheName, bool animate) {
    return NpcCharElementLayer::playAnimation(cacheName, animate);
}

// Once the whistle is on the sprite, the move animation is triggered with a time of 0, so that
// running or idling can follow. The result is true even if the cache does not hold the name.
bool Soldier1Element::playWhistleAnimation(const std::string& cacheName) {
    playAnimation(cacheName, true);
    triggerCurrentAnimationData(ANI_MOVE, 0.0f);
    return true;
}

// Only hands the index and its time to the trigger; the picture changes when runAnimationByIndex
// receives that index.
bool Soldier1Element::whistle1() {
    triggerCurrentAnimationData(ANI_WHISTLE1, 1.0f);
    return true;
}

bool Soldier1Element::whistle2() {
    triggerCurrentAnimationData(ANI_WHISTLE2, 1.0f);
    return true;
}
