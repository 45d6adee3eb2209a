/*
 * Lays two bars over the screen and stops input there. initWithSize puts the bars at their resting
 * places and makes the touch and mouse listeners; onEnter registers these, adds a keyboard
 * listener made afresh and slides the bars in; onExit takes the three off the dispatcher. The
 * touch listener reports single touches, which it hands to the layer's list-based touch handlers
 * as lists of one. From there a lifted finger becomes a message through the host senders, while
 * fadeOutAndRemoveFromParent ends the panel.
 */
#include "game/campaign/UpperSpeechLayer.h"

#include "game/base/GameLog.h"
#include "game/net/CommandData.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/EventListenerMouse.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/EventMouse.h"
#include "tern/scene/LayerColor.h"

namespace {

// Shared by the slides and by the wait before removal, so that the panel stays until its bars have
// had their full slide.
constexpr float kSlideSeconds = 0.5f;
constexpr float kElasticPeriod = 3.0f;
// 229 of 255, about 90 %.
constexpr uint8_t kBarOpacity = 229;

// Fades to the bars' opacity while moving; `move` is eased.
tern::Spawn* slide(tern::ActionInterval* move) {
    // Both parts take kSlideSeconds and run together, so the whole lasts 0.5 s and not 1 s.
    return tern::Spawn::create(tern::FadeTo::create(kSlideSeconds, kBarOpacity),
                               tern::EaseElasticOut::create(move, kElasticPeriod), nullptr);
}

}  // namespace

UpperSpeechLayer::UpperSpeechLayer(const CurrentMatch& match, HostSenders& host) : _match(match), _host(host) {
    gameLogLifecycle("UpperSpeechLayer", "constructor");
}

UpperSpeechLayer::~UpperSpeechLayer() {
    // Null when init failed before the listeners were made; otherwise this gives back the retain
    // taken there.
    if (_touchListener) _touchListener->release();
    if (_mouseListener) _mouseListener->release();
    if (_keyboardListener) _keyboardListener->release();
    gameLogLifecycle("UpperSpeechLayer", "destructor");
}

UpperSpeechLayer* UpperSpeechLayer::createWithSize(const CurrentMatch& match, HostSenders& host,
                                                   const tern::Size& size) {
    auto* panel = new UpperSpeechLayer(match, host);
    if (!panel->initWithSize(size)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UpperSpeechLayer::initWithSize(const tern::Size& size) {
    if (!tern::Layer::init()) return false;
    setContentSize(size);
    // A quarter of the height each: in a panel 800 high both bars are 200 high, the top one
    // resting at y 600.
    _topBar = tern::LayerColor::create(tern::Color4B::BLACK, size.width, size.height * 0.25f);
    _bottomBar = tern::LayerColor::create(tern::Color4B::BLACK, size.width, size.height * 0.25f);
    addChild(_topBar);
    addChild(_bottomBar);
    _bottomBar->setPosition(tern::Vec2::ZERO);
    _topBar->setPosition(tern::Vec2(0, size.height - _topBar->getContentSize().height));

    _touchListener = tern::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](tern::Touch* touch, tern::Event* e) {
        onTouchesBegan({touch}, e);
        // Claims the touch, so that its later moves and its end come here too.
        return true;
    };
    _touchListener->onTouchMoved = [this](tern::Touch* touch, tern::Event* e) { onTouchesMoved({touch}, e); };
    _touchListener->onTouchEnded = [this](tern::Touch* touch, tern::Event* e) { onTouchesEnded({touch}, e); };
    _touchListener->onTouchCancelled = [this](tern::Touch* touch, tern::Event* e) { onTouchesCancelled({touch}, e); };
    // Held across stage changes: onExit takes the listener off the dispatcher, and onEnter must be
    // able to register the same one again.
    _touchListener->retain();
    _mouseListener = tern::EventListenerMouse::create();
    _mouseListener->onMouseDown = [this](tern::EventMouse* e) { onMouseDown(e); };
    _mouseListener->onMouseUp = [this](tern::EventMouse* e) { onMouseUp(e); };
    _mouseListener->retain();
    return true;
}

void UpperSpeechLayer::onEnter() {
    tern::Layer::onEnter();
    tern::EventDispatcher* dispatcher = getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    dispatcher->addEventListenerWithSceneGraphPriority(_mouseListener, this);
    // Gives up a keyboard listener left from an entry without a matching onExit.
    if (_keyboardListener) _keyboardListener->release();
    _keyboardListener = tern::EventListenerKeyboard::create();
    _keyboardListener->onKeyPressed = [this](tern::EventKeyboard::KeyCode k, tern::Event* e) { onPressHandler(k, e); };
    _keyboardListener->onKeyReleased = [this](tern::EventKeyboard::KeyCode k, tern::Event* e) {
        onReleaseHandler(k, e);
    };
    _keyboardListener->retain();
    dispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);

    // The present position is taken as the goal of the slide, so the bars must be at rest on
    // entry. In a panel 800 high the top bar jumps from 600 to 800 and slides back; the bottom one
    // jumps from 0 to -200 and slides back.
    const tern::Vec2 top = _topBar->getPosition();
    _topBar->setPosition(tern::Vec2(0, top.y + _topBar->getContentSize().height));
    _topBar->runAction(slide(tern::MoveTo::create(kSlideSeconds, top)));
    const tern::Vec2 bottom = _bottomBar->getPosition();
    _bottomBar->setPosition(tern::Vec2(0, bottom.y - _bottomBar->getContentSize().height));
    _bottomBar->runAction(slide(tern::MoveTo::create(kSlideSeconds, bottom)));
}

