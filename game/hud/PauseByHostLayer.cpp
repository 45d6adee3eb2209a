#include "game/hud/PauseByHostLayer.h"

#include "game/base/GameLog.h"
#include "game/flow/LevelCommands.h"
#include "game/hud/HudSupport.h"
#include "game/models/GlobalLevelModel.h"
#include "game/net/ServerModel.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/base/Create.h"
#include "tern/text/Label.h"

PauseByHostLayer::PauseByHostLayer() { gameLogLifecycle("PauseByHostLayer", "constructor"); }

PauseByHostLayer::~PauseByHostLayer() { gameLogLifecycle("PauseByHostLayer", "destructor"); }

PauseByHostLayer* PauseByHostLayer::createWithSize(const tern::Size& size, float topCover) {
    auto* overlay = new PauseByHostLayer();
    overlay->_topCover = topCover;
    return tern::autoreleasedOrNull(overlay, overlay->initWithSize(size));
}

const char* PauseByHostLayer::titleText(bool host) { return host ? "GAME PAUSED" : "GAME PAUSED BY HOST"; }

void PauseByHostLayer::addContents() {
    const float w = getOverlaySize().width, h = getOverlaySize().height;
    addChild(SwallowColorLayer::createWithSize(getOverlaySize()));
    const bool host = ServerModel::sharedInstance()->isHost();
    if (tern::Label* title = hud::createLabel(titleText(host), hud::kPosterFont, 40, "PauseByHostLayer")) {
        addChild(title);
        hud::placeTitle(title, w, h - _topCover);
    }
    if (host) {
        addOverlayButton(ButtonHelper::createWithLabel("RESUME", 40), h / 2 - kButtonOffset,
                         [this](tern::Ref* sender, TouchEventType type) { onResume(sender, type); });
    }
    addOverlayButton(ButtonHelper::createWithLabel("QUIT", 40), host ? h / 2 + kButtonOffset : h / 2,
                     [this](tern::Ref* sender, TouchEventType type) { onQuit(sender, type); });
}

void PauseByHostLayer::onResume(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    ResumeLevelCMD::createAndRun();
}

void PauseByHostLayer::onQuit(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    QuitLevelCMD::createAndRun();
    GlobalLevelModel::sharedInstance()->showModeSelect();
}
