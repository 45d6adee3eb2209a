/*
 * Draws one slot tile as a button whose picture, caption and decoration are exchanged while the
 * button itself stays. initWithPlayer builds the dimmed tile and hands the slot to
 * updatePlayerData, which compares it with the type and gamepad name shown last and then calls
 * insertPlayer or setEmptySlot. Both end in showPortrait, which swaps the picture and the caption
 * together. A press redraws nothing here: onAddButtonevent sends a seat request, and the tile
 * follows when a later record reaches updatePlayerData.
 */
#include "game/menus/PlayerContainerLayer.h"

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "game/menus/MenuNodes.h"
#include "game/models/GamepadModel.h"
#include "game/models/PlayerModel.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/sound/SoundTable.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/FocusFrame.h"
#include "game/widgets/PortraitCaption.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/scene/Layer.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIScale9Sprite.h"

namespace {

constexpr float kTileMargin = 16;
constexpr float kStripThickness = 6;
// The title stands over the tile: the marker kTitleGap above the tile's upper edge even at the
// lowest point of its bob, the label kTitleGap above the marker.
constexpr float kTitleGap = 4;
constexpr float kBob = 10;
constexpr float kTitleFontSize = 40;
// The portrait's word across its upper band, clear of the frame along its edges: as tall as the
// picture's own word was.
constexpr float kCaptionFontSize = 20;
constexpr float kCaptionBelowTop = 18;
constexpr int kCaptionTag = 40405;

// The portrait format of a look ("%i": 1 bright, 2 dimmed), or null for a look without one.
const char* portraitFormat(int style) {
    switch (style) {
    case STYLE_REICH:
        return "imgPortraitReich%i.png";
    case STYLE_ALAKBA:
        return "imgPortraitIsis%i.png";
    case STYLE_RAVTOK:
        return "imgPortraitRussian%i.png";
    default:
        return nullptr;
    }
}

// A null slot or one without player properties counts as undefined, which portraitFormat answers
// with null and getImage with the team's look.
int styleOf(PlayerSlotData* slot) {
    PlayerProperties* prop = slot ? slot->getPlayerProp() : nullptr;
    return prop ? int(prop->charAnimationStyle) : int(STYLE_UNDEFINED);
}

}  // namespace

PlayerContainerLayer* PlayerContainerLayer::createWithPlayer(const CurrentMatch& match, ClientSession& session,
                                                             int teamIndex, PlayerSlotData* slot) {
    auto* tile = new PlayerContainerLayer(match, session);
    return tern::autoreleasedOrNull(tile, tile->initWithPlayer(teamIndex, slot));
}

PlayerContainerLayer::~PlayerContainerLayer() {
    // Both setters are virtual; called from the destructor they run this class's versions, which
    // let go of the retained objects.
    setSlotData(nullptr);
    setButton(nullptr);
}

void PlayerContainerLayer::setSlotData(PlayerSlotData* slot) { game::setRetained(_slotData, slot); }
void PlayerContainerLayer::setButton(QVGamepadButton* button) { game::setRetained(_button, button); }

bool PlayerContainerLayer::initWithPlayer(int teamIndex, PlayerSlotData* slot) {
    if (!tern::ui::Widget::init()) return false;
    _teamIndex = teamIndex;
    // Set before the picture is chosen: getImage reads the look from _slotData and, failing that,
    // needs _teamIndex.
    setSlotData(slot);
    const std::string dimmed = getImage(false);
    QVGamepadButton* button = ButtonHelper::create(dimmed, dimmed, "", TextureResType::LOCAL);
    button->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onAddButtonevent(sender, type); });
    switch (styleOf(slot)) {
    case STYLE_REICH:
        button->pressSoundId = SOUND_NAZI1_REACTION;
        break;
    case STYLE_ALAKBA:
        button->pressSoundId = SOUND_TERRORIST_REACTION;
        break;
    case STYLE_RAVTOK:
        button->pressSoundId = SOUND_RUSSIAN1_REACTION;
        break;
    default:
        break;
    }
    setButton(button);
    // Half of the margin lies on each side: a button of 200 x 240 gives a tile of 216 x 256 with
    // the button 8 in from its edges.
    _tileSize = button->getContentSize() + tern::Size(kTileMargin, kTileMargin);
    const tern::Vec2 centre(_tileSize.width / 2, _tileSize.height / 2);
    if (tern::ui::Scale9Sprite* background = tern::ui::Scale9Sprite::create("shapeContainerSmall.png")) {
        addChild(background);
        background->setContentSize(_tileSize);
        background->setPosition(centre);
    } else {
        gameLog("PlayerContainerLayer: image shapeContainerSmall.png is missing");
    }
    addChild(button);
    button->setPosition(centre);
    // The tile is complete in its empty look from here on, so it can be shown even when
    // updatePlayerData returns early, as it does for a null slot.
    showCaption(false);
    updatePlayerData(slot);
    return true;
}

