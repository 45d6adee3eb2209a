/*
 * Subscribes one listener per given name and appends an entry to a single list on each delivery;
 * the queries read that list. For QVEventData posts an entry holds references on the record and
 * its two objects, so they outlive the dispatch. clear() gives these back, and the destructor runs
 * it before it unsubscribes.
 */
#include "support/game/EventRecorder.h"

#include <gtest/gtest.h>

#include "game/base/QVEventDispatcher.h"
#include "support/game/HeadlessDirector.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace game::test {

EventRecorder::EventRecorder(std::vector<std::string> names, bool qvEvents) {
    tern::EventDispatcher* dispatcher = headlessDirector()->getEventDispatcher();
    for (const std::string& name : names) {
        auto* listener = dispatcher->addCustomEventListener(
            name, [this, qvEvents](tern::EventCustom* event) { record(event, qvEvents); });
        // The recorder's own reference keeps the pointer valid for the destructor, even if the
        // dispatcher has let go of the listener by then.
        listener->retain();
        _listeners.push_back(listener);
    }
}

EventRecorder::~EventRecorder() {
    clear();
    // Asks for an existing director only, so that teardown after the director's end does not
    // create a new one.
    if (tern::Director* director = tern::Director::getInstanceIfCreated()) {
        for (auto* listener : _listeners) director->getEventDispatcher()->removeEventListener(listener);
    }
    for (auto* listener : _listeners) listener->release();
}

void EventRecorder::record(tern::EventCustom* event, bool qvEvent) {
    RecordedEvent entry;
    entry.name = event->getEventName();
    entry.userData = event->getUserData();
    // Otherwise the pointers below stay null, and clear() has nothing to release for this entry.
    if (qvEvent && entry.userData) {
        QVEventData* data = QVEventData::getDataFromEvent(event);
        entry.record = data;
        data->retain();
        entry.modelTarget = data->getModelTarget();
        entry.dataObject = data->getDataObject();
        if (entry.modelTarget) entry.modelTarget->retain();
        if (entry.dataObject) entry.dataObject->retain();
        entry.intValue = data->intValue;
        entry.floatValue = data->floatValue;
        entry.vecValue = data->vecValue;
        entry.ptrValue = data->ptrValue;
        entry.longValue = data->longValue;
    }
    _events.push_back(entry);
}

std::vector<std::string> EventRecorder::names() const {
    std::vector<std::string> result;
    for (const auto& event : _events) result.push_back(event.name);
    return result;
}

size_t EventRecorder::count(const std::string& name) const {
    size_t found = 0;
    for (const auto& event : _events) found += event.name == name ? 1 : 0;
    return found;
}

const RecordedEvent& EventRecorder::last(const std::string& name) const {
    for (auto it = _events.rbegin(); it != _events.rend(); ++it) {
        if (it->name == name) return *it;
    }
    ADD_FAILURE() << "no event " << name << " was recorded";
    // The failure above does not stop the test, so the caller still needs a reference that
    // outlives this call.
    static RecordedEvent none;
    return none;
}

// References obtained earlier from last() or events() into the list's entries dangle after this.
void EventRecorder::clear() {
    for (auto& event : _events) {
        if (event.modelTarget) event.modelTarget->release();
        if (event.dataObject) event.dataObject->release();
        if (event.record) event.record->release();
    }
    _events.clear();
}

}  // namespace game::test
