#include "native/relay/RelayShares.h"

#include <algorithm>

RelayShares::RelayShares(Rates whole, Rates each, size_t longestMessage)
    : _whole(whole), _each(each), _longestMessage(longestMessage) {}

RelayShares::Rates RelayShares::ratesFor(size_t members) const {
    const double n = double(std::max<size_t>(1, members));
    return {std::min(_each.messagesPerSecond, _whole.messagesPerSecond / n),
            std::max(1.0, std::min(_each.messageBurst, _whole.messageBurst / n)),
            std::min(_each.bytesPerSecond, _whole.bytesPerSecond / n),
            std::max(double(_longestMessage), std::min(_each.byteBurst, _whole.byteBurst / n))};
}

void RelayShares::join(const std::string& member, Clock::time_point now) {
    if (_shares.contains(member)) return;
    const Rates rates = ratesFor(_shares.size() + 1);
    Share& share = _shares
                       .emplace(member, Share{TokenBucket(rates.messagesPerSecond, rates.messageBurst),
                                              TokenBucket(rates.bytesPerSecond, rates.byteBurst)})
                       .first->second;
    // Full from its joining on.
    share.messages.level(now);
    share.bytes.level(now);
}

void RelayShares::leave(const std::string& member) { _shares.erase(member); }

bool RelayShares::take(const std::string& member, size_t bytes, Clock::time_point now) {
    auto found = _shares.find(member);
    if (found == _shares.end()) return false;
    Share& share = found->second;
    // A share tops up to the burst the room allows now: one that was fuller shrinks with the room.
    const Rates rates = shareRates();
    share.messages.setRate(rates.messagesPerSecond, rates.messageBurst);
    share.bytes.setRate(rates.bytesPerSecond, rates.byteBurst);
    // Both or neither: a message refused for its bytes costs no message either.
    if (share.messages.has(1, now) && share.bytes.take(double(bytes), now)) {
        share.messages.take(1, now);
        return true;
    }
    ++_dropped;
    return false;
}
