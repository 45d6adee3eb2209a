#include "native/discovery/ServiceList.h"

#include <algorithm>

std::vector<std::string> ServiceList::Found::addresses() const {
    std::vector<std::string> all;
    for (const Instance& instance : instances) {
        for (const std::string& address : instance.addresses) {
            if (std::find(all.begin(), all.end(), address) == all.end()) all.push_back(address);
        }
    }
    // A client connects to the first address; IPv4 is the likelier to work on a home network.
    std::stable_partition(all.begin(), all.end(), [](const std::string& address) { return address.front() != '['; });
    return all;
}

bool ServiceList::resolved(const std::string& name, const std::string& instance,
                           const std::vector<std::string>& addresses) {
    auto found = std::find_if(_found.begin(), _found.end(), [&](const Found& f) { return f.name == name; });
    if (found == _found.end()) {
        if (_found.size() >= kMaxNames) return false;
        found = _found.insert(_found.end(), Found{name, {}});
    }
    auto known = std::find_if(found->instances.begin(), found->instances.end(),
                              [&](const Instance& i) { return i.key == instance; });
    if (known == found->instances.end()) {
        found->instances.push_back({instance, addresses});
    } else {
        known->addresses = addresses;
    }
    std::erase_if(_cache, [&](const Cached& cached) { return cached.name == name; });
    if (_cache.size() >= kMaxNames) _cache.erase(_cache.begin());
    _cache.push_back({name, found->addresses()});
    return true;
}

bool ServiceList::removed(const std::string& name, const std::string& instance) {
    auto found = std::find_if(_found.begin(), _found.end(), [&](const Found& f) { return f.name == name; });
    if (found == _found.end()) return false;
    std::erase_if(found->instances, [&](const Instance& i) { return i.key == instance; });
    if (!found->instances.empty()) return false;
    _found.erase(found);
    return true;
}

void ServiceList::ignore(const std::optional<std::string>& name) {
    if (name) _ignored = name;
}

std::vector<std::string> ServiceList::names() const {
    std::vector<std::string> names;
    for (const Found& found : _found) {
        if (!_ignored || found.name != *_ignored) names.push_back(found.name);
    }
    return names;
}

std::optional<std::vector<std::string>> ServiceList::addresses(const std::string& name) const {
    for (const Found& found : _found) {
        if (found.name == name) return found.addresses();
    }
    for (const Cached& cached : _cache) {
        if (cached.name == name) return cached.addresses;
    }
    return std::nullopt;
}
