#pragma once
// Which announced services the browser resolves, and when. Anyone on the network can announce
// services, so a flood of them must not hide a host that answers: lookups under way are capped, a
// service's first try goes before any retry, a failed lookup is tried again after a delay, a service
// that never resolves is forgotten for the rest of the browse, and when more services were announced
// than are tracked the browse starts again once the flood is down, so that every service then present
// is announced anew. Not locked: its owner guards it; the owner's clock comes with each call.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>

class ServiceLookups {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr size_t kMaxLookups = 256;     // under way at once
    static constexpr size_t kMaxTracked = 1024;    // announced services known at once
    static constexpr size_t kMaxForgotten = 4096;  // past it the oldest may be tried again
    static constexpr int kMaxTries = 3;
    static constexpr std::chrono::seconds kRetryDelay{5};  // times the tries so far

    struct Service {
        std::string name;
        int interface = 0;
        int protocol = 0;
        std::string type;
        std::string domain;
        // The interface and protocol ("2/0"): one of the network's copies of a service.
        std::string instance() const;
        // The name and instance: what a browse's events tell services apart by.
        std::string key() const;
    };

    // What carries the lookups out; called from within the calls below.
    class Driver {
    public:
        virtual ~Driver() = default;
        // False when no lookup could start (taken as a failed try).
        virtual bool startLookup(const Service& service) = 0;
        virtual void cancelLookup(const Service& service) = 0;
        // Ends the browse and starts another, which announces every service present again.
        virtual void rebrowse() = 0;
    };

    explicit ServiceLookups(Driver& driver) : _driver(driver) {}
    // Smaller caps, with which a test reaches each of them with a few services.
    ServiceLookups(Driver& driver, size_t maxLookups, size_t maxTracked, size_t maxForgotten)
        : _driver(driver), _maxLookups(maxLookups), _maxTracked(maxTracked), _maxForgotten(maxForgotten) {}
    size_t maxLookups() const { return _maxLookups; }
    size_t maxTracked() const { return _maxTracked; }

    // A browse event: a service appeared. Ignored when known, forgotten or past the cap.
    void announced(const Service& service, Clock::time_point now);
    // A browse event: the service went (its lookup, if any, is cancelled); it may be tried afresh.
    void withdrawn(const std::string& key, Clock::time_point now);
    // The service's lookup found it: it stays known, not looked up again, until withdrawn.
    void resolved(const std::string& key, Clock::time_point now);
    // The service's lookup failed: tried again later, or forgotten after kMaxTries. True when forgotten.
    bool failed(const std::string& key, Clock::time_point now);
    // Starts the lookups that are due. The owner calls it at nextDue() when no event came before.
    void poll(Clock::time_point now);
    // When a waiting retry becomes due, if any waits.
    std::optional<Clock::time_point> nextDue() const;
    // A new browse: everything is forgotten (lookups under way are the owner's to end).
    void clear();

    size_t lookingUp() const { return _lookingUp; }
    size_t tracked() const { return _entries.size(); }
    bool isForgotten(const std::string& key) const { return _forgotten.count(key) != 0; }

private:
    enum class State { Waiting, LookingUp, Resolved };
    struct Entry {
        Service service;
        State state = State::Waiting;
        int tries = 0;
        uint64_t order = 0;  // announcement order
        Clock::time_point due;
    };

    void forget(const std::string& key);
    void startDue(Clock::time_point now);

    Driver& _driver;
    size_t _maxLookups = kMaxLookups;
    size_t _maxTracked = kMaxTracked;
    size_t _maxForgotten = kMaxForgotten;
    std::map<std::string, Entry> _entries;
    size_t _lookingUp = 0;
    uint64_t _nextOrder = 0;
    std::set<std::string> _forgotten;
    std::deque<std::string> _forgottenOrder;
    bool _overflowed = false;  // a service was left out for the cap since the last browse began
};
