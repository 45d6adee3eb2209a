/*
 * Runs each announced service through a small state machine: waiting, looking up, then resolved,
 * back to waiting with a later due time, or forgotten. Events that change an entry end in
 * startDue(), which fills the free lookup slots through the driver. _lookingUp has to equal the
 * number of entries in the looking-up state, so the two change together. No timer runs here: a due
 * retry starts with the next such event or poll().
 */
#include "native/discovery/ServiceLookups.h"

#include <algorithm>
#include <vector>

std::string ServiceLookups::Service::instance() const {
    return std::to_string(interface) + "/" + std::to_string(protocol);
}

std::string ServiceLookups::Service::key() const { return name + '\n' + instance(); }

void ServiceLookups::announced(const Service& service, Clock::time_point now) {
    const std::string key = service.key();
    if (_entries.count(key) || _forgotten.count(key)) return;
    // Checked after the known keys, so a repeated announcement at the cap does not count as a
    // service left out.
    if (_entries.size() >= _maxTracked) {
        _overflowed = true;
        return;
    }
    _entries[key] = Entry{service, State::Waiting, 0, _nextOrder++, now};
    startDue(now);
}

void ServiceLookups::withdrawn(const std::string& key, Clock::time_point now) {
    if (_forgotten.erase(key)) {
        // The set and the deque hold the same keys; one left behind in the deque could later evict
        // a newer record of that key.
        std::erase(_forgottenOrder, key);
    }
    auto entry = _entries.find(key);
    if (entry != _entries.end()) {
        if (entry->second.state == State::LookingUp) {
            --_lookingUp;
            // Called before the erase, as the driver gets a reference into the entry.
            _driver.cancelLookup(entry->second.service);
        }
        _entries.erase(entry);
    }
    startDue(now);
}

void ServiceLookups::resolved(const std::string& key, Clock::time_point now) {
    auto entry = _entries.find(key);
    // An answer for an entry not being looked up is ignored, which keeps _lookingUp from dropping
    // twice.
    if (entry == _entries.end() || entry->second.state != State::LookingUp) return;
    --_lookingUp;
    entry->second.state = State::Resolved;
    startDue(now);
}

bool ServiceLookups::failed(const std::string& key, Clock::time_point now) {
    auto entry = _entries.find(key);
    if (entry == _entries.end() || entry->second.state != State::LookingUp) return false;
    --_lookingUp;
    // The first failure waits 5 seconds, the second 10, and the third forgets the service.
    const bool gone = ++entry->second.tries >= kMaxTries;
    if (gone) {
        forget(key);
    } else {
        entry->second.state = State::Waiting;
        entry->second.due = now + kRetryDelay * entry->second.tries;
    }
    startDue(now);
    return gone;
}

void ServiceLookups::poll(Clock::time_point now) { startDue(now); }

std::optional<ServiceLookups::Clock::time_point> ServiceLookups::nextDue() const {
    std::optional<Clock::time_point> next;
    for (const auto& [key, entry] : _entries) {
        if (entry.state == State::Waiting && (!next || entry.due < *next)) next = entry.due;
    }
    return next;
}

void ServiceLookups::clear() {
    _entries.clear();
    _lookingUp = 0;
    _forgotten.clear();
    _forgottenOrder.clear();
    _overflowed = false;
}

void ServiceLookups::forget(const std::string& key) {
    // The key is read again after this erase, so it must not refer to a string inside the entry.
    _entries.erase(key);
    if (_forgotten.insert(key).second) _forgottenOrder.push_back(key);
    if (_forgottenOrder.size() > _maxForgotten) {
        _forgotten.erase(_forgottenOrder.front());
        _forgottenOrder.pop_front();
    }
}

void ServiceLookups::startDue(Clock::time_point now) {
    // The flood is down: services announced while none could be noted are announced again.
    if (_overflowed && _entries.size() <= _maxTracked / 2) {
        // Cleared before the call, so a startDue() reached from within rebrowse() does not ask for
        // another. With 1024 tracked at most, this happens at 512 entries.
        _overflowed = false;
        _driver.rebrowse();
    }
    if (_lookingUp >= _maxLookups) return;
    // Gathered only after rebrowse(), which may lead to a cleared map. Pointers to map entries
    // survive the erasing of others, and the loop below forgets only the entry it is at.
    std::vector<Entry*> due;
    for (auto& [key, entry] : _entries) {
        if (entry.state == State::Waiting && entry.due <= now) due.push_back(&entry);
    }
    // First tries before retries, each in announcement order: a host announced once gets its turn
    // however many others keep failing. One that cannot start leaves its place to the next.
    std::sort(due.begin(), due.end(), [](const Entry* a, const Entry* b) {
        return a->tries != b->tries ? a->tries < b->tries : a->order < b->order;
    });
    for (Entry* entry : due) {
        if (_lookingUp >= _maxLookups) break;
        if (_driver.startLookup(entry->service)) {
            entry->state = State::LookingUp;
            ++_lookingUp;
        } else {
            // No lookup could start: a failed try, without another round through here.
            if (++entry->tries >= kMaxTries) {
                forget(entry->service.key());
            } else {
                entry->due = now + kRetryDelay * entry->tries;
            }
        }
    }
}
