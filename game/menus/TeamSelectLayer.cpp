#include "game/menus/TeamSelectLayer.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/flow/BeginHostMatchCMD.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/TeamSelectSlots.h"
#include "game/models/GamepadModel.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommands.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/base/Create.h"
#include "tern/deprecated/String.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"

namespace {

constexpr float kMinColumnWidth = 350;
constexpr float kMaxColumnHeight = 590;
constexpr float kStartClearance = 32;
// Readable in the smallest window the game is played in (1024 x 576: 0.64 of the design size).
constexpr float kMatchFullTextSize = 36;

tern::EventDispatcher* directorDispatcher() { return tern::Director::getInstance()->getEventDispatcher(); }

}  // namespace

TeamSelectLayer* TeamSelectLayer::createWithSize(const tern::Size& size) {
    auto* layer = new TeamSelectLayer();
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

TeamSelectLayer::TeamSelectLayer() { gameLogLifecycle("TeamSelectLayer", "constructor"); }

TeamSelectLayer::~TeamSelectLayer() {
    setTsLeft(nullptr);
    setTsRight(nullptr);
    setStartButton(nullptr);
    gameLogLifecycle("TeamSelectLayer", "destructor");
}

void TeamSelectLayer::setStartButton(QVGamepadButton* button) { game::setRetained(_startButton, button); }
void TeamSelectLayer::setTsLeft(TeamSelectSlots* column) { game::setRetained(_tsLeft, column); }
void TeamSelectLayer::setTsRight(TeamSelectSlots* column) { game::setRetained(_tsRight, column); }

bool TeamSelectLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _screenSize = size;
    CurrentMatch* current = CurrentMatch::sharedInstance();
    MatchData* match = current->getArenaMatchData();
    const bool host = current->isHost();
    tern::Size column(size.width / 4, size.height * 0.95f);
    if (column.width < kMinColumnWidth) column.width = kMinColumnWidth;
    if (column.height > kMaxColumnHeight) column.height = kMaxColumnHeight;

    setTsLeft(TeamSelectSlots::createWithSize(column, match ? match->getTeamByIndex(0) : nullptr));
    setTsRight(TeamSelectSlots::createWithSize(column, match ? match->getTeamByIndex(1) : nullptr));
    if (!_tsLeft || !_tsRight) return false;
    addChild(_tsLeft);
    _tsLeft->setPosition(tern::Vec2(size.width / 4, size.height / 2));
    addChild(_tsRight);
    _tsRight->setPosition(tern::Vec2(size.width - size.width / 4, size.height / 2));

    if (host) {
        QVGamepadButton* start = ButtonHelper::createWithLabel("START", 40);
        const float height = start->getContentSize().height;
        start->setContentSize(tern::Size(kStartWidth, height));
        start->setTouchEnabled(true);
        start->setPosition(tern::Vec2(size.width / 2, (size.height - column.height) / 2 + height / 2));
        start->addTouchEventListener(
            [this](tern::Ref* sender, TouchEventType type) { onStartMatchButtonEvent(sender, type); });
        addChild(start);
        setStartButton(start);
        // On a narrow screen the columns move apart until START fits between them with 16 to spare.
        const float gap = _tsRight->getPositionX() - _tsLeft->getPositionX() - column.width;
        if (kStartWidth + kStartClearance > gap) {
            const float shift = kStartWidth - gap + kStartClearance;
            _tsLeft->setPosition(tern::Vec2(size.width / 4 - shift / 2, size.height / 2));
            _tsRight->setPosition(tern::Vec2(size.width - size.width / 4 + shift / 2, size.height / 2));
        }
        updateStartButton();
    }
    if (tern::Sprite* versus = menus::addSprite(this, "shapeVersusCircle.png")) {
        versus->setPosition(size.width / 2, size.height / 2);
    }
    if (tern::Label* vs = menus::makeLabel("VS", menus::kPosterFont, 40)) {
        vs->setPosition(size.width / 2, size.height / 2);
        addChild(vs);
    }
    // Between the columns, level with their tops: over neither a tile nor START.
    _matchFullLabel = menus::makeLabel(kMatchFullText, menus::kDisplayFont, kMatchFullTextSize);
    if (_matchFullLabel) {
        _matchFullLabel->setAnchorPoint(tern::Vec2(0.5f, 1.0f));
        _matchFullLabel->setPosition(size.width / 2, size.height / 2 + column.height / 2);
        menus::fitLabelWidth(_matchFullLabel, _tsRight->getPositionX() - _tsLeft->getPositionX() - column.width - 16);
        addChild(_matchFullLabel);
    }
    updateMatchFull(match);
    return true;
}