void PlayerContainerLayer::updatePlayerData(PlayerSlotData* slot) {
    if (!slot) {
        gameLog("PlayerContainerLayer::updatePlayerData no slot in the record; tile kept");
        return;
    }
    if (_slotData) {
        // The comparison uses the remembered type and name, not those in _slotData, because a slot
        // object changed in place would equal itself. Another uid redraws even if both match.
        const bool otherSlot = _slotData->slotUid != slot->slotUid;
        const bool gamepadChanged = otherSlot || _shownGamepadName != slot->gamepadName;
        const bool typeChanged = otherSlot || _shownType != int(slot->type);
        if (!otherSlot && !gamepadChanged && !typeChanged) {
            gameDetailLog("PlayerContainerLayer::updatePlayerData wont change %i %i %i", 0, 0, 0);
            return;
        }
        setSlotData(nullptr);
    }
    gameLog("PlayerContainerLayer::updatePlayerData empty: %i", slot->type == SLOT_TYPE_EMPTY ? 1 : 0);
    _shownType = int(slot->type);
    _shownGamepadName = slot->gamepadName;
    // The new slot has to be in place before the drawing below, as insertPlayer and getImage read
    // _slotData.
    setSlotData(slot);
    if (_shownType != SLOT_TYPE_EMPTY) {
        insertPlayer();
    } else {
        setEmptySlot();
    }
}

std::string PlayerContainerLayer::getImage(bool bright) const {
    const int style = styleOf(_slotData);
    const char* format = portraitFormat(style);
    if (!format) {
        const int fallback = PlayerModel::sharedInstance()->getPredefinedCharStyleByTeamIndex(_teamIndex);
        gameLog("PlayerContainerLayer: no portrait for look %i; the look %i is shown", style, fallback);
        format = portraitFormat(fallback);
    }
    // A bright STYLE_ALAKBA tile gives imgPortraitIsis1.png, a dimmed one imgPortraitIsis2.png.
    return tern::StringUtils::format(format, bright ? 1 : 2);
}

void PlayerContainerLayer::insertPlayer() {
    // The marker and label are children of the decoration, so removing it takes them and their
    // running actions along, and a repeated call does not stack titles.
    if (tern::Node* old = _button->getChildByTag(kDecorationTag)) _button->removeChild(old, true);
    const bool npc = _slotData->isNpc();
    tern::Layer* decoration = nullptr;
    std::string text;
    std::string markerImage;
    if (npc) {
        decoration = addBorder(tern::Color4B::WHITE);
        text = "COM";
        markerImage = "shapeComMarker1.png";
    } else {
        MatchData* match = _match.getArenaMatchData();
        // Indexes count from 0 and titles from 1: index 0 gives P1 and shapePlayerMarker1.png.
        // Without match data the index is -1 and no marker is named.
        const int index = match ? match->getGamepadIndex(_slotData->gamepadName) : -1;
        decoration = addBorder(GamepadModel::getGamepadColor(index));
        text = tern::StringUtils::format("P%i", index + 1);
        // A slot of a record older than the host's own (a join flood moves gamepads between them)
        // may name a gamepad that has left the list: it has no marker.
        if (index >= 0) markerImage = tern::StringUtils::format("shapePlayerMarker%i.png", index + 1);
    }
    // The decoration lies in the button's space, whose origin is the tile's (8, 8); the layout is
    // worked out in the tile's.
    const tern::Vec2 toButton(-kTileMargin / 2, -kTileMargin / 2);
    // The resting height leaves room for the bob: over a tile 256 high a person's marker rests at
    // 270 and sinks to 260, 4 above the edge. A marker 30 high puts the label at 304, and it sinks
    // in step with the marker.
    float y = _tileSize.height + kBob + kTitleGap;
    if (tern::Sprite* marker = markerImage.empty() ? nullptr : menus::addSprite(decoration, markerImage)) {
        marker->setAnchorPoint(tern::Vec2(0.5f, 0));
        marker->setPosition(tern::Vec2(_tileSize.width / 2, y) + toButton);
        // hoover takes the current position as the resting place, so it comes after setPosition.
        if (!npc) hoover(marker);
        y += marker->getContentSize().height + kTitleGap;
    }
    if (tern::Label* label = menus::makeLabel(text, menus::kPosterFont, kTitleFontSize)) {
        label->setAnchorPoint(tern::Vec2(0.5f, 0));
        label->setPosition(tern::Vec2(_tileSize.width / 2, y) + toButton);
        decoration->addChild(label);
        if (!npc) hoover(label);
    }
    // Out of the way of the button's own preselection border, which it removes by tag.
    decoration->setTag(kDecorationTag);
    showPortrait(true);
}

