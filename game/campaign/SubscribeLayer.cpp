/*
 * Lays a form out around the centre of the given size and handles its one submission. initWithSize
 * measures the overlay image and places the banner, field and button by its edges. onSave checks
 * the entry, builds the request URL through the usage log, sends it, takes the field and button
 * away and starts the timed move to the next screen. A null field or button means there is nothing
 * to submit, which onSave checks at its start.
 */
#include "game/campaign/SubscribeLayer.h"

#include <string>

#include "game/base/GameLog.h"
#include "game/campaign/ScreenButtons.h"
#include "game/models/ScreenFlow.h"
#include "game/models/UsageLog.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/platform/Application.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIButton.h"
#include "tern/ui/UIEditBox/UIEditBox.h"

namespace {

const char* const kFieldFont = "fonts/Display-Regular.otf";

}  // namespace

// Both are kept as references and not owned, so they must live as long as the screen: onSave uses
// them, and the flow is called 1.5 s after it has returned.
SubscribeLayer::SubscribeLayer(UsageLog& usage, ScreenFlow& flow) : _usage(usage), _flow(flow) {
    gameLogLifecycle("SubscribeLayer", "constructor");
}
SubscribeLayer::~SubscribeLayer() { gameLogLifecycle("SubscribeLayer", "destructor"); }

SubscribeLayer* SubscribeLayer::createWithSize(UsageLog& usage, ScreenFlow& flow, const tern::Size& size) {
    auto* screen = new SubscribeLayer(usage, flow);
    if (!screen->initWithSize(size)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SubscribeLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _size = size;
    const float w = size.width, h = size.height;
    tern::Size overlaySize;
    if (tern::Sprite* overlay = tern::Sprite::create("shapeOverlay.png")) {
        overlay->setPosition(tern::Vec2(w / 2, h / 2));
        addChild(overlay);
        overlaySize = overlay->getContentSize();
    }
    const float ow = overlaySize.width, oh = overlaySize.height;
    if (tern::Sprite* banner = tern::Sprite::create("img_banner_update1_new.png")) {
        // The anchor is the banner's top left corner, which lands 32 points inside the overlay's:
        // with an overlay of 1000 by 600 on a screen of 1200 by 800, at (132, 668).
        banner->setAnchorPoint(tern::Vec2(0, 1));
        banner->setPosition(tern::Vec2(w / 2 - ow / 2 + 32, h / 2 + oh / 2 - 32));
        addChild(banner);
    }
    _messageLabel = tern::Label::createWithTTF("ENTER YOUR E-MAIL TO GET NOTIFIED \nABOUT NEW UPDATES",
                                               ScreenButtons::kPosterFont, 40);
    _messageLabel->setPosition(tern::Vec2(w / 2, h / 2 - 50));
    _messageLabel->setHorizontalAlignment(tern::TextHAlignment::CENTER);
    addChild(_messageLabel);

    // Without the overlay image the field still gets a size of its own.
    _emailBox = tern::ui::EditBox::create(tern::Size(ow > 300 ? ow - 300 : 300, 70), "shapeTextinput.png");
    // The screen opens without the field too; onSave then does nothing.
    if (_emailBox) {
        _emailBox->setPosition(tern::Vec2(w / 2, h / 2 - oh / 2 + 120));
        _emailBox->setFont(kFieldFont, 40);
        _emailBox->setFontColor(tern::Color4B::BLACK);
        _emailBox->setReturnType(tern::ui::EditBox::KeyboardReturnType::DONE);
        _emailBox->setPlaceHolder(" Email ");
        _emailBox->setPlaceholderFont(kFieldFont, 40);
        _emailBox->setPlaceholderFontColor(tern::Color4B::BLACK);
        _emailBox->setInputMode(tern::ui::EditBox::InputMode::EMAIL_ADDRESS);
        _emailBox->setInputFlag(tern::ui::EditBox::InputFlag::SENSITIVE);
        addChild(_emailBox);
    } else {
        gameLog("SubscribeLayer: the e-mail field could not be made");
    }

    _subscribeButton = ScreenButtons::createWithLabel("SUBSCRIBE FOR UPDATES", 40);
    addChild(_subscribeButton);
    _subscribeButton->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onSave(sender, type); });
    _subscribeButton->setPosition(tern::Vec2(w / 2, h / 2 - oh / 2 + 20));
    return true;
}

void SubscribeLayer::onSave(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    // Acts on the end of a press, not on its start or movement. The null checks also stop a second
    // submission once the form has gone.
    if (type != TouchEventType::ENDED || !_emailBox || !_subscribeButton) return;
    const std::string email = _emailBox->getText();
    if (email.size() <= 5 || email.size() >= 100) return;
    // Both stay 0, and are still sent, when there is no application object to ask.
    int platform = 0;
    int language = 0;
    if (tern::Application* app = tern::Application::getInstance()) {
        platform = app->getTargetPlatform();
        language = int(app->getCurrentLanguage());
    }
    // The address is a value of its own: "&", "=" or "+" in it reach the endpoint unchanged.
    const std::string url = _usage.getUrl({{"action", "subscribe"},
                                           {"email", email},
                                           {"platform", std::to_string(platform)},
                                           {"locale", std::to_string(language)}});
    // A missing endpoint does not hold the player up: the thanks and the move to the next screen
    // follow either way.
    if (url.empty()) {
        gameLog("SubscribeLayer::onSave: no web endpoint set; nothing sent");
    } else {
        _usage.sendRequest(url);
    }
    // The pointers are cleared along with the removal, since the parent may have been what kept
    // the widgets alive; the getters return null from here on.
    _subscribeButton->removeFromParentAndCleanup(true);
    _subscribeButton = nullptr;
    _emailBox->removeFromParentAndCleanup(true);
    _emailBox = nullptr;
    _messageLabel->setString("THANK YOU!");
    runAction(tern::Sequence::create(tern::DelayTime::create(1.5f),
                                     tern::CallFunc::create([this] { _flow.showMoreGamesAndStart(); }), nullptr));
}
