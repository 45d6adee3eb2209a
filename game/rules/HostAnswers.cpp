/*
 * Answers each player request by checking it against the host's world and handing the result to
 * the host's senders. A handler that needs an element, vehicle, character or player model looks it
 * up first and gives up when there is none, while the two weapon handlers pass their request on
 * without asking the map. Nothing is kept here between calls: the state lives in the map, the
 * element ownership and the level models. Positions come from the host's own elements, except for
 * projectiles, which start where the request says.
 */
#include "game/rules/HostAnswers.h"

#include <cmath>

#include <box2d/b2_body.h>

#include "game/base/GameLog.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/MineElementLayer.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/models/LevelModel.h"
#include "game/net/ClientRequests.h"
#include "game/net/CommandData.h"
#include "game/net/ElementData.h"
#include "game/net/ElementOwnership.h"
#include "game/net/HostSenders.h"
#include "game/world/MapLayer.h"
#include "game/world/PlayerLookup.h"
#include "tern/base/Macros.h"

namespace {
// Values of the "gfx" entry in a projectile request. addBullet2Host picks the kind of record by
// them: bullet and shell share one, the mine has its own, and another value yields no record.
constexpr int kProjectileBullet = 1;
constexpr int kProjectileShell = 2;
constexpr int kProjectileMine = 4;
}  // namespace

void HostAnswers::onFireStartRequest(FireStartCommandRequest* request) {
    FireStartData* data = request->getData();
    if (!data) return;
    // The cast gives null both for a UID the map does not know and for an element that cannot
    // move, so one test covers the two cases.
    if (dynamic_cast<MoveableElementLayer*>(_map.getElementLayerByUID(data->elementUID))) {
        _host.sendFireStartCommandFromHost(data);
    }
}

void HostAnswers::onBoostSpeedRequest(BoostSpeedCommandRequest* request) {
    qvDefaultElement* element = _map.getElementByUID(request->elementUID);
    if (!element) return;
    gameDetailLog("IngameLayer::onBoostSpeedRequest angle=%f", double(request->angle));
    // The position is the host's current one for the element; the request supplies only start, UID
    // and angle.
    _host.sendBoostSpeedCommandFromHost(request->start, request->elementUID, request->angle,
                                        element->getElementPosition());
}

void HostAnswers::onMoveRequest(MoveCommandRequest* request) {
    MoveCommandData* requested = request->getData();
    if (!requested) return;
    auto* element = dynamic_cast<MoveableElementLayer*>(_map.getElementLayerByUID(requested->elementUID));
    if (!element) return;
    // The answer is built in the move data the element hands out, not in the request's. Angle,
    // speed and request number are taken over, but the requested position is not.
    MoveCommandData* move = element->getCurrentMoveCommandData();
    // Peers apply the move after the senders' delay, so the position is predicted for that moment.
    // Sending the present one would put a moving element back by the way it covers meanwhile.
    move->pos = element->getPredictedFuturePosition(HostSenders::delayApply());
    move->angle = requested->angle;
    move->speed = requested->speed;
    move->requestNumber = requested->requestNumber;
    gameDetailLog("IngameLayer::onMoveRequest %s element %i angle %.0f speed %.1f at (%.0f, %.0f)",
                  PlayerLookup::gamepadOfCharacter(_ownership.getSteeringCharacter(requested->elementUID)).c_str(),
                  requested->elementUID, double(move->angle), double(move->speed), double(move->pos.x),
                  double(move->pos.y));
    _host.sendMoveCommandFromHost(move);
}

void HostAnswers::onUpdateWeaponRequest(UpdateWeaponCommandRequest* request) {
    if (request->getData()) _host.sendUpdateWeaponCommandFromHost(request->getData());
}

void HostAnswers::onUpdateWeaponDirectionRequest(UpdateWeaponDirectionRequest* request) {
    _host.sendUpdateWeaponDirectionFromHost(request->elementUID, request->angle);
}