void PlayerContainerLayer::setEmptySlot() {
    if (tern::Node* old = _button->getChildByTag(kDecorationTag)) _button->removeChild(old, true);
    showPortrait(false);
}

void PlayerContainerLayer::showPortrait(bool bright) {
    tern::Sprite* portrait = tern::Sprite::create(getImage(bright));
    if (!portrait) {
        gameLog("PlayerContainerLayer: portrait %s is missing", getImage(bright).c_str());
        return;
    }
    // Only the sprite's frame is used. Both button states get it, so a press shows the same
    // picture; when the image is missing, the earlier picture and caption stay.
    _button->getRendererNormal()->setSpriteFrame(portrait->getSpriteFrame(), tern::Rect::ZERO);
    _button->getRendererClicked()->setSpriteFrame(portrait->getSpriteFrame(), tern::Rect::ZERO);
    showCaption(bright);
}

void PlayerContainerLayer::showCaption(bool ready) {
    // A tag of its own, apart from kDecorationTag, lets the caption be replaced without touching
    // the border and title.
    if (tern::Node* old = _button->getChildByTag(kCaptionTag)) _button->removeChild(old, true);
    if (tern::Label* caption = PortraitCaption::create(ready, kCaptionFontSize)) {
        const tern::Size size = _button->getContentSize();
        caption->setPosition(tern::Vec2(size.width / 2, size.height - kCaptionBelowTop));
        caption->setTag(kCaptionTag);
        _button->addChild(caption);
    }
}

tern::Layer* PlayerContainerLayer::addBorder(const tern::Color4B& color) {
    // Just inside the portrait's edges, where the tile's margin leaves no room for a frame outside.
    tern::Layer* border = FocusFrame::create(_button->getContentSize(), color, -kStripThickness, 0, 0);
    border->setTag(QVGamepadButton::kBorderTag);
    _button->addChild(border);
    return border;
}

float PlayerContainerLayer::getTitleTextHeight() {
    // P8 is only a sample to measure. With a label 48 high the result is 58: the text itself and
    // the 10 it sinks.
    tern::Label* label = menus::makeLabel("P8", menus::kPosterFont, kTitleFontSize);
    return kBob + (label ? label->getContentSize().height : 0.0f);
}

// Adds up the same steps as the layout in insertPlayer, so the two have to change together: a
// marker 30 high and a label 48 high give 10 + 4 + 30 + 4 + 48 = 96. Only the computer player's
// marker is measured, so a taller marker for a person would reach beyond the result.
float PlayerContainerLayer::getTitleHeight() {
    float height = kBob + kTitleGap;
    if (tern::Sprite* marker = tern::Sprite::create("shapeComMarker1.png")) {
        height += marker->getContentSize().height + kTitleGap;
    }
    if (tern::Label* label = menus::makeLabel("P8", menus::kPosterFont, kTitleFontSize)) {
        height += label->getContentSize().height;
    }
    return height;
}

void PlayerContainerLayer::hoover(tern::Node* node) {
    // Both moves aim at fixed points taken from the starting position, so endless repeats do not
    // drift. The closing nullptr ends the argument list of the sequence.
    const tern::Vec2 p = node->getPosition();
    node->runAction(tern::RepeatForever::create(
        tern::Sequence::create(tern::EaseInOut::create(tern::MoveTo::create(1, p - tern::Vec2(0, kBob)), 2),
                               tern::EaseInOut::create(tern::MoveTo::create(1, p), 2), nullptr)));
}

void PlayerContainerLayer::onAddButtonevent(tern::Ref* sender, tern::ui::Widget::TouchEventType type) {
    if (!menus::isPressEnd(type)) return;
    gameLog("PlayerContainerLayer::onAddButtonevent");
    auto* button = dynamic_cast<QVGamepadButton*>(sender);
    if (!button || !_slotData) return;
    // The seat is asked for the gamepad named by the button; without a name there is nobody to
    // seat and the press is dropped.
    const std::string name = button->getGamepadName();
    if (name.empty()) return;
    // A seat for a gamepad the model lacks would get no level model and no ready report: the
    // click is that player's press and connects it (the pointer's own click has done so already).
    GamepadModel* gamepads = GamepadModel::sharedInstance();
    if (!gamepads->hasGamepad(name)) gamepads->connectGamepad(name);
    _session.sendMatchJoinRequestToHost(name, _slotData->slotUid);
}
