/*
 * Builds the start screen once in initWithSize and from then on only reacts to presses. Two
 * picture groups, made by one shared helper, are placed around the middle, and a loop creates the
 * link buttons from a small table of image, x and handler. Each handler acts on the end of a press
 * and passes it on: the two groups to the ScreenFlow, the links to logAndOpen. Both references are
 * borrowed, so the UsageLog and the ScreenFlow have to outlive the layer.
 */
#include "game/menus/MoreGamesPreviewLayer.h"

#include "game/base/GameLog.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/MenuNodes.h"
#include "game/models/ScreenFlow.h"
#include "game/models/UsageLog.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/base/Create.h"
#include "tern/scene/Layer.h"
#include "tern/text/Label.h"

namespace {

constexpr float kGroupGap = 16;
constexpr float kGroupRise = 66;
constexpr float kLinkRowY = 50;
constexpr float kVersionMinWidth = 1100;

// The usage-log click, then the link; whether the link opened is not reported.
void logAndOpen(UsageLog& usage, const char* click, MenuLinks::Link link) {
    usage.logUser(click);
    MenuLinks::openInBrowser(MenuLinks::getLink(link));
}

}  // namespace

MoreGamesPreviewLayer* MoreGamesPreviewLayer::createWithSize(UsageLog& usage, ScreenFlow& flow,
                                                             const tern::Size& size) {
    auto* layer = new MoreGamesPreviewLayer(usage, flow);
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

MoreGamesPreviewLayer::~MoreGamesPreviewLayer() { gameLogLifecycle("MoreGamesPreviewLayer", "destructor"); }

bool MoreGamesPreviewLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _size = size;
    const float w = size.width;
    const float h = size.height;
    tern::Layer* start = createStartButton();
    const float startWidth = start->getContentSize().width;
    // A group's origin is its centre, so half its width plus the gap puts its inner edge 16 from
    // the middle. With w = 1280 and a start width of 400 the start group stands at x = 424 and the
    // other at 856, which leaves 32 between pictures of equal width.
    start->setPosition(w / 2 - startWidth / 2 - kGroupGap, h / 2 + kGroupRise);
    addChild(start);
    // Placed by the start group's width, so that equal images stand symmetric.
    tern::Layer* moreGames = createMoreGamesButton();
    moreGames->setPosition(w / 2 + startWidth / 2 + kGroupGap, h / 2 + kGroupRise);
    addChild(moreGames);

    struct LinkButton {
        const char* image;
        float x;
        void (MoreGamesPreviewLayer::*handler)(tern::Ref*, TouchEventType);
    };
    for (const LinkButton& link : {LinkButton{"btn_facebook.png", 180, &MoreGamesPreviewLayer::onFB},
                                   LinkButton{"btn_twitter.png", 500, &MoreGamesPreviewLayer::onTW},
                                   LinkButton{"btn_subscribe.png", 800, &MoreGamesPreviewLayer::onMAIL}}) {
        QVGamepadButton* button = ButtonHelper::create(link.image, "", "", TextureResType::LOCAL);
        button->setTouchEnabled(true);
        // The member pointer is copied into the closure, since the table row it comes from is gone
        // once the loop ends, while the button keeps its listener for later presses.
        auto handler = link.handler;
        button->addTouchEventListener(
            [this, handler](tern::Ref* sender, TouchEventType type) { (this->*handler)(sender, type); });
        addChild(button);
        button->setPosition(tern::Vec2(link.x, kLinkRowY));
    }
    // The right edge of the text stands 8 from the screen's: at w = 1280 it ends at x = 1272. A
    // width of exactly 1100 shows no version.
    if (w > kVersionMinWidth) {
        if (tern::Label* version =
                tern::Label::createWithTTF(kVersion, menus::kDisplayFont, 20, tern::Size::ZERO,
                                           tern::TextHAlignment::RIGHT, tern::TextVAlignment::CENTER)) {
            version->setAnchorPoint(tern::Vec2(1, 0.5f));
            version->setPosition(w - 8, kLinkRowY);
            addChild(version);
        }
    }
    return true;
}

tern::Layer* MoreGamesPreviewLayer::createGroup(const std::string& text, const std::string& image,
                                                void (MoreGamesPreviewLayer::*handler)(tern::Ref*, TouchEventType)) {
    tern::Layer* group = tern::Layer::create();
    tern::Label* label = menus::makeLabel(text, menus::kPosterFont, 40);
    if (label) group->addChild(label, 0);
    QVGamepadButton* button = ButtonHelper::create(image, "", "", TextureResType::LOCAL);
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this, handler](tern::Ref* sender, TouchEventType type) { (this->*handler)(sender, type); });
    // The label's centre stands 50 above the picture's lower edge: for a button 300 high that edge
    // is at -150 and the label at -100.
    if (label) label->setPosition(0, 50 - button->getContentSize().height / 2);
    menus::fitLabelWidth(label, button->getContentSize().width * 0.9f);
    // Added after the label, the picture would cover it at an equal order; -100 puts it behind.
    group->addChild(button, -100);
    // initWithSize reads the start group's width from here to place both groups.
    group->setContentSize(button->getContentSize());
    return group;
}

tern::Layer* MoreGamesPreviewLayer::createStartButton() {
    return createGroup("PLAY DRIBBLEMARK", "shapeMenueContainer_Dribblemark.png", &MoreGamesPreviewLayer::onStart);
}

tern::Layer* MoreGamesPreviewLayer::createMoreGamesButton() {
    return createGroup("MORE GAMES + News", "shapeMenueContainer_Moregames.png", &MoreGamesPreviewLayer::onMoreGames);
}

void MoreGamesPreviewLayer::onStart(tern::Ref*, TouchEventType type) {
    if (menus::isPressEnd(type)) _flow.showModeSelect();
}

void MoreGamesPreviewLayer::onMoreGames(tern::Ref*, TouchEventType type) {
    if (menus::isPressEnd(type)) _flow.showMoreGamesDetails();
}

void MoreGamesPreviewLayer::onFB(tern::Ref*, TouchEventType type) {
    if (menus::isPressEnd(type)) logAndOpen(_usage, "click=fb", MenuLinks::Link::Facebook);
}

void MoreGamesPreviewLayer::onTW(tern::Ref*, TouchEventType type) {
    if (menus::isPressEnd(type)) logAndOpen(_usage, "click=tw", MenuLinks::Link::Twitter);
}

void MoreGamesPreviewLayer::onMAIL(tern::Ref*, TouchEventType type) {
    if (menus::isPressEnd(type)) logAndOpen(_usage, "click=sub", MenuLinks::Link::Newsletter);
}
