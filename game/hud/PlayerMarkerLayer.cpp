/*
 * Keeps a plate and a boost bar above the figure of each named player. Both update and visit run
 * computeTargets, which walks the world's player elements, finds each figure's top and passes that
 * point to updateDataForCharacter; this fetches or builds the marker, moves it and sets its bar.
 * The gamepad name is the key throughout: it is the marker's node name and what the removal pass
 * looks up in the world. _targets holds plain pointers to the markers, so an entry has to go when
 * its child does.
 */
#include "game/hud/PlayerMarkerLayer.h"

#include <algorithm>

#include "game/base/GameLog.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "game/hud/HudSupport.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/net/CurrentMatch.h"
#include "game/net/MatchData.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Log.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"

const tern::Size PlayerMarkerLayer::kPercentBarSize(64, 10);

namespace {

// A marker's point is the top of its player's figure as drawn; the plate and the bar stand this far
// above it, in screen points, so the bar clears the head by a few points whatever the zoom.
constexpr float kBaseHeight = 42.0f;
constexpr float kPlateWidth = 64.0f;
constexpr float kPlateHeight = 50.0f;
constexpr float kCleanupPeriod = 3.0f;
constexpr float kBarFade = 0.33f;

const std::string& gamepadNameOf(CharElementLayer* character) { return character->_gamepadName; }

// The top of a figure in its element's space: the sprite's upper edge, or the element's point.
float figureTop(tern::Node* sprite) { return sprite ? std::max(0.0f, sprite->getBoundingBox().getMaxY()) : 0.0f; }

}  // namespace

PlayerMarkerLayer* PlayerMarkerLayer::createWithWorld(const CurrentMatch& match, qvGameWorld* world) {
    auto* layer = new PlayerMarkerLayer(match);
    layer->_world = world;
    layer->autorelease();
    return layer;
}

PlayerMarkerLayer::PlayerMarkerLayer(const CurrentMatch& match) : _match(match) {
    gameLogLifecycle("PlayerMarkerLayer", "constructor");
}

PlayerMarkerLayer::~PlayerMarkerLayer() { gameLogLifecycle("PlayerMarkerLayer", "destructor"); }

void PlayerMarkerLayer::onEnter() {
    tern::Layer::onEnter();
    scheduleUpdate();
}

void PlayerMarkerLayer::onExit() {
    tern::Layer::onExit();
    unscheduleUpdate();
}

void PlayerMarkerLayer::update(float dt) {
    _cleanupCountdown -= dt;
    // The countdown starts at 5 s, so the first removal pass comes later than the following ones,
    // which are 3 s apart. Removal runs before the targets are computed, so the pass below places
    // only markers that are still wanted.
    if (_cleanupCountdown < 0) {
        _cleanupCountdown = kCleanupPeriod;
        removeNonExistingPlayer();
    }
    computeTargets();
}

void PlayerMarkerLayer::visit(tern::Renderer* renderer, const tern::Mat4& parentTransform, uint32_t parentFlags) {
    // Placed again as the frame is drawn, after the match and the camera have moved for it: a marker
    // never trails its player, however fast the view zooms.
    if (isVisible()) computeTargets();
    tern::Layer::visit(renderer, parentTransform, parentFlags);
}

tern::Vec2 PlayerMarkerLayer::markerPointOf(tern::Node* element, float top) {
    // The element's own point, lifted to the figure's top in the element's parent: the world's zoom
    // and scroll then apply to the lift as they do to the figure.
    tern::Vec2 point = element->getPosition() + tern::Vec2(0, top);
    // With a parent scaled by 0.5 about the world's origin, an element at (100, 50) and a top of
    // 80 give (100, 130) here and (50, 65) in the world: the lift shrinks to 40 along with the
    // figure. An element without a parent keeps its point as it is.
    if (tern::Node* parent = element->getParent()) point = parent->convertToWorldSpace(point);
    return getParent() ? convertToNodeSpace(point) : point;
}

