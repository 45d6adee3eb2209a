/*
 * Carries out the effects of campaign items, keys and speeches on one match's world. applyItem
 * switches on the item's kind and passes the work to the methods below or to the local player's
 * level model. The hit point, speed and fire rate methods look up the first local player afresh on
 * each call and do nothing when it is missing or of the wrong class. The mobile gun takes a longer
 * way: applyItem sends a request, and onItemApplyRequest answers it by creating the gun and
 * sending it out. Speeches come in pairs, onUpdateSpeech freezing the elements and onStopSpeech
 * releasing them.
 */
#include "game/campaign/CampaignEffects.h"

#include "game/base/GameLog.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DecorationElements.h"
#include "game/elements/DefaultWeapon.h"
#include "game/elements/PlayerUIData.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/models/GamepadModel.h"
#include "game/models/ItemModel.h"
#include "game/models/LevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/models/SpeechModel.h"
#include "game/net/ClientRequests.h"
#include "game/net/ClientSenders.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ElementData.h"
#include "game/net/HostSenders.h"
#include "game/world/MapLayer.h"
#include "game/world/PlayerLookup.h"

namespace {
// applyItem's last case sends this same number as a literal, so the two have to change together.
constexpr int kItemMobileGun = 41;
}  // namespace

int CampaignEffects::localPlayerUID() {
    qvDefaultElement* player = PlayerLookup::firstLocalPlayer(&_map);
    return player ? player->getElementUID() : -1;
}

void CampaignEffects::applyItem(const ItemData& item) {
    const std::string& gamepad = GamepadModel::getFirstPlayerGamepadName();
    // The instance is fetched only once it is known to exist; without a model, weapon items and
    // tank ammunition have no effect.
    LevelModel* model =
        LevelModel::hasInstanceByGamepadName(gamepad) ? LevelModel::getInstanceByGamepadName(gamepad) : nullptr;
    switch (item.itemType) {
    case 11:
    case 12:
        if (model) model->uiUpdateWeapon(WeaponType(item.weaponType), item.count);
        break;
    case 13:
        addCharHP(item.count);
        break;
    case 21:
        dropTank();
        break;
    case 22:
        if (model) model->addTankAmmo(item.count);
        break;
    case 23:
        addTankHP(item.count);
        break;
    case 24:
        setTankSpeedUp();
        break;
    case 25:
        setTankFrequenceUp();
        break;
    case 31:
        enableCoinsMagnet(true);
        break;
    case 41:
        _client.sendItemApplyRequestToHost(localPlayerUID(), 41);
        break;
    default:
        break;
    }
}

tern::Vec2 CampaignEffects::playersPosition() {
    auto* player = dynamic_cast<DefaultElementLayer*>(PlayerLookup::firstLocalPlayer(&_map));
    // Without a local player element the result is the origin, and dropTank then creates its tank
    // there.
    return player ? player->getPosition() : tern::Vec2::ZERO;
}

void CampaignEffects::dropTank() {
    if (!_match.isHost()) return;
    qvDefaultElement* tank = _map.createElement(ELEMENT_PLAYER_TANK, playersPosition(), 0, 0);
    if (!tank) return;
    _host.sendNewElementFromHost(tank->getElementData(), 0.0f);
}

void CampaignEffects::dropCoin(tern::Vec2 position) {
    qvDefaultElement* coin = _map.createAndAddElement(ELEMENT_COLLECTABLE, position, COLLECTABLE_COIN, 1);
    if (!coin) return;
    _host.sendNewElementFromHost(coin->getElementData(), 0.0f);
}

void CampaignEffects::addCharHP(int n) {
    // The cast decides whether the item counts: a local player's element that is not a character
    // gets nothing. addTankHP tests for a vehicle in the same way.
    auto* character = dynamic_cast<CharElementLayer*>(PlayerLookup::firstLocalPlayer(&_map));
    if (character) character->setHp(character->getHp() + n, 0);
}

