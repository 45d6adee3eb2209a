#include "game/hud/IngameMenuLayer.h"

#include "game/base/GameLog.h"
#include "game/flow/LevelCommands.h"
#include "game/hud/HudSupport.h"
#include "game/models/GlobalLevelModel.h"
#include "game/net/ServerModel.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/text/Label.h"

int IngameMenuLayer::_menusOnStage = 0;

namespace {

constexpr float kButtonWidth = 250.0f;
constexpr float kButtonGap = 16.0f;

}  // namespace

IngameMenuLayer::IngameMenuLayer() { gameLogLifecycle("IngameMenuLayer", "constructor"); }

IngameMenuLayer::~IngameMenuLayer() { gameLogLifecycle("IngameMenuLayer", "destructor"); }

IngameMenuLayer* IngameMenuLayer::createWithSize(const tern::Size& size, float topCover) {
    auto* menu = new IngameMenuLayer();
    return tern::autoreleasedOrNull(menu, menu->initWithSize(size, topCover));
}

bool IngameMenuLayer::initWithSize(const tern::Size& size, float topCover) {
    if (!tern::ui::Widget::init()) return false;
    const float w = size.width, h = size.height;
    addChild(SwallowColorLayer::createWithSize(size));
    TN_ASSERT(!ServerModel::sharedInstance()->isHost(),
              "this layer should be called only when user is not host. otherwise game-pause is required");

    if (tern::Label* title = hud::createLabel("Menu", hud::kPosterFont, 40, "IngameMenuLayer")) {
        addChild(title);
        hud::placeTitle(title, w, h - topCover);
    }
    QVGamepadButton* resume = ButtonHelper::createWithLabel("RESUME", 40);
    const float b = resume->getContentSize().height;
    resume->setContentSize(tern::Size(kButtonWidth, b));
    resume->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onResume(sender, type); });
    addChild(resume);
    resume->setPosition(tern::Vec2(w / 2, h / 2 + b / 2 + kButtonGap));

    QVGamepadButton* quit = ButtonHelper::createWithLabel("QUIT", 40);
    quit->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onQuit(sender, type); });
    quit->setContentSize(tern::Size(kButtonWidth, quit->getContentSize().height));
    addChild(quit);
    quit->setPosition(tern::Vec2(w / 2, h / 2 - b / 2 - kButtonGap));
    return true;
}

void IngameMenuLayer::onResume(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    GlobalLevelModel::sharedInstance()->showIngameMenuLayer(false);
}

void IngameMenuLayer::onQuit(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    GlobalLevelModel::sharedInstance()->setIngameMenuVisible(false);
    QuitLevelCMD::createAndRun();
    GlobalLevelModel::sharedInstance()->showModeSelect();
}

void IngameMenuLayer::onEnter() {
    tern::ui::Widget::onEnter();
    ++_menusOnStage;
    GlobalLevelModel::sharedInstance()->setIngameMenuVisible(true);
}

void IngameMenuLayer::onExit() {
    tern::ui::Widget::onExit();
    if (--_menusOnStage == 0) GlobalLevelModel::sharedInstance()->setIngameMenuVisible(false);
}