void HostAnswers::onExitVehicleRequest(ExitVehicleCommandRequest* request) {
    const GameElementType none = kNoElementType;
    for (DefaultElementLayer* element : _map.getElementLayerListByType(ELEMENT_PLAYER_TANK, none, none, none, none)) {
        auto* vehicle = dynamic_cast<VehicleElementLayer*>(element);
        // A vehicle without a character is passed over because the command needs the driver's UID
        // as well as the vehicle's.
        if (!vehicle || !vehicle->getChar() || vehicle->getElementUID() != request->vehicleUID) continue;
        _host.sendExitVehicleFromHost(vehicle->getChar()->getElementUID(), request->vehicleUID, request->lastAngle,
                                      request->lastSpeed);
        // One vehicle answers the request; the search ends with the first match.
        return;
    }
}

void HostAnswers::onPickupOrDownRequest(PickupCommandRequest* request) {
    auto* character = dynamic_cast<CharElementLayer*>(_map.getElementLayerByUID(request->operatorElementUID));
    if (!character) return;
    // 1 picks up and -1 puts down; another value sends nothing.
    if (request->doPickup == 1) {
        _host.sendElementPickupCommandFromHost(request->operatorElementUID, request->pickupElementUID);
    } else if (request->doPickup == -1) {
        // Only what the character carries can be put down.
        DefaultElementLayer* carried = character->getElementPickedUp();
        // Covers empty hands as well as a different element, so a put-down that arrives twice is
        // logged and dropped once the first has taken effect.
        if (!carried || carried->getElementUID() != request->pickupElementUID) {
            gameLog("IngameLayer::onPickupOrDownRequest element %i is not carried by %i", request->pickupElementUID,
                    request->operatorElementUID);
            return;
        }
        tern::Vec2 drop = character->getPosition();
        // The drop point lies 30 points along the body's angle, which Box2D gives in radians: a
        // character at (100, 200) with angle 0 drops at (130, 200). Without a body the element
        // lands on the character's own position.
        if (b2Body* body = character->getBody()) {
            const float angle = body->GetAngle();
            drop += tern::Vec2(30.0f * std::cos(angle), 30.0f * std::sin(angle));
        }
        _host.sendElementPickdownCommandFromHost(request->operatorElementUID, request->pickupElementUID, drop);
    }
}

void HostAnswers::onRemovePlayerRequest(const std::string& gamepadName) {
    if (!LevelModel::hasInstanceByGamepadName(gamepadName)) {
        gameLog("IngameLayer::onRemovePlayerRequest no model for gamepad %s", gamepadName.c_str());
        return;
    }
    LevelModel* model = LevelModel::getInstanceByGamepadName(gamepadName);
    const int uid = model->isInTank() ? model->getPlayerVehicleElementUID() : model->getPlayerCharElementUID();
    _host.sendElementRemoveFromHost(uid, 0.0f);
}

// Unpacks the request and builds a new element record from it. Operator, position, force and
// explosion size come from the request, but the UID comes from the host's map, so that the host
// alone numbers new elements.
void HostAnswers::addBullet2Host(ElementData* data) {
    if (!data) return;
    const int operatorUID = data->getValue("operator");
    const tern::Vec2 force = data->getVec2Value("force");
    const tern::Vec2 position = data->getVec2Value("pos");
    const int gfx = data->getValue("gfx");
    const int uid = _map.getNextHostElementUIDSeed();
    const ExplosionSize size = ExplosionSize(data->getValue("explosionSize"));
    ElementData* record = nullptr;
    if (gfx == kProjectileMine) {
        // A mine takes no force, so the request's "force" value has no effect on it.
        record = MineElementLayer::getElementData(uid, position, operatorUID, size);
    } else if (gfx == kProjectileBullet || gfx == kProjectileShell) {
        record = BulletElementLayer::getElementData(uid, position, gfx, operatorUID, force, size);
    }
    TN_ASSERT(record, "undefined gfx for weapon");
    _host.sendNewElementFromHost(record, 0.0f);
}