void UpperSpeechLayer::onExit() {
    tern::EventDispatcher* dispatcher = getEventDispatcher();
    // These two stay retained for the next entry, while the keyboard listener is dropped and made
    // again.
    dispatcher->removeEventListener(_touchListener);
    dispatcher->removeEventListener(_mouseListener);
    if (_keyboardListener) {
        dispatcher->removeEventListener(_keyboardListener);
        _keyboardListener->release();
        _keyboardListener = nullptr;
    }
    tern::Layer::onExit();
}

void UpperSpeechLayer::onTouchesBegan(const std::vector<tern::Touch*>& touches, tern::Event* event) {
    tern::Layer::onTouchesBegan(touches, event);
    event->stopPropagation();
}

void UpperSpeechLayer::onTouchesMoved(const std::vector<tern::Touch*>& touches, tern::Event* event) {
    tern::Layer::onTouchesMoved(touches, event);
    event->stopPropagation();
}

void UpperSpeechLayer::onTouchesEnded(const std::vector<tern::Touch*>& touches, tern::Event* event) {
    tern::Layer::onTouchesEnded(touches, event);
    event->stopPropagation();
    // The host leads the speech for every peer; a client's tap would be a command it may not send.
    if (!_match.isHost()) {
        gameLog("UpperSpeechLayer::onTouchesEnded on a client; the host moves the speech on");
        return;
    }
    // This only asks: the panel neither shows the next line nor closes itself here.
    _host.sendGameModeUpdateFromHost(GameModeActions::SPEECH_NEXT, GameModeData::create());
}

// A cancelled touch is swallowed but does not move the speech on.
void UpperSpeechLayer::onTouchesCancelled(const std::vector<tern::Touch*>& touches, tern::Event* event) {
    tern::Layer::onTouchesCancelled(touches, event);
    event->stopPropagation();
}

void UpperSpeechLayer::onMouseDown(tern::EventMouse* event) { event->stopPropagation(); }
void UpperSpeechLayer::onMouseUp(tern::EventMouse* event) { event->stopPropagation(); }
void UpperSpeechLayer::onPressHandler(tern::EventKeyboard::KeyCode, tern::Event* event) { event->stopPropagation(); }
void UpperSpeechLayer::onReleaseHandler(tern::EventKeyboard::KeyCode, tern::Event* event) { event->stopPropagation(); }

void UpperSpeechLayer::fadeOutAndRemoveFromParent() {
    const float topHeight = _topBar->getContentSize().height;
    // Moves by a distance, not to a place, so the slide starts from wherever the bar is. slide()
    // aims at the same opacity as on entry, so the bars leave by moving and do not fade to
    // nothing.
    _topBar->runAction(slide(tern::MoveBy::create(kSlideSeconds, tern::Vec2(0, topHeight))));
    const float bottomHeight = _bottomBar->getContentSize().height;
    _bottomBar->runAction(slide(tern::MoveBy::create(kSlideSeconds, tern::Vec2(0, -bottomHeight))));
    // The listeners stay registered until the removal brings onExit, so input is still stopped
    // during the slide out.
    runAction(tern::Sequence::create(tern::DelayTime::create(kSlideSeconds), tern::RemoveSelf::create(true), nullptr));
}
