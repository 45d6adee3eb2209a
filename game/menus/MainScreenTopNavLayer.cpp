#include "game/menus/MainScreenTopNavLayer.h"

#include <algorithm>

#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/ScreenTable.h"
#include "game/sound/SoundTable.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/base/Create.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"

namespace {

constexpr float kBackWidth = 180;
constexpr float kControlsWidth = 250;
constexpr float kEdgeInset = 4;
// The least room between a title raised into the bar and the bar's buttons.
constexpr float kTitleClearance = 8;

constexpr float kIconInset = 8;
constexpr float kIconGap = 6;
constexpr float kIconScale = 0.75f;

bool ended(tern::ui::Widget::TouchEventType type) { return type == tern::ui::Widget::TouchEventType::ENDED; }

// The icon at the button's left edge and the title centred in the room to its right (shrunk to fit
// it), so that neither covers the other. After the button's last size change: a new size centres
// the title again. A missing icon image leaves the title centred.
void placeIconBeforeTitle(QVGamepadButton* button, const char* image) {
    tern::Sprite* icon = tern::Sprite::create(image);
    if (!icon) return;
    const tern::Size size = button->getContentSize();
    const float iconWidth = icon->getContentSize().width * kIconScale;
    icon->setScale(kIconScale);
    icon->setPosition(kIconInset + iconWidth / 2, size.height / 2);
    icon->setName(MainScreenTopNavLayer::kIconName);
    button->addChild(icon);
    tern::Label* title = button->getTitleRenderer();
    if (!title) return;
    const float left = kIconInset + iconWidth + kIconGap;
    const float room = size.width - left - kIconInset;
    menus::fitLabelWidth(title, room);
    title->setPositionX(left + room / 2);
}

}  // namespace

MainScreenTopNavLayer* MainScreenTopNavLayer::createWithSize(ScreenFlow& flow, const tern::Size& size) {
    auto* bar = new MainScreenTopNavLayer(flow);
    return tern::autoreleasedOrNull(bar, bar->initWithSize(size));
}

MainScreenTopNavLayer::~MainScreenTopNavLayer() {
    setBackBtn(nullptr);
    setTitle(nullptr);
    setControlsBtn(nullptr);
}

void MainScreenTopNavLayer::setControlsBtn(QVGamepadButton* button) { game::setRetained(_controlsBtn, button); }
void MainScreenTopNavLayer::setBackBtn(QVGamepadButton* button) { game::setRetained(_backBtn, button); }
void MainScreenTopNavLayer::setTitle(tern::Label* title) { game::setRetained(_title, title); }

bool MainScreenTopNavLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    // Placed by its lower left corner, as a layer is.
    setAnchorPoint(tern::Vec2::ZERO);
    setContentSize(size);
    const float barHeight = size.height;

    setBackBtn(ButtonHelper::createWithLabel("BACK", 40));
    addChild(_backBtn);
    _backBtn->setContentSize(tern::Size(kBackWidth, barHeight - kEdgeInset));
    // Along the window's edges: no room for a frame around the button.
    _backBtn->setFrameInside(true);
    placeIconBeforeTitle(_backBtn, "iconBtnBack.png");
    _backBtn->setPosition(tern::Vec2(kBackWidth / 2 + kEdgeInset, barHeight / 2));
    _backBtn->addTouchEventListener(
        [this](tern::Ref* sender, tern::ui::Widget::TouchEventType type) { onGoBack(sender, type); });
    _backBtn->pressSoundId = SOUND_UI_MENU_ESCAPE;

    tern::Label* title = tern::Label::createWithTTF("", "fonts/Poster.ttf", 60, tern::Size::ZERO,
                                                    tern::TextHAlignment::LEFT, tern::TextVAlignment::TOP);
    if (title) {
        title->setPosition(size.width / 2, 0);
        title->setAnchorPoint(tern::Vec2(0.5f, 1));
        title->enableShadow(tern::Color4B::BLACK, tern::Size(2, -2), 0);
        title->setHorizontalAlignment(tern::TextHAlignment::CENTER);
        setTitle(title);
        // On low windows the title moves up into the bar, at most to 2 points below its top.
        const float winHeight = tern::Director::getInstance()->getWinSize().height;
        if (winHeight < 700) title->setPositionY(700 - winHeight);
        if (title->getPositionY() > barHeight - 2) title->setPositionY(barHeight - 2);
        // Raised beside the buttons, the title keeps between them (it is centred, CONTROLS the wider).
        if (title->getPositionY() > 0)
            _titleRoom = size.width - 2 * (std::max(kBackWidth, kControlsWidth) + kEdgeInset + kTitleClearance);
        addChild(title);
    }

    setControlsBtn(ButtonHelper::createWithLabel("CONTROLS", 30));
    _controlsBtn->setContentSize(tern::Size(kControlsWidth, barHeight - kEdgeInset));
    _controlsBtn->setFrameInside(true);
    placeIconBeforeTitle(_controlsBtn, "iconControlsKeyboard.png");
    _controlsBtn->setPosition(tern::Vec2(size.width - kControlsWidth / 2 - kEdgeInset, barHeight / 2));
    _controlsBtn->addTouchEventListener(
        [this](tern::Ref* sender, tern::ui::Widget::TouchEventType type) { onControls(sender, type); });
    _controlsBtn->pressSoundId = SOUND_UI_MENU_ESCAPE;
    addChild(_controlsBtn);
    return true;
}

void MainScreenTopNavLayer::updateTitle(const std::string& title) {
    if (!_title) return;
    _title->setString(title);
    _title->setScale(1);
    menus::fitLabelWidth(_title, _titleRoom);
}

float MainScreenTopNavLayer::getTitleReachBelow() const {
    if (!_title) return 0;
    return std::max(0.0f, _title->getLineHeight() - _title->getPositionY());
}

void MainScreenTopNavLayer::showControlsButton(bool show) {
    if (_controlsBtn) _controlsBtn->setVisible(show);
}

void MainScreenTopNavLayer::showBackButton(bool) {}

void MainScreenTopNavLayer::onGoBack(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (ended(type)) QVEventData::post(kGoBackEvent);
}

void MainScreenTopNavLayer::onControls(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (ended(type)) screens::open(Screen::Controls, _flow);
}