void PlayerMarkerLayer::computeTargets() {
    if (!_world) return;
    tern::Vector<DefaultElementLayer*> elements = _world->getElementLayerListByType(
        ELEMENT_PLAYER_TANK, ELEMENT_PLAYER_CHAR, kNoElementType, kNoElementType, kNoElementType);
    // Reset on each pass, so the value can fall again when a tall figure leaves; it is 0 when no
    // figure is found.
    _highestFigureTop = 0.0f;
    for (DefaultElementLayer* element : elements) {
        if (element->isVehicle(-1)) {
            auto* vehicle = dynamic_cast<VehicleElementLayer*>(element);
            // The order of the tests matters: getChar() is used without a null check, so isEmpty()
            // has to rule out a tank with nobody in it first. Tanks driven by an NPC get no
            // marker.
            if (!vehicle || vehicle->isEmpty() || vehicle->getChar()->isNpcChar(-1)) continue;
            auto* driver = dynamic_cast<CharElementLayer*>(vehicle->getChar());
            if (!driver) continue;
            const float top = figureTop(vehicle->getVehicleBodySprite());
            _highestFigureTop = std::max(_highestFigureTop, top);
            // The point comes from the tank, while the name and the boost come from its driver. A
            // player therefore keeps the same marker when boarding or leaving a tank.
            updateDataForCharacter(driver, markerPointOf(vehicle, top));
        } else if (auto* character = dynamic_cast<CharElementLayer*>(element)) {
            const float top = figureTop(character->getCharSprite());
            _highestFigureTop = std::max(_highestFigureTop, top);
            updateDataForCharacter(character, markerPointOf(character, top));
        }
    }
}

void PlayerMarkerLayer::updateDataForCharacter(CharElementLayer* character, const tern::Vec2& position) {
    const std::string& gamepadName = gamepadNameOf(character);
    // A marker without a name could not be found again by getMarkerByGamepadName, and the removal
    // pass skips nameless children.
    if (gamepadName.empty()) return;
    tern::Node* marker = getMarkerByGamepadName(gamepadName, character->getTeamIndex());
    setMarkersTargetPosition(marker, position);

    const int uid = character->getElementUID();
    // The marker has already been moved at this point; an element without a level model just
    // leaves its bar untouched.
    if (!LevelModel::hasInstanceByElementUID(uid)) return;
    const float fraction = LevelModel::getInstanceByElementUID(uid)->getMSLeft4BoostPercent();
    auto* frame = dynamic_cast<tern::LayerColor*>(marker->getChildByTag(kTagPercentBg));
    auto* fill = dynamic_cast<tern::LayerColor*>(marker->getChildByTag(kTagPercentColour));
    if (!frame || !fill) return;
    const float fillWidth = fill->getContentSize().width;
    fill->setScaleX(fraction);
    // Scaling shrinks the fill about its middle, so it is shifted left by half the lost width to
    // hold its left edge in place. With a fill 62 wide, x is -64 + 31 + 2 = -31 at fraction 1, the
    // same as when built, and -46.5 at fraction 0.5.
    fill->setPositionX(-kPercentBarSize.width + fillWidth * fraction / 2 + 2);

    const bool want = fraction < 1.0f;
    // The fill's user data serves only as a flag for "bar faded in"; the pointer is not followed.
    // Without it, each call, and there can be two per frame, would start the fade again.
    const bool shown = fill->getUserData() != nullptr;
    if (want == shown) return;
    // A fade-out still running ends in a callback that hides its node. It has to be stopped first,
    // or it would hide a bar that has just been shown again.
    frame->stopAllActions();
    fill->stopAllActions();
    if (want) {
        fill->setUserData(this);
        // Visibility comes back before the fade-in, since a finished fade-out left both nodes
        // hidden.
        fill->setVisible(true);
        frame->setVisible(true);
        frame->runAction(tern::FadeIn::create(kBarFade));
        fill->runAction(tern::FadeIn::create(kBarFade));
    } else {
        fill->setUserData(nullptr);
        frame->runAction(tern::Sequence::create(
            tern::FadeOut::create(kBarFade), tern::CallFunc::create([frame] { frame->setVisible(false); }), nullptr));
        fill->runAction(tern::Sequence::create(tern::FadeOut::create(kBarFade),
                                               tern::CallFunc::create([fill] { fill->setVisible(false); }), nullptr));
    }
}

// 42 - 32 + 50 = 60: the plate's lower edge stands 10 points above the figure and the plate is 50
// high.
float PlayerMarkerLayer::getHeightAboveFigure() { return kBaseHeight - 32 + kPlateHeight; }

