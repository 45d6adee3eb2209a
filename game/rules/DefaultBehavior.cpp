/*
 * Passes a game mode's requests on as posted events, so that a behaviour needs no pointer to the
 * match layer. The addElement2Host overloads form a chain: element to record, record to
 * DelayedElementData, then the post. The lifecycle methods are empty, so a derived mode overrides
 * just those it needs.
 */
#include "game/rules/DefaultBehavior.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/elements/DelayedElementData.h"
#include "game/elements/ElementTypes.h"
#include "game/elements/qvDefaultElement.h"
#include "game/net/ElementData.h"

DefaultBehavior::DefaultBehavior() { gameLogLifecycle("DefaultBehavior", "constructor"); }

DefaultBehavior::~DefaultBehavior() { gameLogLifecycle("DefaultBehavior", "destructor"); }

void DefaultBehavior::update(float) {}

void DefaultBehavior::start() {}

void DefaultBehavior::stop() {}

void DefaultBehavior::addElement2Stage(qvDefaultElement* element) {
    gameLog("DefaultBehavior::addElement2Stage");
    QVEventData::post(EventNames::ADD_ELEMENT_2_STAGE, element);
}

// The element is dereferenced at once, so it must not be null; the event carries its record, not
// the element.
void DefaultBehavior::addElement2Host(qvDefaultElement* element, float delay) {
    addElement2Host(element->getElementData(), delay);
}

void DefaultBehavior::addElement2Host(ElementData* data, float delay) {
    DelayedElementData* delayed = DelayedElementData::create();
    delayed->setDelay(delay);
    delayed->setData(data);
    addElement2Host(delayed);
}

// Both other overloads end here, so this is the one place that posts the event.
void DefaultBehavior::addElement2Host(DelayedElementData* data) {
    QVEventData::post(EventNames::ADD_ELEMENT_2_HOST, data);
}

void DefaultBehavior::removeElementByHost(qvDefaultElement* element) {
    QVEventData::post(EventNames::SEND_ELEMENT_TO_SERVER_FOR_REMOVAL, element);
}

void DefaultBehavior::addExplosionByHost(ExplosionData& data) {
    QVEventData::post(EventNames::CREATE_EXPLOSION_BY_HOST, data);
}
