/*
 * Listens for the two pick-down events only between onEnter and onExit, and answers them by adding
 * or removing one child box. _pickPanel ties the two handlers together: it is set while a box is
 * shown and null otherwise.
 */
#include "game/match/PickedUpElementLayer.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/text/Label.h"

PickedUpElementLayer::PickedUpElementLayer() { gameLogLifecycle("PickedUpElementLayer", "constructor"); }

PickedUpElementLayer::~PickedUpElementLayer() { gameLogLifecycle("PickedUpElementLayer", "destructor"); }

bool PickedUpElementLayer::initWithSize(tern::Size size) {
    if (!tern::ui::Widget::init()) return false;
    _size = size;
    // Order -1 keeps the background behind the box, which is added later at the default order.
    addChild(tern::LayerColor::create(tern::Color4B::GREEN, size.width, size.height), -1);
    return true;
}

void PickedUpElementLayer::onEnter() {
    tern::ui::Widget::onEnter();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    _canPickdownListener =
        dispatcher->addCustomEventListener(EventNames::LEVELMODEL_CAN_PICKDOWN, [this](tern::EventCustom* event) {
            onCanPickDown(QVEventData::read(EventNames::LEVELMODEL_CAN_PICKDOWN, event));
        });
    _canNotPickdownListener = dispatcher->addCustomEventListener(EventNames::LEVELMODEL_CAN_NOT_PICKDOWN,
                                                                 [this](tern::EventCustom*) { onCanNotPickDown(); });
}

// Both callbacks capture this, so they must not outlive the layer's time in the scene; onEnter
// registers new ones on each entry. A box still shown here stays a child and stays tracked, so the
// next event after a return replaces or removes it.
void PickedUpElementLayer::onExit() {
    tern::ui::Widget::onExit();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    dispatcher->removeEventListener(_canNotPickdownListener);
    dispatcher->removeEventListener(_canPickdownListener);
    _canNotPickdownListener = nullptr;
    _canPickdownListener = nullptr;
}

void PickedUpElementLayer::onCanPickDown(tern::Ref*) {
    // Takes away a box that is already up, so a repeated event replaces it instead of stacking a
    // second one.
    onCanNotPickDown();
    tern::Label* label = tern::Label::createWithTTF("PICK", "fonts/Poster.ttf", 20.0f);
    tern::Layer* box = tern::Layer::create();
    box->addChild(tern::LayerColor::create(tern::Color4B::BLUE, _size.width / 2, _size.height));
    // Without the font the box still shows.
    if (label) box->addChild(label);
    addChild(box);
    _pickPanel = box;
    // The middle of the blue half: in a 200 by 60 layer the blue part is 100 wide and the label
    // sits at (50, 30).
    if (label) label->setPosition(_size.width / 4, _size.height / 2);
}

void PickedUpElementLayer::onCanNotPickDown() {
    if (!_pickPanel) return;
    _pickPanel->removeFromParent();
    // The pointer owns nothing, so it is cleared with the removal; a second call then returns
    // early.
    _pickPanel = nullptr;
}
