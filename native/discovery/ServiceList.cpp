/*
 * Turns resolve and remove events into a capped, ordered list of names with their addresses, plus
 * a cache that outlives it. Both are linked lists with a hash map of iterators beside them, so a
 * list and its map have to change together, or the map would point at erased records. resolved()
 * writes to both stores, removed() only to the found list, and addresses() asks the found list
 * first.
 */
#include "native/discovery/ServiceList.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

std::vector<std::string> ServiceList::Found::addresses() const {
    std::vector<std::string> all;
    // A few addresses are the rule: a set (of views of the instances' own texts) only for many.
    size_t total = 0;
    // Duplicates count here: 16 texts are still compared one by one, 17 go through the set.
    for (const Instance& instance : instances) total += instance.addresses.size();
    const bool many = total > 16;
    std::unordered_set<std::string_view> seen;
    for (const Instance& instance : instances) {
        for (const std::string& address : instance.addresses) {
            if (many ? seen.insert(address).second : std::find(all.begin(), all.end(), address) == all.end()) {
                all.push_back(address);
            }
        }
    }
    // A client connects to the first address; IPv4 is the likelier to work on a home network.
    std::stable_partition(all.begin(), all.end(),
                          [](const std::string& address) { return address.empty() || address.front() != '['; });
    return all;
}

bool ServiceList::resolved(const std::string& name, const std::string& instance,
                           const std::vector<std::string>& addresses) {
    auto byName = _foundByName.find(name);
    if (byName == _foundByName.end()) {
        // A refused name leaves the cache alone too. With a cap of zero every name stops here, so
        // the eviction below never reads the front of an empty cache.
        if (_found.size() >= _maxNames) return false;
        byName = _foundByName.emplace(name, _found.insert(_found.end(), Found{name, {}})).first;
    }
    Found& found = *byName->second;
    auto known = std::find_if(found.instances.begin(), found.instances.end(),
                              [&](const Instance& i) { return i.key == instance; });
    if (known == found.instances.end()) {
        found.instances.push_back({instance, addresses});
    } else {
        known->addresses = addresses;
    }
    auto cached = _cacheByName.find(name);
    if (cached != _cacheByName.end()) {
        // Taken out before the size check, so refreshing a known name in a full cache pushes out
        // no other; it goes back in as the newest.
        _cache.erase(cached->second);
        _cacheByName.erase(cached);
    }
    if (_cache.size() >= _maxNames) {
        // The map entry goes first, because its key is read from the record that pop_front()
        // destroys.
        _cacheByName.erase(_cache.front().name);
        _cache.pop_front();
    }
    _cacheByName.emplace(name, _cache.insert(_cache.end(), Cached{name, found.addresses()}));
    return true;
}

bool ServiceList::removed(const std::string& name, const std::string& instance) {
    auto byName = _foundByName.find(name);
    if (byName == _foundByName.end()) return false;
    std::erase_if(byName->second->instances, [&](const Instance& i) { return i.key == instance; });
    // While another instance remains, say "3/0" after "2/0" went, the name stays listed.
    if (!byName->second->instances.empty()) return false;
    _found.erase(byName->second);
    _foundByName.erase(byName);
    return true;
}

void ServiceList::ignore(const std::optional<std::string>& name) {
    if (name) _ignored = name;
}

std::vector<std::string> ServiceList::names() const {
    std::vector<std::string> names;
    for (const Found& found : _found) {
        if (names.size() == _maxListed) break;
        if (!_ignored || found.name != *_ignored) names.push_back(found.name);
    }
    return names;
}

std::optional<std::vector<std::string>> ServiceList::addresses(const std::string& name) const {
    auto found = _foundByName.find(name);
    // The found record is preferred because removed() shortens it, while the cache keeps what the
    // last resolve saw.
    if (found != _foundByName.end()) return found->second->addresses();
    auto cached = _cacheByName.find(name);
    if (cached != _cacheByName.end()) return cached->second->addresses;
    return std::nullopt;
}
