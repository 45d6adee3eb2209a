/*
 * Lays out the title picture and leads on to the start hub. The sizes of the artwork follow the
 * visible area, while positions follow the size handed in. Two ways lead on, the button through
 * TouchEnd and a timed action started in initWithSize, and both end in the same ScreenFlow call.
 */
#include "game/menus/StartLayer.h"

#include <algorithm>

#include "game/base/GameLog.h"
#include "game/menus/MenuNodes.h"
#include "game/models/ScreenFlow.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Create.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"

namespace {

constexpr float kButtonBottom = 32;
// The artwork's transparent rows below its cards, in its own points.
constexpr float kArtFoot = 22;
constexpr float kCardsGap = 8;

}  // namespace

StartLayer* StartLayer::createWithSize(ScreenFlow& flow, const tern::Size& size) {
    auto* layer = new StartLayer(flow);
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

StartLayer::StartLayer(ScreenFlow& flow) : _flow(flow) { gameLogLifecycle("StartLayer", "constructor"); }

StartLayer::~StartLayer() { gameLogLifecycle("StartLayer", "destructor"); }

bool StartLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _layerSize = size;
    // The artwork is made for 1920 x 1280 and covers the visible area.
    const tern::Size visible = tern::Director::getInstance()->getVisibleSize();
    // The larger ratio wins, so the artwork covers the area and may run over one pair of edges. A
    // visible area of 1920 x 1080 gives max(0.84, 1) = 1, and the height is cropped.
    const float scale = std::max(visible.height / 1280, visible.width / 1920);

    if (tern::Sprite* logo = menus::addSprite(this, "logo_dribblemark.png")) {
        logo->setAnchorPoint(tern::Vec2(0.5f, 0.5f));
        // Puts the logo's top edge 60 points above the layer's top, whatever the scale.
        logo->setPosition(size.width / 2, size.height - (logo->getContentSize().height / 2 * scale - 60));
        logo->setScale(scale);
    }
    // Made before the artwork, whose position depends on the button's height, and added to the
    // layer after it.
    QVGamepadButton* start = ButtonHelper::createWithLabel("START GAME", 40);
    const float height = start->getContentSize().height;
    // The team cards stand on the button where the screen is taller than 16:9 wide; their names
    // would be under it.
    if (tern::Sprite* art = menus::addSprite(this, "titlescreen_dribblemark_chars.png")) {
        // With a button 100 points high and a scale of 1 this is 100 + 32 + 8 - 22 = 118, which
        // beats the usual 100 and lifts the cards clear of the button.
        const float cardsAboveButton = height + kButtonBottom + kCardsGap - kArtFoot * scale;
        art->setPosition(size.width / 2, std::max(100 * scale, cardsAboveButton));
        art->setScale(scale);
        art->setAnchorPoint(tern::Vec2(0.5f, 0));
    }
    if (tern::Sprite* badge = menus::addSprite(this, "logo_alpha.png")) {
        badge->setAnchorPoint(tern::Vec2(1, 0.5f));
        badge->setPosition(size.width - 8, size.height / 2 + 100);
    }
    addChild(start);
    start->setTouchEnabled(true);
    start->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { TouchEnd(sender, type); });
    start->setPosition(tern::Vec2(size.width / 2, height / 2 + kButtonBottom));
    // Widens the button to 400 points and keeps the height its position was worked out from.
    start->setContentSize(tern::Size(400, height));

    // Runs once the screen is on stage; leaving the stage stops it.
    runAction(tern::Sequence::create(tern::DelayTime::create(kAutoAdvanceSeconds),
                                     tern::CallFunc::create([this] { _flow.showMoreGamesAndStart(); }), nullptr));
    return true;
}

void StartLayer::TouchEnd(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    // Only a completed press counts; a touch that is cancelled leaves the screen as it is.
    if (type == TouchEventType::ENDED) _flow.showMoreGamesAndStart();
}
