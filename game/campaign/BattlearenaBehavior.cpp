/*
 * Puts the characters back on their teams' spawn points each time the level model's countdown
 * event fires. start subscribes to that event, and its callback runs setElements2DefaultPos, which
 * searches the world that initWithLevelProperties stored and sends the new positions through the
 * host's senders. So initWithLevelProperties has to come before the first countdown, as a reset
 * without a world returns at once. stop and the destructor both end the subscription.
 */
#include "game/campaign/BattlearenaBehavior.h"

#include "game/base/Angles.h"
#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/CommandData.h"
#include "game/net/HostSenders.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {

tern::EventDispatcher* dispatcher() { return tern::Director::getInstance()->getEventDispatcher(); }

}  // namespace

BattlearenaBehavior::BattlearenaBehavior(HostSenders& host) : _host(host) {
    gameLogLifecycle("BattlearenaBehavior", "constructor");
}

BattlearenaBehavior::~BattlearenaBehavior() {
    gameLogLifecycle("BattlearenaBehavior", "destructor");
    // The listener's callback holds this behaviour unretained.
    removeAllEventListeners();
}

bool BattlearenaBehavior::initWithLevelProperties(qvGameWorld* world) {
    _world = world;
    return true;
}

void BattlearenaBehavior::update(float) {}

void BattlearenaBehavior::start() {
    // A second start without a stop would otherwise leave two listeners, and each countdown would
    // run the reset twice.
    removeAllEventListeners();
    _listeners.push_back(dispatcher()->addCustomEventListener(
        EventNames::LEVELMODEL_COUNTDOWN_START, [this](tern::EventCustom*) { setElements2DefaultPos(); }));
}

void BattlearenaBehavior::stop() { removeAllEventListeners(); }

void BattlearenaBehavior::removeAllEventListeners() {
    for (tern::EventListenerCustom* listener : _listeners) dispatcher()->removeEventListener(listener);
    // Emptying the list makes a repeated call harmless: the destructor after stop finds nothing
    // left to remove.
    _listeners.clear();
}

void BattlearenaBehavior::setElements2DefaultPos() {
    if (!_world) return;
    tern::Vector<StaticElement*> points[2] = {
        _world->getStaticElementListByType(ELEMENT_SENSOR_SPAWN_TEAM0, kNoElementType, kNoElementType, kNoElementType,
                                           kNoElementType),
        _world->getStaticElementListByType(ELEMENT_SENSOR_SPAWN_TEAM1, kNoElementType, kNoElementType, kNoElementType,
                                           kNoElementType)};
    // Both lists are checked before anyone is touched, so a map with points for one team only
    // moves nobody. It also keeps the modulo by the list's size further down from dividing by
    // zero.
    if (points[0].empty()) {
        gameLog("BattlearenaBehavior: no spawn position defined for team 0/a/blue; nobody is moved");
        return;
    }
    if (points[1].empty()) {
        gameLog("BattlearenaBehavior: no spawn position defined for team 1/b/red; nobody is moved");
        return;
    }
    int64_t cursor[2] = {0, 0};
    tern::Vector<DefaultElementLayer*> elements = _world->getElementLayerListByType(
        ELEMENT_NPC_SOLDIER, ELEMENT_PLAYER_CHAR, ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType);
    for (DefaultElementLayer* listed : elements) {
        auto* moveable = dynamic_cast<MoveableElementLayer*>(listed);
        if (!moveable) continue;
        MoveableElementLayer* element = moveable;
        if (listed->isVehicle(-1)) {
            auto* vehicle = dynamic_cast<VehicleElementLayer*>(listed);
            // An empty tank stays where it is. For a driven one the driver takes over as element,
            // so the team, the body update and the move command below concern the character and
            // not the tank.
            if (!vehicle || vehicle->isEmpty()) continue;
            element = vehicle->getChar();
            _host.sendExitVehicleFromHost(element->getElementUID(), vehicle->getElementUID(), 0.0f, 0.0f);
        }
        const int team = element->getTeamIndex();
        tern::Vec2 position;
        if (team == 0 || team == 1) {
            tern::Vector<StaticElement*>& own = points[team];
            position = own.at(cursor[team])->getElementPosition();
            _host.sendElementBodyUpdateFromHost(element->getElementUID(), position, tern::Vec2(0.0f, 0.0f), 999, 0);
            // Wraps round, so characters beyond the number of points share them: with three points
            // the fourth character of a team gets index 0 again.
            cursor[team] = (cursor[team] + 1) % own.size();
        }
        if (element->isChar(-1)) {
            MoveCommandData* move = MoveCommandData::create();
            move->elementUID = element->getElementUID();
            move->pos = position;
            move->speed = 0.0f;
            // The facing of the element as listed: a driver's is its tank's.
            move->angle = static_cast<float>(moveable->setAngleByTeamIndex() * angles::kRadPerDeg);
            _host.sendMoveCommandFromHost(move);
        }
    }
}
