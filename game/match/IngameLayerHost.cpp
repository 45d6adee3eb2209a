// The host's fixed update: the contact rules (ContactRules) and the per-tick reports. And the
// host's answer to a client's map request: the whole world, to that client alone.
#include <box2d/b2_body.h>

#include "game/base/TimeUtil.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/MoveableElementLayer.h"
#include "game/elements/PlayerUIData.h"
#include "game/match/IngameLayer.h"
#include "game/models/LevelModel.h"
#include "game/net/ClientRequests.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ElementData.h"
#include "game/net/HostSenders.h"
#include "game/rules/ContactRules.h"
#include "game/rules/HostOutcomes.h"
#include "game/world/MapLayer.h"
#include "tern/base/Macros.h"

// The contact rules run before the ammo and hp scan, so whatever they change in those values is
// passed on in the same tick. On a machine that is not the host, none of this runs.
void IngameLayer::fixedUpdate(float dt) {
    // A host that lost its connection has no match left to decide, however long this screen stays.
    if (!_map || !_contacts || !_currentMatch.isHost()) return;
    _contacts->resolve(dt);
    reportAmmoAndHp();
    _contacts->sendVehicleEntry();
    // The countdown runs in the unit of dt. The tick that sends sets it to 100 without
    // subtracting, and a value of exactly zero still waits for the next tick.
    if (_positionCorrectionCountdown < 0.0f) {
        _positionCorrectionCountdown = 100.0f;
        sendPositionCorrection();
    } else {
        _positionCorrectionCountdown -= dt;
    }
}

void IngameLayer::reportAmmoAndHp() {
    // Each player element's ammo and hp are compared with the values stored at the last report, so
    // an unchanged element costs no model call and no message.
    for (DefaultElementLayer* layer : _map->getAllElementsLayers()) {
        auto* element = dynamic_cast<MoveableElementLayer*>(layer);
        if (!element) continue;
        PlayerUIData* data = element->getPlayerData();
        if (!data) continue;
        const int uid = element->getElementUID();
        const int ammo = element->getAmmo();
        if (ammo != data->_lastReportedAmmo) {
            // The new value is stored even if the element has no LevelModel, so a model that
            // appears later hears nothing until the ammo changes again.
            data->_lastReportedAmmo = ammo;
            if (LevelModel::hasInstanceByElementUID(uid))
                LevelModel::getInstanceByElementUID(uid)->inagameChangeCurrentAmmo(ammo);
            // Sent once per drop to zero: on the next tick the stored value is 0 as well, and the
            // outer comparison fails.
            if (ammo == 0) _outcomes->sendWeaponUpdate(uid, WEAPON_NONE, 0);
        }
        const int hp = element->getHp();
        if (hp != data->_lastReportedHp) {
            data->_lastReportedHp = hp;
            if (LevelModel::hasInstanceByElementUID(uid)) LevelModel::getInstanceByElementUID(uid)->ingameHpChange(hp);
        }
    }
}

void IngameLayer::sendPositionCorrection() {
    tern::Vector<ElementData*> list;
    for (b2Body* body = _map->getBodyList(); body; body = body->GetNext()) {
        qvDefaultElement* element = ElementPhysics::elementOf(body);
        // Only balls, vehicles and characters are corrected. The body may belong to no element, so
        // the null test has to come first.
        if (!element || !element->hasTTL()) continue;
        if (!element->isSoccerBall() && !element->isVehicle(-1) && !element->isChar(-1)) continue;
        auto* moving = dynamic_cast<qvPositionChange*>(element);
        if (!moving) continue;
        ElementData* record = ElementData::create();
        record->setElementUID(element->getElementUID());
        // Clients apply the correction after a delay, so the record holds the position predicted
        // for that moment and not the present one. onMoveRequest uses the same delay.
        record->setPos(moving->getPredictedFuturePosition(HostSenders::delayApply()));
        list.pushBack(record);
    }
    _hostSenders.sendElementPositionCorrectionFromHost(list);
}

void IngameLayer::onMapRequest(MapCommandRequest* request) {
    TN_ASSERT(_currentMatch.isHost(), "method only allowed when host");
    if (!_map) return;
    // The records are gathered anew for each request, so a late client gets the world as it is
    // now, addressed by its clientUID.
    tern::Vector<ElementData*> records = _map->getAllElementsDataList();
    _hostSenders.sendMapFromHost(request->clientUID, TimeUtil::getCurTime(), _mapName, records);
}
