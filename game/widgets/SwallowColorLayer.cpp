/*
 * Darkens what lies beneath it and cuts it off from input in two ways: a touch listener stops
 * touches, and onEnter has ButtonContainer drop selections that can no longer be reached.
 * initWithSize sets up the sheet and the listener.
 */
#include "game/widgets/SwallowColorLayer.h"

#include "game/base/GameLog.h"
#include "game/widgets/ButtonContainer.h"
#include "tern/base/Create.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/scene/LayerColor.h"

SwallowColorLayer::SwallowColorLayer() { gameLogLifecycle("SwallowColorLayer", "constructor"); }

SwallowColorLayer::~SwallowColorLayer() { gameLogLifecycle("SwallowColorLayer", "destructor"); }

SwallowColorLayer* SwallowColorLayer::createWithSize(const tern::Size& size) {
    auto* layer = new SwallowColorLayer();
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

bool SwallowColorLayer::initWithSize(const tern::Size& size) {
    if (!tern::Layer::init()) return false;
    setContentSize(size);
    // At 191, 64 of 255 of the brightness beneath remains, about a quarter.
    _sheet = tern::LayerColor::create(tern::Color4B(0, 0, 0, 191), size.width, size.height);
    addChild(_sheet);

    // The began callback claims nothing: stopping the event is what keeps the touch from every
    // listener beneath, and the sheet needs no moved or ended calls of its own.
    auto* listener = tern::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](tern::Touch*, tern::Event* event) {
        event->stopPropagation();
        return false;
    };
    listener->onTouchMoved = [](tern::Touch*, tern::Event* event) { event->stopPropagation(); };
    listener->onTouchEnded = [](tern::Touch*, tern::Event* event) { event->stopPropagation(); };
    listener->onTouchCancelled = [](tern::Touch*, tern::Event* event) { event->stopPropagation(); };
    // Tied to this layer and not to _sheet, so ScreenshotOverlay can hide the sheet while touches
    // are still stopped.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    _touchListener = listener;
    return true;
}

void SwallowColorLayer::onEnter() {
    tern::Layer::onEnter();
    // Runs after the base onEnter, so the layer has entered the stage when the buttons are
    // checked, and again each time it enters.
    ButtonContainer::sharedInstance()->unselectUnreachableButtons();
}
