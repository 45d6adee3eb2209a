// The touch bookkeeping of GLView: 15 slots, the map from platform identifiers to slots, and one
// touch event per call and phase through the director's event dispatcher.
#include "tern/platform/GLView.h"

#include <map>

#include "tern/base/Log.h"
#include "tern/platform/ViewOwner.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventTouch.h"
#include "tern/runtime/Touch.h"

namespace tern {
namespace {

constexpr int MAX_TOUCHES = EventTouch::MAX_TOUCHES;

// Shared by all views: there is one pointer source per process.
Touch* g_touches[MAX_TOUCHES] = {};
// Bit i is set while slot i is taken.
uint32_t g_indexBitsUsed = 0;
// An entry here, its slot's bit and the pointer in g_touches are set together at begin and cleared
// together at end or cancel; code that changes one must change all three.
std::map<intptr_t, int> g_touchIdReorderMap;

// Takes the lowest free slot and marks it at once, so the caller must fill it. With slots 0 and 2
// in use the mask is 101 in binary, the result is 1 and the mask becomes 111. Returns -1 when all
// slots are taken.
int getUnUsedIndex() {
    for (int i = 0; i < MAX_TOUCHES; ++i) {
        if (!(g_indexBitsUsed & (1u << i))) {
            g_indexBitsUsed |= (1u << i);
            return i;
        }
    }
    return -1;
}

void removeUsedIndexBit(int index) {
    if (index < 0 || index >= MAX_TOUCHES) return;
    g_indexBitsUsed &= ~(1u << index);
}

// Without an owner or a dispatcher the event is dropped, while the callers' changes to slots and
// touches stand.
void dispatchTouchEvent(EventTouch* event) {
    ViewOwner* owner = ViewOwner::get();
    EventDispatcher* dispatcher = owner ? owner->getEventDispatcher() : nullptr;
    if (dispatcher) dispatcher->dispatchEvent(event);
}

}  // namespace

// Reads the slots of the whole process, so the result is the same whichever view is asked.
std::vector<Touch*> GLView::getAllTouches() const {
    std::vector<Touch*> touches;
    for (Touch* touch : g_touches) {
        if (touch) touches.push_back(touch);
    }
    return touches;
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        intptr_t id = ids[i];
        if (g_touchIdReorderMap.count(id)) continue;  // already live

        int unusedIndex = getUnUsedIndex();
        if (unusedIndex == -1) {
            log("The touches is more than MAX_TOUCHES, unusedIndex = %d", unusedIndex);
            // The surplus touch never enters the map, so its later moves and its end are logged
            // and skipped as unknown.
            continue;
        }
        // The slot holds the reference that comes with new until the end or cancel code releases
        // it.
        Touch* touch = g_touches[unusedIndex] = new Touch();
        // From frame to design units: take off the viewport origin, then divide by the scale. With
        // origin 100 and scale 2, x = 300 becomes 100, and x = 50, out on the border, becomes -25.
        touch->setTouchInfo(unusedIndex, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        // Entered inside the loop, so an id given twice in one call is caught by the check above
        // the second time.
        g_touchIdReorderMap.emplace(id, unusedIndex);
        touchEvent.addTouch(touch);
    }
    if (touchEvent.getTouches().empty()) {
        log("touchesBegan: size = 0");
        return;
    }
    touchEvent.setEventCode(EventTouch::EventCode::BEGAN);
    dispatchTouchEvent(&touchEvent);
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesMove(num, ids, xs, ys, nullptr, nullptr);
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[], const float fs[],
                               const float ms[]) {
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        intptr_t id = ids[i];
        auto iter = g_touchIdReorderMap.find(id);
        if (iter == g_touchIdReorderMap.end()) {
            log("if the index doesn't exist, it is an error");
            continue;
        }
        Touch* touch = g_touches[iter->second];
        if (!touch) {
            log("Moving touches with id: %ld error", long(id));
            return;
        }
        // The Touch made at begin is updated in place, so its pointer and slot number stay the
        // same for the whole life of the touch.
        touch->setTouchInfo(iter->second, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY, fs ? fs[i] : 0.0f, ms ? ms[i] : 0.0f);
        touchEvent.addTouch(touch);
    }
    if (touchEvent.getTouches().empty()) {
        log("touchesMoved: size = 0");
        return;
    }
    touchEvent.setEventCode(EventTouch::EventCode::MOVED);
    dispatchTouchEvent(&touchEvent);
}

void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndOrCancel(int(EventTouch::EventCode::ENDED), num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndOrCancel(int(EventTouch::EventCode::CANCELLED), num, ids, xs, ys);
}

// Records the last position, takes each touch out of the bookkeeping, dispatches one event and
// only then drops the references. Releasing before the dispatch could hand listeners destroyed
// touches.
void GLView::handleTouchesOfEndOrCancel(int eventCode, int num, const intptr_t ids[], const float xs[],
                                        const float ys[]) {
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        intptr_t id = ids[i];
        auto iter = g_touchIdReorderMap.find(id);
        if (iter == g_touchIdReorderMap.end()) {
            log("if the index doesn't exist, it is an error");
            continue;
        }
        int index = iter->second;
        Touch* touch = g_touches[index];
        if (!touch) {
            log("Ending touches with id: %ld error", long(id));
            // The touches already taken out of their slots have no other owner.
            for (Touch* taken : touchEvent.getTouches()) taken->release();
            return;
        }
        touch->setTouchInfo(index, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        touchEvent.addTouch(touch);
        // Slot, bit and map entry are cleared before the dispatch, so a listener that calls
        // getAllTouches no longer sees the ending touches. Until the release below, the event's
        // list is what still leads to them.
        g_touches[index] = nullptr;
        removeUsedIndexBit(index);
        // With the entry gone, an id repeated in the same call is skipped as unknown and its touch
        // is not released twice.
        g_touchIdReorderMap.erase(iter);
    }
    if (touchEvent.getTouches().empty()) {
        log("touchesEnded or touchesCancel: size = 0");
        return;
    }
    touchEvent.setEventCode(static_cast<EventTouch::EventCode>(eventCode));
    dispatchTouchEvent(&touchEvent);
    // A listener that wants to keep a touch has retained it.
    for (Touch* touch : touchEvent.getTouches()) touch->release();
}

}  // namespace tern