void CampaignEffects::addTankHP(int n) {
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(PlayerLookup::firstLocalPlayer(&_map));
    if (vehicle) vehicle->setHp(vehicle->getHp() + n, 0);
}

void CampaignEffects::setTankSpeedUp() {
    if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(PlayerLookup::firstLocalPlayer(&_map)))
        vehicle->applySpeedUp();
}

void CampaignEffects::setTankFrequenceUp() {
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(PlayerLookup::firstLocalPlayer(&_map));
    if (vehicle && vehicle->getWeapon()) vehicle->getWeapon()->setFrequenceUp();
}

void CampaignEffects::onAddTankAmmo(const std::string& gamepadName, int n) {
    PlayerUIData* data = PlayerLookup::dataOf(&_map, gamepadName);
    auto* vehicle = dynamic_cast<VehicleElementLayer*>(PlayerLookup::elementOf(&_map, gamepadName));
    if (!data || !vehicle) return;
    // The reported count goes up by the same n that the weapon is given: with 20 on record and n =
    // 10 it stands at 30.
    data->_lastReportedAmmo += n;
    if (vehicle->getWeapon()) vehicle->getWeapon()->addAmmo(n);
}

void CampaignEffects::onItemApplyRequest(ItemApplyCommandRequest* request) {
    if (request->itemType != kItemMobileGun) return;
    qvDefaultElement* gun =
        _map.createElement(ELEMENT_MOBILE_GUN, tern::Vec2(1.0f, 1.0f), request->operatorElementUID, 0);
    if (!gun) {
        gameLog("IngameLayer::onItemApplyRequest no element defined");
        return;
    }
    // The order matters: the pickup command names the gun by its UID, which a peer can resolve
    // only once the new element has reached it.
    _host.sendNewElementFromHost(gun->getElementData(), 0.0f);
    _host.sendElementPickupCommandFromHost(request->operatorElementUID, gun->getElementUID());
}

void CampaignEffects::onCollectKey() { _flow.openDoors(0); }

void CampaignEffects::onOpenDoors(int number) {
    const GameElementType none = kNoElementType;
    for (DefaultElementLayer* element : _map.getElementLayerListByType(ELEMENT_DOOR, none, none, none, none)) {
        auto* door = dynamic_cast<DoorElementLayer*>(element);
        // Doors carry no number of their own on these maps: every door is door 0.
        if (door && (number == -1 || number == 0)) door->openDoor();
    }
}

void CampaignEffects::onUpdateSpeech() {
    SpeechModel* speech = SpeechModel::sharedInstance();
    auto* speaker = dynamic_cast<MoveableElementLayer*>(_map.getElementByUID(speech->getCurrentSpeekerUID()));
    if (!speaker) return;
    // The freeze comes before pause4Speech because it takes in the speaker too. A missing speaker
    // has returned above, so nothing is frozen for a speech that nobody gives.
    pauseGraphics(true);
    if (speaker->hasHP()) speaker->pause4Speech(speech->getCurrentSpeechText());
}

void CampaignEffects::onStopSpeech() {
    auto* speaker = dynamic_cast<MoveableElementLayer*>(
        _map.getElementByUID(SpeechModel::sharedInstance()->getCurrentSpeekerUID()));
    if (speaker && speaker->hasHP()) speaker->resumeFromSpeech();
    // Runs even when the speaker is gone or has no hit points left, as otherwise the elements
    // frozen for the speech would stay frozen.
    pauseGraphics(false);
}

void CampaignEffects::pauseGraphics(bool pause) {
    for (DefaultElementLayer* element : _map.getAllElementsLayers()) {
        // Elements without a parent are not in the scene tree and are left out.
        if (element->getParent()) element->freeze(pause);
    }
}

bool CampaignEffects::hasProperty(const std::unordered_map<std::string, tern::Value>& map, const std::string& key) {
    return map.find(key) != map.end();
}
