/*
 * Carries out the host's small changes by finding the element or player a command names and
 * calling that object's own methods. Each run() first casts the raw command and leaves without a
 * change when that gives null. Named properties go through kPropertyRows, whose steps share one
 * signature and narrow the element to the class they need, so a property sent to the wrong kind of
 * element does nothing. The other executors act directly on the level model, the world, or the
 * sound, item and speech models.
 */
#include "game/commands/PropertyExecutors.h"

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/RefusalLog.h"
#include "game/base/TimeUtil.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/Characters.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/ItemModel.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/models/SpeechModel.h"
#include "game/net/CommandNames.h"
#include "game/net/HostCommands.h"
#include "game/sound/SoundModel.h"
#include "tern/action/Animate.h"
#include "tern/base/Log.h"
#include "tern/scene/Animation.h"
#include "tern/scene/Sprite.h"

namespace {

SoundModel* sound() { return SoundModel::sharedInstance(); }

// The referee stops, whistles and is heard half a second later.
void whistle(DefaultElementLayer* element, bool withCard, SoundID id) {
    // The cast comes before everything else, so an element of another class gets no sound either.
    auto* referee = dynamic_cast<Soldier1Element*>(element);
    if (!referee) return;
    referee->setSpeed(0.0f, true);
    if (withCard) {
        referee->whistle2();
    } else {
        referee->whistle1();
    }
    sound()->playSoundWithDelay(id, ApplyElementPropertyUpdateCMD::kWhistleDelaySec);
}

// Ends what a local player is holding down: body movement, firing and boost. The model is fetched
// only after hasInstanceByElementUID() has confirmed it, and an element without a level model is
// left as it is.
void resetMovement(MoveableElementLayer* element) {
    const int uid = element->getElementUID();
    LevelModel* model = LevelModel::hasInstanceByElementUID(uid) ? LevelModel::getInstanceByElementUID(uid) : nullptr;
    if (!model) return;
    QVJoystickEventDispatcher* joystick = model->getJoystick();
    if (joystick) {
        joystick->reset();
        joystick->stopMovingBody();
    }
    // Firing and boost belong to the model, so they end even when there is no joystick.
    model->fireStop();
    model->boostSpeed(false);
    // A respawned character stays where it is for the fall time.
    if (joystick && element->isChar(-1) && element->isOnStage() && element->getIsMy()) {
        // The block ends at a moment in server time: with a fall time of 2000 ms and a server
        // clock of 50000, it lasts until 52000.
        joystick->blockUntil(TimeUtil::msNowServer() + GameSettings::msFallTime());
    }
}

// Brings the tank to its starting load whatever is left: with a full load of 10 and 3 rounds
// remaining, 7 are added. A tank without a weapon has nothing to add to, so it is given
// WEAPON_TANK_1 with the whole load.
void refillTank(VehicleElementLayer* tank) {
    const int full = GameSettings::startPlayerTankAmmo();
    if (DefaultWeapon* weapon = tank->getWeapon()) {
        weapon->addAmmo(full - tank->getAmmo());
    } else {
        tank->updateWeapon(WEAPON_TANK_1, full);
    }
}

void unsetRemoveFlag(DefaultElementLayer* element, ElementData*) {
    if (auto* moveable = dynamic_cast<MoveableElementLayer*>(element)) moveable->unsetRemoveFlag();
}

void regainHp(DefaultElementLayer* element, ElementData*) {
    if (auto* moveable = dynamic_cast<MoveableElementLayer*>(element))
        moveable->setHp(GameSettings::startPlayerCharHP(), 0);
}

void blink(DefaultElementLayer* element, ElementData* data) {
    auto* character = dynamic_cast<CharElementLayer*>(element);
    if (!character) return;
    if (!data || !data->hasValue(PropertyKeys::BLINK)) {
        gameRefusalLog("ApplyElementPropertyUpdateCMD: %s without a blink value; dropped",
                       ElementProperties::BLINK.text());
        return;
    }
    // The value 1 switches blinking on; any other number switches it off.
    character->blink(data->getValue(PropertyKeys::BLINK) == 1);
}

void vehicleAmmo(DefaultElementLayer* element, ElementData*) {
    if (auto* tank = dynamic_cast<VehicleElementLayer*>(element)) refillTank(tank);
}

void resetMovementOf(DefaultElementLayer* element, ElementData*) {
    if (auto* moveable = dynamic_cast<MoveableElementLayer*>(element)) resetMovement(moveable);
}

void baseSpeed(DefaultElementLayer* element, ElementData* data) {
    auto* character = dynamic_cast<CharElementLayer*>(element);
    if (!character) return;
    const PropertyKey keys[] = {PropertyKeys::BASE_SPEED_SLOW, PropertyKeys::BASE_SPEED_NORMAL,
                                PropertyKeys::BASE_SPEED_FAST};
    // All three speeds are checked before one is applied, so a message lacking only the fast speed
    // leaves the slow and normal ones untouched too.
    for (PropertyKey key : keys) {
        if (!data || !data->hasValue(key)) {
            gameRefusalLog("ApplyElementPropertyUpdateCMD: %s without its speeds; dropped",
                           ElementProperties::BASE_SPEED.text());
            return;
        }
    }
    // The values arrive as fixed-point numbers. The order of keys above (slow, normal, fast) is
    // the order of the arguments here, so the two must change together.
    character->updateBaseSpeed(ElementData::fromFixed(data->getValue(keys[0])),
                               ElementData::fromFixed(data->getValue(keys[1])),
                               ElementData::fromFixed(data->getValue(keys[2])));
}

// What each property does to the element it names; a row without a step changes nothing.
struct PropertyRow {
    ElementProperty name;
    // May be null, which run() tests before calling. The element passed is not null, but the data
    // can be, so a step that reads it checks first.
    void (*apply)(DefaultElementLayer* element, ElementData* data);
};

// EXPLODE is listed without a step so that it counts as a known name: it passes the lookup with no
// refusal line and then changes nothing. WHISTLE1 and WHISTLE_END share the pose and differ only
// in the sound.
constexpr PropertyRow kPropertyRows[] = {
    {ElementProperties::UNSET_REMOVE_FLAG, unsetRemoveFlag},
    {ElementProperties::WHISTLE1, [](DefaultElementLayer* e, ElementData*) { whistle(e, false, SOUND_WHISTLE); }},
    {ElementProperties::WHISTLE_END,
     [](DefaultElementLayer* e, ElementData*) { whistle(e, false, SOUND_WHISTLE_GAME_ENDS); }},
    {ElementProperties::WHISTLE2, [](DefaultElementLayer* e, ElementData*) { whistle(e, true, SOUND_WHISTLE3); }},
    {ElementProperties::REGAIN_HP, regainHp},
    {ElementProperties::BLINK, blink},
    {ElementProperties::VEHICLE_AMMO, vehicleAmmo},
    {ElementProperties::RESET_MOVEMENT, resetMovementOf},
    {ElementProperties::BASE_SPEED, baseSpeed},
    {ElementProperties::EXPLODE, nullptr},
};

static_assert(oneRowForEachName(kPropertyRows, ElementProperties::kAll), "one row for each name of ElementProperties");

}  // namespace

