// Projectile requests, item effects, keys, doors and speech pauses.
#include "game/base/GameLog.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DecorationElements.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/MineElementLayer.h"
#include "game/elements/PlayerUIData.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/match/IngameLayer.h"
#include "game/models/GamepadModel.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/SpeechModel.h"
#include "game/net/ClientRequests.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ElementData.h"
#include "game/net/HostSenders.h"
#include "game/world/MapLayer.h"
#include "tern/base/Macros.h"

namespace {
constexpr int kItemMobileGun = 41;
// These are the values of the "gfx" entry that addBullet2Host understands. It picks the kind of
// record by them, so a new projectile needs both a constant here and a branch there.
constexpr int kProjectileBullet = 1;
constexpr int kProjectileShell = 2;
constexpr int kProjectileMine = 4;
}  // namespace

void IngameLayer::addBullet2Host(ElementData* data) {
    if (!data || !_map) return;
    const int operatorUID = data->getValue("operator");
    const tern::Vec2 force = data->getVec2Value("force");
    const tern::Vec2 position = data->getVec2Value("pos");
    const int gfx = data->getValue("gfx");
    // The uid is drawn from the host's own seed, so the new element does not depend on a number
    // chosen by the client.
    const int uid = _map->getNextHostElementUIDSeed();
    const ExplosionSize size = ExplosionSize(data->getValue("explosionSize"));
    ElementData* record = nullptr;
    if (gfx == kProjectileMine) {
        // A mine takes no force, as it stays where it is laid. Bullets and shells share one record
        // type and differ in the gfx value passed along.
        record = MineElementLayer::getElementData(uid, position, operatorUID, size);
    } else if (gfx == kProjectileBullet || gfx == kProjectileShell) {
        record = BulletElementLayer::getElementData(uid, position, gfx, operatorUID, force, size);
    }
    TN_ASSERT(record, "undefined gfx for weapon");
    // Only the record is sent from here. This method does not put the projectile into the map
    // itself.
    _hostSenders.sendNewElementFromHost(record, 0.0f);
}

void IngameLayer::dropTank() {
    if (!_currentMatch.isHost() || !_map) return;
    // The tank is placed at the players' position and serves here to produce the data record that
    // is sent out.
    qvDefaultElement* tank = _map->createElement(ELEMENT_PLAYER_TANK, getPlayersPosition(), 0, 0);
    if (!tank) return;
    _hostSenders.sendNewElementFromHost(tank->getElementData(), 0.0f);
}

void IngameLayer::dropCoin(tern::Vec2 position) {
    if (!_map) return;
    // Unlike the tank, the coin is created and added to the map in one call, and its record is
    // then announced from the finished element.
    qvDefaultElement* coin = _map->createAndAddElement(ELEMENT_COLLECTABLE, position, COLLECTABLE_COIN, 1);
    if (!coin) return;
    _hostSenders.sendNewElementFromHost(coin->getElementData(), 0.0f);
}

void IngameLayer::addCharHP(int n) {
    // Works only while getPlayer returns a character. With a vehicle the cast fails and nothing
    // changes, and addTankHP is the counterpart for that case. Neither limits the sum here.
    auto* character = dynamic_cast<CharElementLayer*>(getPlayer());
    if (character) character->setHp(character->getHp() + n, 0);
}

void IngameLayer::addTankHP(int n) {
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(getPlayer());
    if (vehicle) vehicle->setHp(vehicle->getHp() + n, 0);
}

void IngameLayer::setTankSpeedUp() {
    if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(getPlayer())) vehicle->applySpeedUp();
}

void IngameLayer::setTankFrequenceUp() {
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(getPlayer());
    // The effect sits on the weapon, so a vehicle without one is left as it is.
    if (vehicle && vehicle->getWeapon()) vehicle->getWeapon()->setFrequenceUp();
}

void IngameLayer::onAddTankAmmo(const std::string& gamepadName, int n) {
    PlayerUIData* data = getPlayerUIDDataByGamepadName(gamepadName);
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(getPlayerElementByGamepad(gamepadName));
    if (!data || !vehicle) return;
    // The last reported count rises together with the ammo: a stored 5 and a gain of 10 give 15.
    // Where reportAmmoAndHp compares with this same record, the gain then does not show up as a
    // change.
    data->_lastReportedAmmo += n;
    if (vehicle->getWeapon()) vehicle->getWeapon()->addAmmo(n);
}

void IngameLayer::onItemApplyRequest(ItemApplyCommandRequest* request) {
    // The mobile gun is the only item handled here. Other item types are ignored without a log
    // line.
    if (request->itemType != kItemMobileGun || !_map) return;
    qvDefaultElement* gun =
        _map->createElement(ELEMENT_MOBILE_GUN, tern::Vec2(1.0f, 1.0f), request->operatorElementUID, 0);
    if (!gun) {
        gameLog("IngameLayer::onItemApplyRequest no element defined");
        return;
    }
    // The new element has to be announced before the pickup, because the pickup command refers to
    // it by uid only.
    _hostSenders.sendNewElementFromHost(gun->getElementData(), 0.0f);
    _hostSenders.sendElementPickupCommandFromHost(request->operatorElementUID, gun->getElementUID());
}

// A key opens door number 0, one of the two numbers that onOpenDoors acts on.
void IngameLayer::onCollectKey() { GlobalLevelModel::sharedInstance()->openDoors(0); }

void IngameLayer::onOpenDoors(int number) {
    if (!_map) return;
    const GameElementType none = kNoElementType;
    for (DefaultElementLayer* element : _map->getElementLayerListByType(ELEMENT_DOOR, none, none, none, none)) {
        auto* door = dynamic_cast<DoorElementLayer*>(element);
        // Doors carry no number of their own on these maps: every door is door 0.
        if (door && (number == -1 || number == 0)) door->openDoor();
    }
}

void IngameLayer::onUpdateSpeech() {
    SpeechModel* speech = SpeechModel::sharedInstance();
    auto* speaker = dynamic_cast<MoveableElementLayer*>(getElementLayerByUID(speech->getCurrentSpeekerUID()));
    if (!speaker) return;
    // Everything is frozen first and the speaker is paused for the speech afterwards, so the
    // speaker's own state is set last. If the speaker is not found, the map is not frozen at all.
    pauseGraphics(true);
    if (speaker->hasHP()) speaker->pause4Speech(speech->getCurrentSpeechText());
}

void IngameLayer::onStopSpeech() {
    auto* speaker = dynamic_cast<MoveableElementLayer*>(
        getElementLayerByUID(SpeechModel::sharedInstance()->getCurrentSpeekerUID()));
    // The reverse order of onUpdateSpeech: the speaker resumes, then the map is released. The
    // release does not depend on the speaker, so one that vanished during the speech cannot leave
    // the map frozen.
    if (speaker && speaker->hasHP()) speaker->resumeFromSpeech();
    pauseGraphics(false);
}

void IngameLayer::pauseGraphics(bool pause) {
    if (!_map) return;
    for (DefaultElementLayer* element : _map->getAllElementsLayers()) {
        // Elements without a parent are not attached to the scene and are passed over. An element
        // attached during a pause is not frozen by it.
        if (element->getParent()) element->freeze(pause);
    }
}

bool IngameLayer::hasProperty(const std::unordered_map<std::string, tern::Value>& map, const std::string& key) {
    // Only the presence of the key counts. A key that holds a null value still gives true.
    return map.find(key) != map.end();
}
