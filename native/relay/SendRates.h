#pragma once
// How fast each member of the host's relay room has lately been sending: every byte read of it counts,
// less and less as it ages (half after kHalfLife), so that who sends most now stands out from who sent
// a burst a while ago. Used on the host link's thread.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include "game/base/RateLimiter.h"

class SendRates {
public:
    using Clock = LimiterClock;
    static constexpr Clock::duration kHalfLife = std::chrono::milliseconds(500);

    void add(const std::string& member, size_t bytes, Clock::time_point now);
    void leave(const std::string& member) { _members.erase(member); }
    // Bytes a second, as of `now`; 0 for a member not heard of.
    double rate(const std::string& member, Clock::time_point now) const;
    // The member sending most, of those that are not `except`; none when no member sent anything.
    std::optional<std::string> heaviest(Clock::time_point now, const std::string& except = {}) const;
    // Bytes a second of all members but `except`.
    double total(Clock::time_point now, const std::string& except = {}) const;

private:
    struct Sent {
        double weight = 0;  // bytes, each weighed by its age
        Clock::time_point at{};
    };
    static double weightAt(const Sent& sent, Clock::time_point now);
    std::unordered_map<std::string, Sent> _members;
};
