/*
 * Keeps a flat list of registrations under one mutex and calls those whose name matches a post.
 * The list is in order of registration, and an observer registered twice for a name is called
 * twice.
 */
#include "tern/audio/TANotificationCenter.h"

#include <algorithm>

const char* const kTAN_AudioManagerInitialised = "kTAN_AudioManagerInitialised";
const char* const kTAN_BadAlContext = "kTAN_BadAlContext";
const char* const kTAN_SoundDeviceOpenedLate = "kTAN_SoundDeviceOpenedLate";
const char* const kTAN_AsynchLoadComplete = "kTAN_AsynchLoadComplete";

TANotificationCenter* TANotificationCenter::getInstance() {
    static TANotificationCenter center;
    return &center;
}

void TANotificationCenter::addObserver(const void* observer, const std::string& name, std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _registrations.push_back({observer, name, std::move(handler)});
}

void TANotificationCenter::removeObserver(const void* observer) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::erase_if(_registrations, [observer](const Registration& r) { return r.observer == observer; });
}

void TANotificationCenter::postNotification(const std::string& name) {
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const Registration& r : _registrations)
            if (r.name == name) handlers.push_back(r.handler);
    }
    // The copies run unlocked, so a handler may add or remove observers without deadlocking on the
    // mutex. A handler removed during the post still runs this once.
    for (const auto& handler : handlers) handler();
}
