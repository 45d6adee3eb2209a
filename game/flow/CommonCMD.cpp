#include "game/flow/CommonCMD.h"

#include <vector>

#include "game/base/GameLog.h"
#include "tern/base/RefPtr.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {

tern::EventDispatcher* dispatcher() { return tern::Director::getInstance()->getEventDispatcher(); }

// The commands that hold themselves, in the order they began listening.
std::vector<CommonCMD*>& listening() {
    static std::vector<CommonCMD*> commands;
    return commands;
}

}  // namespace

CommonCMD::CommonCMD() { gameLogLifecycle("CommonCMD", "constructor"); }

// Only an idle command is destroyed: there is nothing left to unregister.
CommonCMD::~CommonCMD() { gameLogLifecycle("CommonCMD", "destructor"); }

tern::EventListenerCustom* CommonCMD::addListener(const char* eventName, const Callback& callback) {
    // A handler may end this command (directly, or through an event it causes); the command stays
    // valid until the handler returns.
    tern::EventListenerCustom* listener =
        dispatcher()->addCustomEventListener(eventName, [this, callback](tern::EventCustom* event) {
            retain();
            callback(event);
            release();
        });
    listener->retain();
    if (eventDataList.empty()) holdSelf();
    eventDataList.push_back({eventName, listener});
    return listener;
}

void CommonCMD::removeListenerByName(const char* eventName) {
    const size_t countBefore = eventDataList.size();
    for (auto it = eventDataList.begin(); it != eventDataList.end();) {
        if (it->eventName != eventName) {
            ++it;
            continue;
        }
        tern::EventListenerCustom* listener = it->listener;
        it = eventDataList.erase(it);
        dispatcher()->removeEventListener(listener);
        listener->release();
    }
    releaseIfEmptied(countBefore);
}

void CommonCMD::removeListener(tern::EventListenerCustom* listener) {
    if (!listener) return;
    const size_t countBefore = eventDataList.size();
    const auto held =
        std::erase_if(eventDataList, [listener](const EventData& record) { return record.listener == listener; });
    // Unregistered before the command's references go, while it is surely alive.
    dispatcher()->removeEventListener(listener);
    for (size_t i = 0; i < held; ++i) listener->release();
    releaseIfEmptied(countBefore);
}

void CommonCMD::removeAllListeners() {
    if (eventDataList.empty()) return;
    std::vector<EventData> records = std::move(eventDataList);
    eventDataList.clear();
    for (EventData& record : records) {
        dispatcher()->removeEventListener(record.listener);
        record.listener->release();
    }
    releaseSelf();
}

void CommonCMD::releaseIfEmptied(size_t countBefore) {
    if (countBefore > 0 && eventDataList.empty()) releaseSelf();
}

void CommonCMD::holdSelf() {
    // Once per process: the reset leaves the commands' listeners unregistered, so nothing could
    // ever wake or end them after it.
    static const bool hooked = [] {
        tern::Director::addResetHook(&CommonCMD::endAllListening);
        return true;
    }();
    (void)hooked;
    retain();
    listening().push_back(this);
}

void CommonCMD::releaseSelf() {
    std::erase(listening(), this);
    release();
}

void CommonCMD::endAllListening() {
    // Held meanwhile: ending one command may end or destroy another of the list.
    std::vector<tern::RefPtr<CommonCMD>> commands(listening().begin(), listening().end());
    for (const tern::RefPtr<CommonCMD>& command : commands) command->removeAllListeners();
}
