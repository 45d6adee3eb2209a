/*
 * Builds a menu over the running match and keeps the screen flow's visibility record in step with
 * it. The two buttons call back into onResume and onQuit, which act through the flow and the level
 * command and do not remove the menu themselves. A counter shared by all instances is raised in
 * onEnter and lowered in onExit, so the record depends on how many menus are on stage, not on
 * which one leaves.
 */
#include "game/hud/IngameMenuLayer.h"

#include "game/base/GameLog.h"
#include "game/flow/LevelCommands.h"
#include "game/hud/HudSupport.h"
#include "game/hud/PauseMenuButtons.h"
#include "game/models/ScreenFlow.h"
#include "game/net/CurrentMatch.h"
#include "game/widgets/OpeningFocus.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/text/Label.h"

int IngameMenuLayer::_menusOnStage = 0;

IngameMenuLayer::IngameMenuLayer(ServerModel& server, ScreenFlow& flow) : _server(server), _flow(flow) {
    gameLogLifecycle("IngameMenuLayer", "constructor");
}

IngameMenuLayer::~IngameMenuLayer() { gameLogLifecycle("IngameMenuLayer", "destructor"); }

IngameMenuLayer* IngameMenuLayer::createWithSize(const CurrentMatch& match, ServerModel& server, ScreenFlow& flow,
                                                 const tern::Size& size, float topCover) {
    auto* menu = new IngameMenuLayer(server, flow);
    return tern::autoreleasedOrNull(menu, menu->initWithSize(match, size, topCover));
}

bool IngameMenuLayer::initWithSize(const CurrentMatch& match, const tern::Size& size, float topCover) {
    if (!tern::ui::Widget::init()) return false;
    const float w = size.width, h = size.height;
    // Added before the title and the buttons, so that with equal z order it lies beneath them.
    addChild(SwallowColorLayer::createWithSize(size));
    TN_ASSERT(!match.isHost(),
              "this layer should be called only when user is not host. otherwise game-pause is required");

    if (tern::Label* title = hud::createLabel("Menu", hud::kPosterFont, 40, "IngameMenuLayer")) {
        addChild(title);
        hud::placeTitle(title, w, h - topCover);
    }
    QVGamepadButton* resume = hud::addPauseMenuButtons(
        this, size, [this](tern::Ref* sender, TouchEventType type) { onResume(sender, type); },
        [this](tern::Ref* sender, TouchEventType type) { onQuit(sender, type); });
    // The player asked for the menu: the first press answers it (RESUME), as on the leave question.
    OpeningFocus::give(resume);
    return true;
}

void IngameMenuLayer::onResume(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    // The callback also gets the earlier phases of a touch; acting on the release alone makes one
    // press count once.
    if (type != TouchEventType::ENDED) return;
    _flow.showIngameMenuLayer(false);
}

void IngameMenuLayer::onQuit(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    // The record is cleared before the match is left and the mode selection opens, without waiting
    // for onExit.
    _flow.setIngameMenuVisible(false);
    QuitLevelCMD::createAndRun(_server);
    _flow.showModeSelect();
}

void IngameMenuLayer::onEnter() {
    tern::ui::Widget::onEnter();
    ++_menusOnStage;
    _flow.setIngameMenuVisible(true);
}

void IngameMenuLayer::onExit() {
    tern::ui::Widget::onExit();
    // When a new menu enters before the old one exits, the count goes 1, 2, 1 and the record stays
    // true; only the step to 0 clears it.
    if (--_menusOnStage == 0) _flow.setIngameMenuVisible(false);
}