DefaultElementLayer* ApplyElementPropertyUpdateCMD::findElement(int uid) {
    if (DefaultElementLayer* element = getWorld()->getElementLayerByUID(uid)) return element;
    // A character driving a tank is not listed in the world.
    for (DefaultElementLayer* element : getWorld()->getElementLayerListByType(
             ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType, kNoElementType, kNoElementType)) {
        auto* tank = dynamic_cast<VehicleElementLayer*>(element);
        // isEmpty() is asked before getChar(), because an empty tank has no driver whose UID could
        // be compared.
        if (tank && !tank->isEmpty() && tank->getChar()->getElementUID() == uid) return tank->getChar();
    }
    return nullptr;
}

void ApplyElementPropertyUpdateCMD::run(void* command) {
    auto* message = commandAs<ElementPropertyUpdateCommand>(command);
    if (!message) return;
    // The name is looked up before the element, so an unknown property is reported even when its
    // element is gone. A known property for a missing element is passed over without a line.
    const PropertyRow* row = findCommandRow(kPropertyRows, message->propertyName);
    if (!row) {
        gameRefusalLog("ApplyElementPropertyUpdateCMD: unknown property \"%.64s\"; dropped",
                       message->propertyName.c_str());
        return;
    }
    DefaultElementLayer* element = findElement(message->elementUID);
    if (element && row->apply) row->apply(element, message->getData());
}

