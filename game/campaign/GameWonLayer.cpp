/*
 * Builds a shade with a title and two stacked buttons over it, and turns a finished press into a
 * level command. createWithSize constructs the screen, runs initWithSize and hands out an
 * autoreleased object. The handlers ask the stored match for its mode and level at the moment of
 * the press, not at creation. None of them removes the screen itself.
 */
#include "game/campaign/GameWonLayer.h"

#include "game/base/GameLog.h"
#include "game/campaign/ScreenButtons.h"
#include "game/flow/LevelCommands.h"
#include "game/models/ScreenFlow.h"
#include "game/net/CurrentMatch.h"
#include "tern/scene/LayerColor.h"
#include "tern/text/Label.h"

GameWonLayer::GameWonLayer(const CurrentMatch& match, HostSenders& host, ServerModel& server, ScreenFlow& flow)
    : _match(match), _host(host), _server(server), _flow(flow) {
    gameLogLifecycle("GameWonLayer", "constructor");
}
GameWonLayer::~GameWonLayer() { gameLogLifecycle("GameWonLayer", "destructor"); }

GameWonLayer* GameWonLayer::createWithSize(const CurrentMatch& match, HostSenders& host, ServerModel& server,
                                           ScreenFlow& flow, const tern::Size& size) {
    auto* screen = new GameWonLayer(match, host, server, flow);
    // A screen whose set-up failed is deleted directly, because it has not yet been handed to the
    // autorelease pool.
    if (!screen->initWithSize(size)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool GameWonLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    const float w = size.width, h = size.height;
    // Alpha 127 of 255 leaves the match visible at about half strength behind the buttons.
    tern::LayerColor* shade = tern::LayerColor::create(tern::Color4B(0, 0, 0, 127), w, h);
    shade->setPosition(tern::Vec2::ZERO);
    addChild(shade);
    tern::Label* title = tern::Label::createWithTTF("GAME WON", ScreenButtons::kPosterFont, 20, tern::Size::ZERO,
                                                    tern::TextHAlignment::LEFT, tern::TextVAlignment::TOP);
    addChild(title);
    title->setPosition(tern::Vec2(w / 2, h - title->getContentSize().height - 8));

    tern::ui::Button* rate = ScreenButtons::create("Btn_popup.jpg", "Btn_popup_press.jpg", "");
    rate->setTitleText("RATE THE GAME");
    rate->setTitleFontSize(18);
    rate->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onRateGame(sender, type); });
    addChild(rate);
    // Half the button's height plus 5 above the middle; the quit button mirrors this below it.
    // With positions taken as button centres, the gap between the two is 10 points whatever the
    // image's height.
    rate->setPosition(tern::Vec2(w / 2, h / 2 + rate->getContentSize().height / 2 + 5));

    tern::ui::Button* quit = ScreenButtons::create("Btn_popup.jpg", "Btn_popup_press.jpg", "");
    quit->setTitleText("QUIT");
    quit->setTitleFontSize(18);
    quit->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onQuit(sender, type); });
    addChild(quit);
    quit->setPosition(tern::Vec2(w / 2, h / 2 - quit->getContentSize().height / 2 - 5));
    return true;
}

void GameWonLayer::onRateGame(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    // The listener is called for the other phases of a touch too; acting on ENDED alone gives one
    // command per press.
    if (type != TouchEventType::ENDED) return;
    StartLevelCMD::create(_match.getCurrentMode(), _match.getCurrentLevel() + 1)->run();
}

void GameWonLayer::onQuit(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    // The match is left first and the mode selection is requested afterwards, so the new screen is
    // not asked for while the level is still running.
    QuitLevelCMD::createAndRun(_server);
    _flow.showModeSelect();
}

void GameWonLayer::onRestart(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    RestartLevelCMD::create(_match, _host, _server)->run();
}
