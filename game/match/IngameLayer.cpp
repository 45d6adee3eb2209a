/*
 * Holds the world of one match and drives it. The host builds it from the level's map and adds a
 * character for each user slot, while a joining peer rebuilds it from the host's snapshot. In each
 * frame update() advances the clock, runs the received commands, then the mode's rules and the
 * map, and at last sweeps out elements whose life has ended. onEnter() connects events to the
 * pieces that setMap() creates for the current map: outcomes, contacts, answers and campaign
 * effects. These refer to the map and must go before it, and onExit() takes everything down.
 */
#include "game/match/IngameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameMaps.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/base/TimeUtil.h"
#include "game/campaign/CampaignEffects.h"
#include "game/commands/MapCommandHandler.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/AutoAimBullets.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DelayedElementData.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/MoveableElementLayer.h"
#include "game/elements/PickupElements.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvNpc.h"
#include "game/match/MatchRoles.h"
#include "game/models/GamepadModel.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/LevelModel.h"
#include "game/models/UsageLog.h"
#include "game/net/ClientRequests.h"
#include "game/net/ClientSenders.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ElementData.h"
#include "game/net/HostCommands.h"
#include "game/net/HostIntake.h"
#include "game/net/HostSenders.h"
#include "game/net/MapData.h"
#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"
#include "game/rules/ContactRules.h"
#include "game/rules/HostAnswers.h"
#include "game/rules/HostOutcomes.h"
#include "game/rules/SoccerBehavior.h"
#include "game/sound/SoundModel.h"
#include "game/world/MapLayer.h"
#include "game/world/MyContactListener.h"
#include "game/world/PlayerLookup.h"
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"

namespace {

// Whole draws of the shared generator, as every random choice of the match makes them.
float drawUnit() { return NumberUtils::fRand_0_1(); }

}  // namespace

