#include "game/commands/PropertyExecutors.h"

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
#include "game/net/HostCommands.h"
#include "game/sound/SoundModel.h"
#include "tern/action/Animate.h"
#include "tern/scene/Animation.h"
#include "tern/scene/Sprite.h"

namespace {

SoundModel* sound() { return SoundModel::sharedInstance(); }

// The referee stops, whistles and is heard half a second later.
void whistle(DefaultElementLayer* element, bool withCard, SoundID id) {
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

void resetMovement(MoveableElementLayer* element) {
    const int uid = element->getElementUID();
    LevelModel* model = LevelModel::hasInstanceByElementUID(uid) ? LevelModel::getInstanceByElementUID(uid) : nullptr;
    if (!model) return;
    QVJoystickEventDispatcher* joystick = model->getJoystick();
    if (joystick) {
        joystick->reset();
        joystick->stopMovingBody();
    }
    model->fireStop();
    model->boostSpeed(false);
    // A respawned character stays where it is for the fall time.
    if (joystick && element->isChar(-1) && element->isOnStage() && element->getIsMy()) {
        joystick->blockUntil(TimeUtil::msNowServer() + GameSettings::msFallTime());
    }
}

void refillTank(VehicleElementLayer* tank) {
    const int full = GameSettings::startPlayerTankAmmo();
    if (DefaultWeapon* weapon = tank->getWeapon()) {
        weapon->addAmmo(full - tank->getAmmo());
    } else {
        tank->updateWeapon(WEAPON_TANK_1, full);
    }
}

}  // namespace

DefaultElementLayer* ApplyElementPropertyUpdateCMD::findElement(int uid) {
    if (DefaultElementLayer* element = getWorld()->getElementLayerByUID(uid)) return element;
    // A character driving a tank is not listed in the world.
    for (DefaultElementLayer* element : getWorld()->getElementLayerListByType(
             ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType, kNoElementType, kNoElementType)) {
        auto* tank = dynamic_cast<VehicleElementLayer*>(element);
        if (tank && !tank->isEmpty() && tank->getChar()->getElementUID() == uid) return tank->getChar();
    }
    return nullptr;
}

void ApplyElementPropertyUpdateCMD::run(void* command) {
    auto* message = commandAs<ElementPropertyUpdateCommand>(command);
    if (!message) return;
    DefaultElementLayer* element = findElement(message->elementUID);
    if (!element) return;
    const std::string& property = message->propertyName;
    auto* moveable = dynamic_cast<MoveableElementLayer*>(element);
    if (property == "PROPERTY_UNSET_REMOVE_FLAG") {
        if (moveable) moveable->unsetRemoveFlag();
    } else if (property == "PROPERTY_WHISTLE1") {
        whistle(element, false, SOUND_WHISTLE);
    } else if (property == "PROPERTY_WHISTLE_END") {
        whistle(element, false, SOUND_WHISTLE_GAME_ENDS);
    } else if (property == "PROPERTY_WHISTLE2") {
        whistle(element, true, SOUND_WHISTLE3);
    } else if (property == "PROPERTY_REGAIN_HP") {
        if (moveable) moveable->setHp(GameSettings::startPlayerCharHP(), 0);
    } else if (property == "PROPERTY_BLINK") {
        auto* character = dynamic_cast<CharElementLayer*>(element);
        ElementData* data = message->getData();
        if (!character) return;
        if (!data || !data->hasValue("blink")) {
            gameRefusalLog("ApplyElementPropertyUpdateCMD: PROPERTY_BLINK without a blink value; dropped");
            return;
        }
        character->blink(data->getValue("blink") == 1);
    } else if (property == "PROPERTY_VEHICLE_AMMO") {
        if (auto* tank = dynamic_cast<VehicleElementLayer*>(element)) refillTank(tank);
    } else if (property == "PROPERTY_RESET_MOVEMENT") {
        if (moveable) resetMovement(moveable);
    } else if (property == "PROPERTY_BASE_SPEED") {
        auto* character = dynamic_cast<CharElementLayer*>(element);
        ElementData* data = message->getData();
        if (!character) return;
        if (!data || !data->hasValue("baseSpeedSlow") || !data->hasValue("baseSpeedNormal") ||
            !data->hasValue("baseSpeedFast")) {
            gameRefusalLog("ApplyElementPropertyUpdateCMD: PROPERTY_BASE_SPEED without its speeds; dropped");
            return;
        }
        character->updateBaseSpeed(ElementData::fromFixed(data->getValue("baseSpeedSlow")),
                                   ElementData::fromFixed(data->getValue("baseSpeedNormal")),
                                   ElementData::fromFixed(data->getValue("baseSpeedFast")));
    }
    // "PROPERTY_EXPLODE" and names no row holds change nothing.
}

void ApplyPlayerPropertyUpdateCMD::run(void* command) {
    auto* message = commandAs<PlayerPropertyUpdateCommand>(command);
    if (!message) return;
    const int uid = message->operatorElementUID;
    if (!LevelModel::hasInstanceByElementUID(uid)) return;
    LevelModel* model = LevelModel::getInstanceByElementUID(uid);
    model->retain();
    tern::Vec2 position = message->position;
    // Coins, keys, kills and boosters count once; only the ammunition adds its value.
    if (message->addCoins > 0) GlobalLevelModel::sharedInstance()->addCoin(&position);
    if (message->addKeys > 0) model->addKey(&position);
    if (message->addNpcKillCounter > 0) model->ingameKillNpc();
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
        if (tern::Sprite* effect = AnimationCacheLoader::createTempSpriteWithAnimation("hitFX", 0)) {
            effect->setPosition(position);
            getWorld()->addChild(effect, message->zSort);
        }
        sound()->playSound(SOUND_BALL_WALL);
        break;
    }
    case 2: {
        tern::Animation* explosion = AnimationCacheLoader::getAnimationByCacheName("barrelExplosive1", 0);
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
        tern::Sprite* mat = image ? tern::Sprite::create(image) : nullptr;
        if (!mat) break;
        mat->setAnchorPoint(tern::Vec2(0.0f, 0.0f));
        mat->setPosition(position - tern::Vec2(kDoormatOffset, kDoormatOffset));
        getWorld()->addChild(mat, message->zSort);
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
    if (!commandAs<TeleportCommand>(command)) return;
    ItemModel::sharedInstance()->removeAppliedItems();
    SpeechModel::sharedInstance()->stopSpeech();
}
