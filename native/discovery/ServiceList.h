#pragma once
// What the service browser knows. The found list holds the services resolved during the current
// browse, in the order they were first resolved, each with the address texts of every resolved
// instance (one per interface and protocol; IPv4 before IPv6). The cache keeps the last addresses of
// each name across browses, so that a host seen once can still be joined by its name. Not locked:
// its owner guards it.
#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class ServiceList {
public:
    ServiceList() = default;
    // Smaller caps, with which a test reaches each of them with a few names.
    ServiceList(size_t maxNames, size_t maxListed) : _maxNames(maxNames), _maxListed(maxListed) {}
    // The indices point into the lists: not copied.
    ServiceList(const ServiceList&) = delete;
    ServiceList& operator=(const ServiceList&) = delete;

    // Anyone on the network can announce services: past this many names a new one is not kept, and
    // the cache forgets the name resolved longest ago. Only the first kMaxListed are reported; when
    // one of them goes, the next kept name takes its place.
    static constexpr size_t kMaxNames = 1024;
    static constexpr size_t kMaxListed = 256;
    size_t maxNames() const { return _maxNames; }
    size_t maxListed() const { return _maxListed; }

    // Records the addresses of one instance of the named service; false when a new name is refused for
    // the cap.
    bool resolved(const std::string& name, const std::string& instance, const std::vector<std::string>& addresses);
    // Forgets one instance (it went away, or could not be resolved); a name without instances leaves
    // the found list. True when the found list changed.
    bool removed(const std::string& name, const std::string& instance);
    // A new browse starts: the found list empties, the cache stays.
    void clearFound() {
        _found.clear();
        _foundByName.clear();
    }

    // A name left out of the reported lists (the host's own service); null keeps the earlier one.
    void ignore(const std::optional<std::string>& name);
    // The first maxListed() found names, without the ignored one.
    std::vector<std::string> names() const;
    // The addresses of the first found record of that name, else of the cache; null when neither knows it.
    std::optional<std::vector<std::string>> addresses(const std::string& name) const;

private:
    struct Instance {
        std::string key;
        std::vector<std::string> addresses;
    };
    struct Found {
        std::string name;
        std::vector<Instance> instances;
        std::vector<std::string> addresses() const;
    };
    struct Cached {
        std::string name;
        std::vector<std::string> addresses;
    };

    // Each name is found in constant time: a flood costs each announcement the same.
    std::list<Found> _found;  // in order of first resolution
    std::unordered_map<std::string, std::list<Found>::iterator> _foundByName;
    std::list<Cached> _cache;  // one record per name, in order of last resolution
    std::unordered_map<std::string, std::list<Cached>::iterator> _cacheByName;
    std::optional<std::string> _ignored;
    size_t _maxNames = kMaxNames;
    size_t _maxListed = kMaxListed;
};