// The layer joins the autorelease pool only after a successful build, so a failed one can be
// deleted directly and the caller gets null. The destructor must therefore cope with a layer that
// is only partly set up.
IngameLayer* IngameLayer::createWithNewLevelByHost(const MatchRoles& roles, tern::Size size) {
    IngameLayer* layer = new IngameLayer(roles);
    if (!layer->initWithNewLevelByHost(size)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

IngameLayer* IngameLayer::createWithExistingLevelFromHost(const MatchRoles& roles, tern::Size size, MapData* mapData) {
    IngameLayer* layer = new IngameLayer(roles);
    if (!layer->initWithExistingLevelFromHost(size, mapData)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The layer hands each rule, executor and element the role it uses.
IngameLayer::IngameLayer(const MatchRoles& roles)
    : _currentMatch(roles.match),
      _hostSenders(roles.host),
      _clientSenders(roles.client),
      _session(roles.session),
      _intake(roles.intake),
      _clientIntake(roles.clientIntake),
      _models(roles.models),
      _input(roles.match, roles.client, _currentTime) {}

// Also runs for a layer that failed to build or never entered the stage, so it repeats what
// onExit() does. The intake is told first that this layer no longer serves it, before the map
// goes.
IngameLayer::~IngameLayer() {
    gameLogLifecycle("IngameLayer", "destructor");
    _intake.setElementOwnership(nullptr);
    setMap(nullptr);
    setModeBehavior(nullptr);
    setCommandsHandler(nullptr);
    setAutoAim(nullptr);
}

void IngameLayer::setMap(MapLayer* map) {
    // The pieces made for a world go with it.
    if (map != _map) {
        _campaign.reset();
        _answers.reset();
        _contacts.reset();
        _outcomes.reset();
    }
    game::setRetained(_map, map);
    _input.setWorld(_map);
    if (!_map) return;
    if (!_outcomes) _outcomes = std::make_unique<HostOutcomes>(_hostSenders, *_map);
    if (!_contacts) _contacts = std::make_unique<ContactRules>(_hostSenders, *_map, _currentMatch, *_outcomes);
    if (!_answers) _answers = std::make_unique<HostAnswers>(_hostSenders, *_map, *this);
    if (!_campaign)
        _campaign = std::make_unique<CampaignEffects>(_hostSenders, _clientSenders, _currentMatch, *_map, _models.flow);
}
void IngameLayer::setModeBehavior(DefaultBehavior* behavior) { game::setRetained(_modeBehavior, behavior); }
void IngameLayer::setCommandsHandler(MapCommandHandler* handler) { game::setRetained(_commandsHandler, handler); }
void IngameLayer::setAutoAim(AutoAimBullets* autoAim) { game::setRetained(_autoAim, autoAim); }

// The host's way in. The map is loaded first because the mode's behaviour, the aiming and the
// spawn points work on it. Without match data the level is -1, and if a map comes of that, the
// layer is complete without any players.
bool IngameLayer::initWithNewLevelByHost(tern::Size size) {
    if (!tern::Layer::init()) return false;
    setContentSize(size);
    MatchData* match = _currentMatch.getArenaMatchData();
    const int level = match ? match->getCurrentLevel() : -1;
    addMap(_models.saved.getMapNameByLevel(level), true);
    if (!_map) return false;
    scheduleUpdate();
    // Only the host's path schedules the fixed update; a joining peer runs on the frame update
    // alone.
    scheduleFixedUpdate(kFixedInterval, 0.0f);

    setModeBehavior(SoccerBehavior::createLevelBehavior(_map, _hostSenders, _currentMatch, _session));
    if (_modeBehavior) _modeBehavior->start();
    setAutoAim(AutoAimBullets::createWithWorld(_map));
    if (_autoAim) {
        // Captures the host's senders and not the layer, so the callback depends on nothing that
        // dies with this object. The argument after the UID is passed as undefined: the message
        // brings a velocity and an angle.
        _autoAim->setBodyUpdateSender([&host = _hostSenders](int uid, const tern::Vec2& velocity, int angleDeg) {
            host.sendElementBodyUpdateFromHost(uid, ElementBodyUpdateCommand::UNDEFINED_VALUE(), velocity, angleDeg, 0);
        });
    }
    if (!match) return true;

    // The gamepad names are collected first, so that characters are not created while the list of
    // slots is being walked. Each slot is then looked up again by its name and may turn out to be
    // null.
    std::vector<std::string> gamepads;
    for (PlayerSlotData* slot : match->getAllSlots()) {
        if (slot->type == SLOT_TYPE_USER) gamepads.push_back(slot->gamepadName);
    }
    for (const std::string& gamepad : gamepads) {
        gameLog("IngameLayer::initWithNewLevelByHost add gamepad: %s", gamepad.c_str());
        const int teamIndex = match->getTeamIndexByGamepad(gamepad);
        PlayerSlotData* slot = match->getSlotByGamepad(gamepad);
        // The record comes from the network: a slot without a team or a style is skipped.
        if (teamIndex < 0 || teamIndex > 2 || !slot) {
            gameLog("IngameLayer::initWithNewLevelByHost gamepad %s has no team; skipped", gamepad.c_str());
            continue;
        }
        const CharAnimationStyle style =
            slot->getPlayerProp() ? slot->getPlayerProp()->charAnimationStyle : STYLE_UNDEFINED;
        if (style == STYLE_UNDEFINED) {
            gameLog("IngameLayer::initWithNewLevelByHost gamepad %s has no character style; skipped", gamepad.c_str());
            continue;
        }
        // The outcomes exist here without a test because setMap() creates them together with the
        // map, and a failed map has already ended this method. The team index, checked above to be
        // 0 to 2, selects the spawn point.
        const tern::Vec2 spawn = _outcomes->getRandSpawnPoint(teamIndex);
        auto* character =
            dynamic_cast<CharElementLayer*>(_map->createAndAddElement(ELEMENT_PLAYER_CHAR, spawn, int(style), 0));
        if (!character) continue;
        character->_gamepadName = gamepad;
        character->setTeamIndex(teamIndex);
        // A character counts as this peer's own when its gamepad is connected here. The level
        // model, by contrast, is created for each user, remote ones included, whereas
        // initWithExistingLevelFromHost() creates it for its own gamepads only.
        if (GamepadModel::sharedInstance()->hasGamepad(gamepad)) character->setIsMy(true);
        LevelModel::createInstance(gamepad)->setPlayerCharElementUID(character->getElementUID());
        // Written into the slot as well, so that the character can be found from the match data
        // and not only through the level model.
        slot->charElementUID = character->getElementUID();
    }
    char query[96];
    // The buffer is ample: the fixed text has 22 characters and two integers need at most 11 each,
    // 44 in all.
    snprintf(query, sizeof(query), "event=match&npc=%i&user=%i", match->getTotalNpcs(), match->getTotalUsers());
    _models.usage.logUser(query);
    return true;
}

// The joining peer's way in. No mode behaviour, no automatic aiming and no fixed update are set
// up, which is why update() tests those pointers. Everything that can refuse the snapshot is
// checked before its elements are read.
bool IngameLayer::initWithExistingLevelFromHost(tern::Size size, MapData* mapData) {
    if (!tern::Layer::init()) return false;
    setContentSize(size);
    if (!mapData) return false;
    // The host's name becomes a file path here: only the game's own maps are opened.
    if (!GameMaps::isGameMap(mapData->mapName)) {
        gameLog("IngameLayer: the host's map \"%s\" is none of the game's maps; map refused", mapData->mapName.c_str());
        return false;
    }
    addMap(mapData->mapName, false);
    if (!_map) return false;
    // The snapshot's server time is on the host's clock, which this peer knows as its server clock.
    setCurrentTime(mapData->curTime + float(TimeUtil::msNowServer() - mapData->serverTime) / 1000.0f);
    int totalChars = 0;
    for (ElementData* record : mapData->elements) {
        // A UID stands for one element on the map, so a record whose UID is already taken is
        // skipped instead of being added a second time.
        if (_map->getElementByUID(record->getElementUID())) continue;
        qvDefaultElement* element = _map->addExistingElement(record);
        if (!element || !element->isChar(-1)) continue;
        ++totalChars;
        auto* character = dynamic_cast<CharElementLayer*>(element);
        // Characters without a gamepad name are not steered by a user. They are counted above but
        // need no ownership and no level model.
        if (!character || character->_gamepadName.empty()) continue;
        gameLog("IngameLayer::initWithExistingLevelFromHost char with gamepad: %s", character->_gamepadName.c_str());
        if (GamepadModel::sharedInstance()->hasGamepad(character->_gamepadName)) {
            character->setIsMy(true);
            LevelModel::createInstance(character->_gamepadName)->setPlayerCharElementUID(character->getElementUID());
        }
    }
    gameLog("IngameLayer::initWithExistingLevelFromHost total chars added: %i", totalChars);
    scheduleUpdate();
    return true;
}

// Replaces the current map, if there is one. Failure is not returned but shows in _map being null,
// which both init methods check right after the call. _mapName is set even then.
void IngameLayer::addMap(const std::string& mapName, bool isHost) {
    _mapName = mapName;
    // Called for its effect of creating the shared loader; the result is not needed here.
    AnimationCacheLoader::sharedInstance();
    removeCurrentMap();
    gameLog("IngameLayer::addMap %s", mapName.c_str());
    setMap(MapLayer::create(mapName, isHost));
    if (!_map) {
        gameLog("IngameLayer::addMap map %s could not be loaded", mapName.c_str());
        return;
    }
    setCommandsHandler(MapCommandHandler::create(
        {_currentMatch, &_session, &_clientSenders, &_clientIntake, &_models.flow, &_models.saved}));
    // The listeners are given the map, so they start only after setMap() has succeeded.
    // removeCurrentMap() stops them again before the map goes.
    _commandsHandler->startCommandListeners(_map, this);
    addChild(_map->getFullContainer());
}

// The command listeners go first, so that no command reaches a world that is being taken apart.
// Each part is tested and cleared, so the method may run with nothing loaded, as it does for the
// first map, and may be repeated.
void IngameLayer::removeCurrentMap() {
    if (_commandsHandler) {
        _commandsHandler->removeAllCommandListeners();
        setCommandsHandler(nullptr);
    }
    if (_map) {
        removeChild(_map->getFullContainer(), true);
        _map->removeAll();
        setMap(nullptr);
    }
    if (_modeBehavior) {
        _modeBehavior->stop();
        setModeBehavior(nullptr);
    }
}

qvDefaultElement* IngameLayer::getElementLayerByUID(int uid) { return _map ? _map->getElementByUID(uid) : nullptr; }

// Without a map a large extent is reported instead of zero, so callers that divide by the size or
// centre on it still get usable numbers.
tern::Size IngameLayer::getSize() { return _map ? _map->getSize() : tern::Size(10000, 10000); }

// Centres the visible area on the local player, or on the middle of the map when there is none.
// With 1280 by 720 visible and a player at (1000, 500), the origin is (360, 140). The result is
// not limited to the map: a player at (100, 100) gives (-540, -260).
tern::Rect IngameLayer::getViewport() {
    const tern::Size visible = tern::Director::getInstance()->getVisibleSize();
    tern::Vec2 centre;
    if (qvDefaultElement* player = getPlayer()) {
        centre = player->getElementPosition();
    } else {
        const tern::Size size = getSize();
        centre = tern::Vec2(size.width / 2, size.height / 2);
    }
    return tern::Rect(centre.x - visible.width / 2, centre.y - visible.height / 2, visible.width, visible.height);
}

void IngameLayer::update(float dt) {
    // The clock advances before any of the checks, so it also runs during a pause and outside a
    // level. Putting this behind a return would make the peers' match times drift apart.
    _currentTime += dt;
    TimeUtil::setCurTime(_currentTime);
    if (!_currentMatch.isInLevel()) return;
    // Commands run even while the match is paused. If they came after the pause check, a command
    // that ends the pause could never be carried out.
    if (_commandsHandler) _commandsHandler->runCommands();
    // A command may have taken the match down.
    if (!_currentMatch.isInLevel() || !_map) return;
    if (_currentMatch.isPaused()) return;
    _input.resendUnansweredMoves();
    if (_modeBehavior) _modeBehavior->update(dt);
    if (_autoAim) _autoAim->update(dt);
    // Tested again because the behaviour or the aiming may have led to the map being removed in
    // the meantime, and everything from here on uses it without a test.
    if (!_map) return;
    _map->update(dt);
    logPositions(dt);

    // Elements to be removed are noted first and removed after the loop. Removing one inside it
    // could destroy the very body whose GetNext() gives the next step. An element with life left
    // gets its own update here, an expired one none.
    _expired.clear();
    for (b2Body* body = _map->getBodyList(); body; body = body->GetNext()) {
        qvDefaultElement* element = ElementPhysics::elementOf(body);
        if (!element) continue;
        if (element->hasTTL()) {
            element->update(dt);
        } else {
            _expired.push_back(element);
        }
    }
    for (qvDefaultElement* element : _expired) _map->removeElement(element);
    _expired.clear();
    // Comes after the sweep. Debris that this call marks as finished therefore stays on the map
    // until the sweep of a following frame.
    updateDebrisContacts();
}

// Writes one line with the positions of balls, players and weapons, for comparing peers. A period
// of 0 or less turns it off. The countdown is set anew after each line and the overshoot is
// dropped: a period of 500 ms at 16 ms a frame gives a line every 32 frames, thus every 512 ms.
void IngameLayer::logPositions(float dt) {
    const int periodMs = GameSettings::msPositionLog();
    if (periodMs <= 0) return;
    _positionLogCountdown -= dt;
    if (_positionLogCountdown > 0.0f) return;
    _positionLogCountdown = float(periodMs) / 1000.0f;
    std::string line = "IngameLayer positions:";
    // Large enough for the longest entry: the name is cut at 60 characters, and a float printed
    // without decimals takes at most 40 with its sign, which makes 146 characters for a player.
    char part[160];
    const GameElementType none = kNoElementType;
    for (DefaultElementLayer* ball : _map->getElementLayerListByType(ELEMENT_SOCCER_BALL, none, none, none, none)) {
        const tern::Vec2 at = ball->getPosition();
        snprintf(part, sizeof(part), " ball (%.0f, %.0f)", double(at.x), double(at.y));
        line += part;
    }
    for (const auto& [gamepad, model] : LevelModel::getLevelModels()) {
        MoveableElementLayer* element = PlayerLookup::elementOf(_map, gamepad);
        if (!element) continue;
        const tern::Vec2 at = element->getPosition();
        snprintf(part, sizeof(part), " %.60s (%.0f, %.0f)", gamepad.c_str(), double(at.x), double(at.y));
        line += part;
    }
    for (DefaultElementLayer* element : _map->getElementLayerListByType(ELEMENT_COLLECTABLE, none, none, none, none)) {
        auto* item = dynamic_cast<CollectableElementLayer*>(element);
        if (!item || item->getCollectableType() != COLLECTABLE_WEAPON) continue;
        const tern::Vec2 at = item->getPosition();
        snprintf(part, sizeof(part), " weapon%d (%.0f, %.0f)", item->getSubelementID(), double(at.x), double(at.y));
        line += part;
    }
    gameLog("%s", line.c_str());
}

// Gives debris its reactions without the help of the physics engine's own response. Box2D reports
// the two fixtures of a contact in no useful order, so either may be the debris. If both are, the
// first is treated as debris, the second matches no case and nothing happens.
void IngameLayer::updateDebrisContacts() {
    for (const MyContact& contact : _map->getContacts()) {
        qvDefaultElement* first = ElementPhysics::elementOf(contact.fixtureA->GetBody());
        qvDefaultElement* second = ElementPhysics::elementOf(contact.fixtureB->GetBody());
        if (!first || !second) continue;
        const bool firstIsDebris = first->getType() == ELEMENT_DEBRIS;
        if (!firstIsDebris && second->getType() != ELEMENT_DEBRIS) continue;
        auto* debris = dynamic_cast<DebrisElementLayer*>(firstIsDebris ? first : second);
        qvDefaultElement* other = firstIsDebris ? second : first;
        if (!debris) continue;
        switch (other->getType()) {
        case ELEMENT_PLAYER_CHAR:
        case ELEMENT_PLAYER_TANK:
        case ELEMENT_NPC_SOLDIER:
        case ELEMENT_SOCCER_BALL:
            // The angle leads from the other element to the debris, so the piece moves away from
            // whatever touched it.
            debris->tryMoveInDirection(
                DefaultElementLayer::getAngleDegFrom(other->getElementPosition(), debris->getElementPosition()));
            break;
        case ELEMENT_WALL:
            // The life time is set to zero instead of removing the element here: removal would
            // change the contacts while this loop walks over them.
            if (debris->shouldRemoveOnCollisionWithWall()) debris->setTTL(0.0f);
            break;
        default:
            break;
        }
    }
}

// Tells the camera which points to keep in view. Following the player yields one point in each
// case, the zero point when there is no player. The ball mode yields none while no ball exists,
// and a mode that is not named here yields an empty list, so callers must handle that.
std::vector<tern::Vec2> IngameLayer::getComponentPositionsForFocus(CamMovementMode mode) {
    std::vector<tern::Vec2> positions;
    if (mode == CAM_MODE_FOLLOW_PLAYER) {
        positions.push_back(getPlayersPosition());
        return positions;
    }
    if (!_map) return positions;
    const GameElementType none = kNoElementType;
    if (mode == CAM_MODE_FOLLOW_BALL) {
        for (DefaultElementLayer* ball : _map->getElementLayerListByType(ELEMENT_SOCCER_BALL, none, none, none, none)) {
            positions.push_back(ball->getPosition());
        }
    } else if (mode == CAM_MODE_SHOW_ALL) {
        for (DefaultElementLayer* element : _map->getElementLayerListByType(ELEMENT_SOCCER_BALL, ELEMENT_PLAYER_CHAR,
                                                                            ELEMENT_PLAYER_TANK, none, none)) {
            if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(element)) {
                // An empty vehicle is left out, because a parked one would widen the view for no
                // player's benefit.
                if (vehicle->isEmpty()) continue;
            }
            positions.push_back(element->getPosition());
        }
    }
    return positions;
}

// Shows the given part of the map by scaling and moving the map's container. The smaller of the
// two ratios is taken so that the whole rectangle fits: a view of 1200 by 600 and a rectangle of
// 2400 by 900 give 0.5 and 0.67, hence 0.5. Empty rectangles are refused, as they would lead to a
// division by zero.
void IngameLayer::changeViewport(tern::Rect rect) {
    if (!_map || rect.size.width <= 0.0f || rect.size.height <= 0.0f) return;
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    float scale = std::min(w / rect.size.width, h / rect.size.height);
    // An element far off the map would ask for a tiny scale: keep the view usable instead.
    if (!(scale < kMaxViewportScale && scale > kMinViewportScale)) {
        gameLog("IngameLayer::changeViewport scale %f out of range; clamped", double(scale));
        scale = std::clamp(std::isfinite(scale) ? scale : kMaxViewportScale, kMinViewportScale + 0.001f,
                           kMaxViewportScale - 0.001f);
    }
    // Rounded up, so that no more than the rectangle shows (the camera keeps it on the map), and
    // placed at the scale it is shown at.
    float rounded = std::ceil(scale * 1000.0f) / 1000.0f;
    // Scales just below 1 snap to 1, which draws the map unscaled: 0.9904 is rounded up to 0.991
    // and then becomes 1. A scale of 0.6667 is merely rounded up to 0.667.
    if (rounded > 0.99f && scale < 1.0f) rounded = 1.0f;
    const tern::Vec2 c(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
    tern::Layer* container = _map->getFullContainer();
    // Continuing with a scale of 0.5 and a rectangle centred on (2000, 800), x is 300 - 600 - 1000
    // = -1300 and y is 150 - 300 - 400 = -550. Rounding down puts the container on whole points.
    container->setPosition(std::floor(w * rounded / 2 - w / 2 - c.x * rounded),
                           std::floor(h * rounded / 2 - h / 2 - c.y * rounded));
    container->setScale(rounded);
    // The wall drawn on above the map costs nothing while the view stays below the map's top.
    _map->showDrawnAbove(rect.getMaxY() + 2.0f / rounded > _map->getSize().height);
}

void IngameLayer::addDebugRect(tern::Rect rect) {
    if (!_map) return;
    tern::LayerColor* marker = tern::LayerColor::create(tern::Color4B::BLUE, rect.size.width, rect.size.height);
    marker->setPosition(rect.origin);
    // The opacity lies between 55 and 255, for example 155 for a draw of 0.5, so the marker can be
    // seen whatever is drawn. Each marker uses up one number of the shared generator.
    marker->setOpacity(uint8_t(int(drawUnit() * 200.0f + 55.0f)));
    _map->getFullContainer()->addChild(marker);
    marker->runAction(tern::Sequence::create(tern::DelayTime::create(1.0f), tern::RemoveSelf::create(), nullptr));
}

// Marks a place for one second with a square of 20 by 20 around it: the point (100, 50) puts the
// corner at (90, 40). The action removes the marker from the map by itself.
void IngameLayer::addDebugPoint(tern::Vec2 point) {
    if (!_map) return;
    tern::LayerColor* marker = tern::LayerColor::create(tern::Color4B::RED, 20.0f, 20.0f);
    marker->setPosition(point.x - 10.0f, point.y - 10.0f);
    _map->getFullContainer()->addChild(marker);
    marker->runAction(tern::Sequence::create(tern::DelayTime::create(1.0f), tern::RemoveSelf::create(), nullptr));
}

// The local player.

qvDefaultElement* IngameLayer::getPlayer() { return PlayerLookup::firstLocalPlayer(_map); }

// Returns -1 for no player, the same value that getSteeringCharacter() takes and gives for no
// character.
int IngameLayer::getPlayerUID() {
    qvDefaultElement* player = getPlayer();
    return player ? player->getElementUID() : -1;
}

// The zero point stands for no player as well as for a player who is really there; callers who
// must tell the two apart have to ask getPlayer().
tern::Vec2 IngameLayer::getPlayersPosition() {
    auto* player = dynamic_cast<DefaultElementLayer*>(getPlayer());
    return player ? player->getPosition() : tern::Vec2::ZERO;
}

bool IngameLayer::playerInVehicle() {
    qvDefaultElement* player = getPlayer();
    return player && player->isVehicle(-1);
}

// False in three cases: there is no local player, its element cannot be hit at all, or it has no
// hit points left.
bool IngameLayer::playerAlive() {
    auto* player = dynamic_cast<qvHitable*>(getPlayer());
    return player && player->hasHP();
}

// The types are treated differently: mobile guns are all listed, whoever owns them, but soldiers
// only when they are marked as the player's.
tern::Vector<DefaultElementLayer*> IngameLayer::getPlayersElements() {
    tern::Vector<DefaultElementLayer*> list;
    if (!_map) return list;
    const GameElementType none = kNoElementType;
    for (DefaultElementLayer* gun : _map->getElementLayerListByType(ELEMENT_MOBILE_GUN, none, none, none, none)) {
        list.pushBack(gun);
    }
    for (DefaultElementLayer* npc : _map->getElementLayerListByType(ELEMENT_NPC_SOLDIER, none, none, none, none)) {
        auto* asNpc = dynamic_cast<qvNpc*>(npc);
        if (asNpc && asNpc->isPlayersElement()) list.pushBack(npc);
    }
    return list;
}

void IngameLayer::setCurrentTime(float seconds) { _currentTime = seconds; }

// Finds the player character behind an element, or -1. A character stands for itself, a vehicle
// for its driver and a mobile gun for its owner. If character 12 drives tank 40, both UIDs give
// 12; with a soldier at the wheel or nobody in it, the tank gives -1. The UIDs 0 and -1 name no
// single element and are turned away before the lookup.
int IngameLayer::getSteeringCharacter(int elementUID) {
    if (elementUID == 0 || elementUID == -1 || !_map) return -1;
    qvDefaultElement* element = _map->getElementByUID(elementUID);
    if (!element) return -1;
    if (element->getType() == ELEMENT_PLAYER_CHAR) return elementUID;
    if (auto* vehicle = dynamic_cast<VehicleElementLayer*>(element)) {
        MoveableElementLayer* driver = vehicle->getChar();
        return driver && driver->getType() == ELEMENT_PLAYER_CHAR ? driver->getElementUID() : -1;
    }
    if (element->getType() == ELEMENT_MOBILE_GUN) {
        // A gun that is not the player's falls through to the -1 at the end, so its owner is not
        // reported.
        auto* npc = dynamic_cast<qvNpc*>(element);
        if (npc && npc->isPlayersElement()) return npc->getNpcExtras()->ownerUID;
    }
    return -1;
}

std::string IngameLayer::getSteeringGamepad(int elementUID) {
    return PlayerLookup::gamepadOfCharacter(getSteeringCharacter(elementUID));
}

// Event wiring.

void IngameLayer::addListener(const char* eventName, const std::function<void(tern::EventCustom*)>& callback) {
    // Kept for onExit(), which unregisters exactly the listeners in this list. The callbacks
    // capture the layer, so one registered elsewhere would outlive it.
    _listeners.push_back(
        tern::Director::getInstance()->getEventDispatcher()->addCustomEventListener(eventName, callback));
}

namespace {

// The level model that sent the event tells which player is meant. Without one the name is empty,
// and the receivers get the empty string, so they have to cope with a gamepad nobody has.
std::string gamepadOf(tern::EventCustom* event) {
    auto* model = QVEventData::targetFromEvent<LevelModel>(event);
    return model ? model->getGamepadName() : std::string();
}

}  // namespace

void IngameLayer::onEnter() {
    gameLog("IngameLayer::onEnter()");
    FixedUpdateLayer::onEnter();
    // Decided once, on entering the stage: a change of role later on would not add or remove these
    // listeners. They turn events raised on the host into messages to the peers, which a client
    // must not send.
    if (_currentMatch.isHost()) {
        _intake.setElementOwnership(this);
        addListener(EventNames::ADD_ELEMENT_2_HOST, [this](tern::EventCustom* event) {
            // The event brings the element together with a delay that is passed on with the
            // message. Either part may be null, and then nothing is sent.
            DelayedElementData* delayed = QVEventData::read(EventNames::ADD_ELEMENT_2_HOST, event);
            if (!delayed || !delayed->getData()) return;
            _hostSenders.sendNewElementFromHost(delayed->getData(), delayed->getDelay());
        });
        addListener(EventNames::REMOVE_ELEMENT_FROM_HOST, [this](tern::EventCustom* event) {
            DelayedElementData* delayed = QVEventData::read(EventNames::REMOVE_ELEMENT_FROM_HOST, event);
            if (!delayed || !delayed->getData()) return;
            _hostSenders.sendElementRemoveFromHost(delayed->getData()->getElementUID(), delayed->getDelay());
        });
        addListener(EventNames::ADD_BULLET_2_HOST, [this](tern::EventCustom* event) {
            if (_answers) _answers->addBullet2Host(QVEventData::read(EventNames::ADD_BULLET_2_HOST, event));
        });
        addListener(EventNames::SEND_ELEMENT_TO_SERVER_FOR_REMOVAL, [this](tern::EventCustom* event) {
            if (_outcomes)
                _outcomes->sendElementToServerForRemoval(
                    QVEventData::read(EventNames::SEND_ELEMENT_TO_SERVER_FOR_REMOVAL, event));
        });
        addListener(EventNames::CREATE_EXPLOSION_BY_HOST, [this](tern::EventCustom* event) {
            // The explosion data is copied by value, so an event without user data has to be
            // turned away before it is read.
            if (!event->getUserData() || !_outcomes) return;
            const ExplosionData data = QVEventData::read(EventNames::CREATE_EXPLOSION_BY_HOST, event);
            _outcomes->createExplosionByHost(data.operatorElementUID, data.pos, data.explosionSize, data.delaySec);
        });
    }
    // Registered on host and client alike, since every peer has to place elements on its own map.
    // This is the local step; telling the others is done by the host's listeners above.
    addListener(EventNames::ADD_ELEMENT_2_STAGE, [this](tern::EventCustom* event) {
        qvDefaultElement* element = QVEventData::read(EventNames::ADD_ELEMENT_2_STAGE, event);
        if (!element || !_map) return;
        _map->addElement(element, 0);
        gameLog("IngameLayer addElement2Stage uid %i, type %i", element->getElementUID(), int(element->getType()));
    });
    addListener(EventNames::DEBUG_POINT, [this](tern::EventCustom* event) {
        if (event->getUserData()) addDebugPoint(QVEventData::read(EventNames::DEBUG_POINT, event));
    });
    addListener(EventNames::DEBUG_RECT, [this](tern::EventCustom* event) {
        if (event->getUserData()) addDebugRect(QVEventData::read(EventNames::DEBUG_RECT, event));
    });
    addListener(EventNames::BALL_JUMP_SOUND, [this](tern::EventCustom*) {
        // The ball may still be rolling after a goal or at the end; in the cooldown its sounds are
        // left out.
        if (!_currentMatch.isInCooldown()) SoundModel::sharedInstance()->playSound(SOUND_BALL_JUMP);
    });
    addListener(EventNames::BALL_WALL_SOUND, [this](tern::EventCustom*) {
        if (!_currentMatch.isInCooldown()) SoundModel::sharedInstance()->playSound(SOUND_BALL_WALL);
    });
    addListener(EventNames::REQUEST_PICKUP_OR_DOWN, [this](tern::EventCustom* event) {
        // The request listeners below follow one pattern: an event without data is ignored, and so
        // is one that arrives while there is no map, as _answers exists only together with it.
        if (auto* request = QVEventData::read(EventNames::REQUEST_PICKUP_OR_DOWN, event); request && _answers)
            _answers->onPickupOrDownRequest(request);
    });
    addListener(EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT, [this](tern::EventCustom* event) {
        if (auto* request = QVEventData::read(EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT, event); request && _answers)
            _answers->onMoveRequest(request);
    });
    addListener(EventNames::REQUEST_UPDATE_WEAPON_DIRECTION, [this](tern::EventCustom* event) {
        if (auto* request = QVEventData::read(EventNames::REQUEST_UPDATE_WEAPON_DIRECTION, event); request && _answers)
            _answers->onUpdateWeaponDirectionRequest(request);
    });
    addListener(EventNames::REQUEST_UPDATE_WEAPON, [this](tern::EventCustom* event) {
        if (auto* request = QVEventData::read(EventNames::REQUEST_UPDATE_WEAPON, event); request && _answers)
            _answers->onUpdateWeaponRequest(request);
    });
    // Events from the player's own controls go to the input piece with the name of the gamepad, in
    // contrast to the requests around them, which go to the answers. The input piece is a member
    // and exists without a map.
    addListener(EventNames::UI_EXIT_TANK_REQUEST,
                [this](tern::EventCustom* event) { _input.onUIExitTankRequest(gamepadOf(event)); });
    addListener(EventNames::REQUEST_FIRE_START, [this](tern::EventCustom* event) {
        if (auto* request = QVEventData::read(EventNames::REQUEST_FIRE_START, event); request && _answers)
            _answers->onFireStartRequest(request);
    });
    addListener(EventNames::REQUEST_MAP_BY_CLIENT, [this](tern::EventCustom* event) {
        if (auto* request = QVEventData::read(EventNames::REQUEST_MAP_BY_CLIENT, event)) onMapRequest(request);
    });
    addListener(EventNames::REQUEST_EXIT_VEHICLE, [this](tern::EventCustom* event) {
        if (auto* request = QVEventData::read(EventNames::REQUEST_EXIT_VEHICLE, event); request && _answers)
            _answers->onExitVehicleRequest(request);
    });
    addListener(EventNames::REQUEST_REMOVE_PLAYER, [this](tern::EventCustom* event) {
        if (event->getUserData() && _answers)
            _answers->onRemovePlayerRequest(QVEventData::read(EventNames::REQUEST_REMOVE_PLAYER, event));
    });
    addListener(EventNames::LEVELMODEL_UI_UPDATE_WEAPON,
                [this](tern::EventCustom* event) { _input.onUIUpdateWeapon(gamepadOf(event)); });
    addListener(EventNames::SPEECHMODEL_SPEECH_UPDATE, [this](tern::EventCustom*) {
        if (_campaign) _campaign->onUpdateSpeech();
    });
    addListener(EventNames::SPEECHMODEL_SPEECH_STOP, [this](tern::EventCustom*) {
        if (_campaign) _campaign->onStopSpeech();
    });
    addListener(EventNames::LEVELMODEL_OPEN_DOORS, [this](tern::EventCustom* event) {
        // Campaign events are passed on only while a map exists. The effects are made anew with
        // each map, so look them up through _campaign at the time of the event instead of
        // capturing the pointer.
        if (_campaign) _campaign->onOpenDoors(QVEventData::read(EventNames::LEVELMODEL_OPEN_DOORS, event));
    });
    addListener(EventNames::LEVELMODEL_TANK_AMMO_ADD, [this](tern::EventCustom* event) {
        if (_campaign)
            _campaign->onAddTankAmmo(gamepadOf(event), QVEventData::read(EventNames::LEVELMODEL_TANK_AMMO_ADD, event));
    });
    addListener(EventNames::LEVELMODEL_UI_FIRE_START,
                [this](tern::EventCustom* event) { _input.onUIFireStart(gamepadOf(event)); });
    addListener(EventNames::LEVELMODEL_UI_FIRE_STOP,
                [this](tern::EventCustom* event) { _input.onUIFireStop(gamepadOf(event)); });
    addListener(EventNames::LEVELMODEL_UI_BOOST_SPEED, [this](tern::EventCustom* event) {
        _input.onUIBoostSpeed(gamepadOf(event), QVEventData::read(EventNames::LEVELMODEL_UI_BOOST_SPEED, event));
    });
    addListener(EventNames::REQUEST_ITEM_APPLY, [this](tern::EventCustom* event) {
        if (auto* request = QVEventData::read(EventNames::REQUEST_ITEM_APPLY, event); request && _campaign)
            _campaign->onItemApplyRequest(request);
    });
    addListener(EventNames::REQUEST_BOOST_SPEED, [this](tern::EventCustom* event) {
        if (auto* request = QVEventData::read(EventNames::REQUEST_BOOST_SPEED, event); request && _answers)
            _answers->onBoostSpeedRequest(request);
    });
    addListener(EventNames::LEVELMODEL_COLLECT_KEY, [this](tern::EventCustom*) {
        if (_campaign) _campaign->onCollectKey();
    });
}

// Relies on a custom listener's ID being the event name it was registered with. It looks at this
// layer's own list, not at what other objects listen to.
bool IngameLayer::listensTo(const std::string& eventName) const {
    return std::any_of(_listeners.begin(), _listeners.end(),
                       [&](tern::EventListenerCustom* listener) { return listener->getListenerID() == eventName; });
}

// Names come in the order of registration, and an event registered twice would appear twice. Off
// the stage the list is empty.
std::vector<std::string> IngameLayer::listenedEvents() const {
    std::vector<std::string> names;
    for (tern::EventListenerCustom* listener : _listeners) names.push_back(listener->getListenerID());
    return names;
}

// The listeners go before the map, so no event can reach the world while it is taken down. The map
// is gone afterwards and onEnter() does not load one: a layer that has left the stage cannot go on
// with its match, and a new one has to be created.
void IngameLayer::onExit() {
    gameLog("IngameLayer::onExit()");
    FixedUpdateLayer::onExit();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    for (tern::EventListenerCustom* listener : _listeners) dispatcher->removeEventListener(listener);
    _listeners.clear();
    _intake.setElementOwnership(nullptr);
    removeCurrentMap();
}