void TeamSelectLayer::onEnter() {
    tern::ui::Widget::onEnter();
    _matchListener =
        directorDispatcher()->addCustomEventListener(EventNames::APPLY_MATCH_DATA, [this](tern::EventCustom* event) {
            gameLog("TeamSelectLayer::onEnter EVENT_APPLY_MATCH_DATA ");
            MatchCommand* command = QVEventData::read(EventNames::APPLY_MATCH_DATA, event);
            MatchData* match = command ? command->getData() : nullptr;
            if (!match) return;
            updateList(match);
            updateState(match);
            updateMatchFull(match);
        });
    _gamepadListener = directorDispatcher()->addCustomEventListener(
        EventNames::GAMEPADMODEL_GAMEPAD_CONNECTED, [this](tern::EventCustom* event) {
            gameLog("TeamSelectLayer EVENT_GAMEPAD_CONNECTED");
            QVEventData* data = QVEventData::getDataFromEvent(event);
            auto* name = data ? dynamic_cast<tern::__String*>(data->getDataObject()) : nullptr;
            if (name) onGamepadConnected(name->getCString());
        });
}

void TeamSelectLayer::onExit() {
    tern::ui::Widget::onExit();
    directorDispatcher()->removeEventListener(_matchListener);
    directorDispatcher()->removeEventListener(_gamepadListener);
    _matchListener = nullptr;
    _gamepadListener = nullptr;
}

void TeamSelectLayer::onStartMatchButtonEvent(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (menus::isPressEnd(type)) BeginHostMatchCMD::createAndRun();
}

void TeamSelectLayer::updateList(MatchData* match) {
    _tsLeft->updateSlots(match->getTeamByIndex(0));
    _tsRight->updateSlots(match->getTeamByIndex(1));
    if (CurrentMatch::sharedInstance()->isHost()) updateStartButton();
}

void TeamSelectLayer::updateState(MatchData* match) {
    if (!match->isLoading()) return;
    addChild(SwallowColorLayer::createWithSize(tern::Size(_screenSize.width, _screenSize.height + 200)), 0);
}

void TeamSelectLayer::updateStartButton() {
    if (_startButton) _startButton->setVisible(CurrentMatch::sharedInstance()->canStartHost());
}

void TeamSelectLayer::updateMatchFull(MatchData* match) {
    if (_matchFullLabel) _matchFullLabel->setVisible(ClientSession::sharedInstance()->findsMatchFull(match));
}

void TeamSelectLayer::onGamepadConnected(const std::string& gamepadName) {
    gameLog("TeamSelectLayer::onGamepadConnected %s", gamepadName.c_str());
    CurrentMatch* current = CurrentMatch::sharedInstance();
    ClientSession* session = ClientSession::sharedInstance();
    if (current->hasGamepadInSlot(gamepadName)) return;
    session->sendMatchJoinRequestToHost(gamepadName, -1);
}

std::string TeamSelectLayer::getGamepadNameByButton(tern::Ref* sender) {
    auto* button = dynamic_cast<QVGamepadButton*>(sender);
    std::string name = button ? button->getGamepadName() : std::string();
    if (!name.empty()) return name;
    const std::vector<std::string>& connected = GamepadModel::sharedInstance()->getGamepadNames();
    return connected.empty() ? std::string() : connected.front();
}
