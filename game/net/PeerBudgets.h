#pragma once
// What each peer of the host may still make it do (peercost): its work in bytes, its maps and its
// pongs, kept by the peer's address group as the transport names it (one machine's connections share
// one), so that closing and opening again refills nothing faster than the budgets' own rates. A group
// is remembered after its connections close; the table is bounded, and when it is full the group
// idle longest (a refilled one first) makes room. When every group has a connection open, newcomers
// share one budget. Main thread only.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "game/base/RateLimiter.h"

class PeerBudgets {
public:
    struct Budget {
        Budget();
        TokenBucket work;
        TokenBucket maps;
        TokenBucket pongs;
        // What the host writes to each other peer for the group's answers to everyone, once per
        // answer; its rate follows the seats the group holds (the host sets it before each charge).
        TokenBucket fanOut;
        // All full again: the same as a newcomer's.
        bool refilled(LimiterClock::time_point now);
        // Maps and pongs at the rates of that many connections (at least one): the games of the
        // machines an IPv6 /64 holds, the transport's one group, each ask for their own. What the
        // buckets hold stays; they fill at the new rates from now on.
        void scaleTo(size_t connections, LimiterClock::time_point now);
    };

    explicit PeerBudgets(size_t maxGroups);

    // A connection opened; an empty group: the connection counts alone.
    void opened(const std::string& clientUID, const std::string& group, LimiterClock::time_point now);
    void closed(const std::string& clientUID, LimiterClock::time_point now);
    // The budget the client's requests draw on (a client no opening named counts alone).
    Budget& of(const std::string& clientUID, LimiterClock::time_point now);
    // Every group forgotten (a new host, or a clock whose times mean nothing on the old one's).
    void clear();

    size_t groupCount() const { return _entries.size(); }
    // The connections open now (those the table took).
    size_t openCount() const { return _groups.size(); }
    // The group of an open connection, or the client UID itself.
    const std::string& groupOf(const std::string& clientUID) const;

private:
    struct Entry {
        Budget budget;
        size_t open = 0;  // connections of the group open now
        LimiterClock::time_point lastUsed{};
    };
    Entry& entryOf(const std::string& group, LimiterClock::time_point now);

    size_t _maxGroups;
    std::unordered_map<std::string, std::string> _groups;  // open connections' groups, by client UID
    std::unordered_map<std::string, Entry> _entries;       // by group
    Entry _shared;                                         // past the bound, while no group is idle
};
