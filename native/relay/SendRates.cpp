/*
 * Keeps one decaying byte weight per member and turns it into a rate on demand. Adding bytes first
 * ages the stored weight to the present, so no list of messages is needed; the queries age a copy
 * and leave the entry unchanged.
 */
#include "native/relay/SendRates.h"

#include <cmath>
#include <numbers>

// Halves the weight for each half-life passed: 800 bytes weigh 400 after 500 ms and 200 after 1 s.
// A time at or before the stored one leaves the weight whole.
double SendRates::weightAt(const Sent& sent, Clock::time_point now) {
    const double ages = std::chrono::duration<double>(now - sent.at) / std::chrono::duration<double>(kHalfLife);
    return ages <= 0 ? sent.weight : sent.weight * std::exp2(-ages);
}

void SendRates::add(const std::string& member, size_t bytes, Clock::time_point now) {
    Sent& sent = _members[member];
    sent.weight = weightAt(sent, now) + double(bytes);
    sent.at = std::max(sent.at, now);
}

double SendRates::rate(const std::string& member, Clock::time_point now) const {
    auto found = _members.find(member);
    if (found == _members.end()) return 0;
    // A steady rate r weighs r * kHalfLife / ln 2.
    return weightAt(found->second, now) * std::numbers::ln2 / std::chrono::duration<double>(kHalfLife).count();
}

double SendRates::total(Clock::time_point now, const std::string& except) const {
    double sum = 0;
    for (const auto& [member, sent] : _members) {
        if (member != except) sum += rate(member, now);
    }
    return sum;
}

std::optional<std::string> SendRates::heaviest(Clock::time_point now, const std::string& except) const {
    std::optional<std::string> chosen;
    double most = 0;
    for (const auto& [member, sent] : _members) {
        if (member == except) continue;
        const double weight = weightAt(sent, now);
        if (weight > most) {
            most = weight;
            chosen = member;
        }
    }
    return chosen;
}