void ApplyPlayerPropertyUpdateCMD::run(void* command) {
    auto* message = commandAs<PlayerPropertyUpdateCommand>(command);
    if (!message) return;
    const int uid = message->operatorElementUID;
    if (!LevelModel::hasInstanceByElementUID(uid)) return;
    LevelModel* model = LevelModel::getInstanceByElementUID(uid);
    // Holds the model through the calls below, so that nothing they set off can free it midway. A
    // return added before release() would leave the extra reference behind.
    model->retain();
    tern::Vec2 position = message->position;
    // Coins, keys, kills and boosters count once; only the ammunition adds its value.
    if (message->addCoins > 0 && getSaved()) getSaved()->addCoin(&position);
    if (message->addKeys > 0) model->addKey(&position);
    if (message->addNpcKillCounter > 0) model->ingameKillNpc();
    // An addKeys of 3 makes one addKey() call, while an addVehicleAmmo of 3 passes the 3 on. Zero
    // and negative amounts are skipped.
    if (message->addVehicleAmmo > 0) model->addTankAmmo(message->addVehicleAmmo);
    if (message->addBooster > 0) model->addBooster();
    model->release();
}

const char* ApplyAddSpriteCMD::doormatImage(int style) {
    switch (style) {
    case 1:
        return "doormatReich.png";
    case 2:
        return "doormatAlakba.png";
    case 6:
        return "doormatRavtok.png";
    case 7:
        return "doormatKimchi.png";
    case 9:
        return "doormatMuricah.png";
    default:
        return nullptr;
    }
}

void ApplyAddSpriteCMD::run(void* command) {
    auto* message = commandAs<AddSpriteCommand>(command);
    if (!message) return;
    const tern::Vec2 position = message->spritePos;
    switch (message->spriteNum) {
    case 1: {
        // The sprite removes itself after its single pass, so nothing here keeps it. The sound
        // below plays even when the animation is not cached.
        if (tern::Sprite* effect = AnimationCacheLoader::createTempSpriteWithAnimation("hitFX", 0)) {
            effect->setPosition(position);
            getWorld()->addChild(effect, message->zSort);
        }
        sound()->playSound(SOUND_BALL_WALL);
        break;
    }
    case 2: {
        tern::Animation* explosion = AnimationCacheLoader::getAnimationByCacheName("barrelExplosive1", 0);
        // An animation without frames is refused as well, since the sprite below is made from
        // frame 0.
        if (!explosion || explosion->getFrames().empty()) {
            gameRefusalLog("ApplyAddSpriteCMD: barrel explosion not cached; nothing shown");
            break;
        }
        tern::Sprite* sprite = tern::Sprite::createWithSpriteFrame(explosion->getFrames().at(0)->getSpriteFrame());
        sprite->setAnchorPoint(tern::Vec2(0.5f, 0.43f));
        sprite->setPosition(position);
        getWorld()->addChild(sprite, message->zSort);
        sprite->runAction(tern::Animate::create(explosion));
        break;
    }
    case 3: {
        const char* image = doormatImage(message->userData);
        if (!image) break;
        // A client whose world was built as the match started gets the pitch twice: once broadcast,
        // once with its ready. A mat lies once at its place.
        const std::string name =
            tern::StringUtils::format("doormat %s %.0f %.0f", image, double(position.x), double(position.y));
        // The name holds the picture and the place in whole points, such as "doormat
        // doormatKimchi.png 500 300", so a repeat is recognised while another look at the same
        // place is a different mat.
        if (getWorld()->findChildByName(name)) break;
        tern::Sprite* mat = tern::Sprite::create(image);
        if (!mat) break;
        mat->setName(name);
        mat->setAnchorPoint(tern::Vec2(0.0f, 0.0f));
        // With the anchor at (0, 0) the offset moves the mat's corner: a mat for (500, 300) has
        // its corner at (404, 204).
        mat->setPosition(position - tern::Vec2(kDoormatOffset, kDoormatOffset));
        getWorld()->addChild(mat, message->zSort);
        // Every peer's pitch holds the same: the played checks compare these lines.
        gameDetailLog("ApplyAddSpriteCMD: doormat %s at (%.0f, %.0f)", image, double(position.x), double(position.y));
        break;
    }
    default:
        break;
    }
}

void ApplyPlaySoundCMD::run(void* command) {
    if (auto* message = commandAs<PlaySoundCommand>(command)) sound()->playSound(SoundID(message->soundID));
}

void ApplyTeleportCMD::run(void* command) {
    // The cast only checks the kind of command; none of its fields is read.
    if (!commandAs<TeleportCommand>(command)) return;
    ItemModel::sharedInstance()->removeAppliedItems();
    SpeechModel::sharedInstance()->stopSpeech();
}
