/*
 * Decides between relay and LAN from the name's text and a mutex-guarded set of names noted on the
 * LAN.
 */
#include "game/bridge/HostNames.h"

#include <mutex>
#include <set>

namespace {

// Names come from the LAN's announcements, which anyone there can make: a flood is not remembered.
constexpr size_t kMaxLanNames = 1024;

std::mutex& lanNamesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& lanNames() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

bool joinsThroughRelay(const std::string& hostName, bool knownOnLan) {
    // "Bedroom" goes through the relay while unknown on the LAN, and over the LAN once noted.
    return !knownOnLan && hostName.find("room") != std::string::npos;
}

bool joinsThroughRelay(const std::string& hostName) {
    std::lock_guard<std::mutex> lock(lanNamesMutex());
    return joinsThroughRelay(hostName, lanNames().count(hostName) != 0);
}

void noteLanHostName(const std::string& hostName) {
    std::lock_guard<std::mutex> lock(lanNamesMutex());
    // With 1024 names held, a further one is not added, and the rule then judges it by its text
    // alone.
    if (lanNames().size() < kMaxLanNames) lanNames().insert(hostName);
}

void forgetLanHostNames() {
    std::lock_guard<std::mutex> lock(lanNamesMutex());
    lanNames().clear();
}