tern::Node* PlayerMarkerLayer::getMarkerByGamepadName(const std::string& gamepadName, int) {
    // The number and the colour are chosen once, when the marker is built; later calls return the
    // same node without reading the match record.
    if (tern::Node* existing = getChildByName(gamepadName)) return existing;

    MatchData* match = _match.getArenaMatchData();
    // The index counts from 0 and the label from 1, so index 0 reads "P1". Without a match record
    // the index is -1.
    const int index = match ? match->getGamepadIndex(gamepadName) : -1;
    tern::Layer* marker = tern::Layer::create();
    marker->setName(gamepadName);

    tern::LayerColor* plate = tern::LayerColor::create(GamepadModel::getGamepadColor(index), kPlateWidth, kPlateHeight);
    marker->addChild(plate);
    plate->setTag(kTagPlayerNumberBg);
    plate->setPosition(tern::Vec2(-kPlateWidth / 2, kBaseHeight - 32));

    if (tern::Label* label =
            hud::createLabel(tern::StringUtils::format("P%i", index + 1), hud::kPosterFont, 40, "PlayerMarkerLayer")) {
        label->setHorizontalAlignment(tern::TextHAlignment::CENTER);
        label->setVerticalAlignment(tern::TextVAlignment::CENTER);
        label->setPosition(tern::Vec2(0, kBaseHeight - 8));
        label->setTag(kTagLabel);
        label->setColor(tern::Color3B::WHITE);
        marker->addChild(label);
    }

    const float barW = kPercentBarSize.width, barH = kPercentBarSize.height;
    tern::LayerColor* frame = tern::LayerColor::create(tern::Color4B(0, 0, 0, 255), barW, barH);
    marker->addChild(frame);
    frame->setTag(kTagPercentBg);
    // The frame spans y 4 to 14 and so covers the lowest 4 points of the plate, which starts at
    // 10; it is added later and is drawn over it.
    frame->setPosition(tern::Vec2(-barW / 2, kBaseHeight - 32 - barH / 2 - 1));

    tern::LayerColor* fill = tern::LayerColor::create(tern::Color4B(151, 212, 46, 255), barW - 2, barH - 2);
    marker->addChild(fill);
    fill->setTag(kTagPercentColour);
    // The fill is two points smaller than the frame each way and starts one point further in, at
    // (-31, 5), which leaves a black border one point wide.
    fill->setPosition(tern::Vec2(-barW / 2 + 1, kBaseHeight + 1 - 32 - barH / 2 - 1));

    addChild(marker);
    return marker;
}

void PlayerMarkerLayer::setMarkersTargetPosition(tern::Node* marker, const tern::Vec2& target) {
    marker->setPosition(target);
    // An existing entry is overwritten in place, so a marker has at most one and the order of
    // first placement is kept.
    for (auto& entry : _targets) {
        if (entry.first == marker) {
            entry.second = target;
            return;
        }
    }
    _targets.emplace_back(marker, target);
}

bool PlayerMarkerLayer::hasElementByGamepadName(const std::string& gamepadName) {
    if (!_world) return false;
    tern::Vector<DefaultElementLayer*> elements = _world->getElementLayerListByType(
        ELEMENT_PLAYER_CHAR, ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType, kNoElementType);
    for (DefaultElementLayer* element : elements) {
        if (element->isChar(-1)) {
            auto* character = dynamic_cast<CharElementLayer*>(element);
            if (character && gamepadNameOf(character) == gamepadName) return true;
        } else if (element->isVehicle(-1)) {
            // A driver is found through the tank, so a player inside one still counts as present
            // and keeps the marker.
            auto* vehicle = dynamic_cast<VehicleElementLayer*>(element);
            auto* driver = vehicle ? dynamic_cast<CharElementLayer*>(vehicle->getChar()) : nullptr;
            if (driver && gamepadNameOf(driver) == gamepadName) return true;
        }
    }
    return false;
}

void PlayerMarkerLayer::removeNonExistingPlayer() {
    std::vector<std::string> gone;
    const tern::Vector<tern::Node*> children = getChildren();
    for (tern::Node* child : children) {
        const std::string& name = child->getName();
        // With no world set the lookup answers false, so the pass then removes each named marker.
        if (name.empty() || hasElementByGamepadName(name)) continue;
        gone.push_back(name);
        for (auto it = _targets.begin(); it != _targets.end(); ++it) {
            if (it->first == child) {
                // Erasing invalidates the iterator, so the loop has to stop here; there is no
                // second entry for this child to look for.
                _targets.erase(it);
                break;
            }
        }
    }
    // The children go only after the walk, once their target entries have been dropped, so
    // _targets is not left pointing at a removed marker.
    for (const std::string& name : gone) removeChildByName(name, true);
}
