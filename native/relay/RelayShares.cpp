#include "native/relay/RelayShares.h"

#include <algorithm>

RelayShares::RelayShares(Rates whole, Rates each, size_t longestMessage)
    : _whole(whole), _each(each), _longestMessage(longestMessage) {}

RelayShares::Rates RelayShares::shareRates() const {
    const double n = double(std::max<size_t>(1, _shares.size()));
    return {std::min(_each.messagesPerSecond, _whole.messagesPerSecond / n),
            std::max(1.0, std::min(_each.messageBurst, _whole.messageBurst / n)),
            std::min(_each.bytesPerSecond, _whole.bytesPerSecond / n),
            std::max(double(_longestMessage), std::min(_each.byteBurst, _whole.byteBurst / n))};
}

void RelayShares::join(const std::string& member, Clock::time_point now) {
    if (_shares.contains(member)) return;
    _shares.emplace(member, Share{0, 0, now});
    const Rates rates = shareRates();
    Share& share = _shares.at(member);
    share.messages = rates.messageBurst;
    share.bytes = rates.byteBurst;
}

void RelayShares::leave(const std::string& member) { _shares.erase(member); }

bool RelayShares::take(const std::string& member, size_t bytes, Clock::time_point now) {
    auto found = _shares.find(member);
    if (found == _shares.end()) return false;
    Share& share = found->second;
    const Rates rates = shareRates();
    const double elapsed = std::max(0.0, std::chrono::duration<double>(now - share.refilled).count());
    share.refilled = std::max(share.refilled, now);
    // A share tops up to the burst the room allows now: one that was fuller shrinks with the room.
    share.messages = std::min(rates.messageBurst, share.messages + elapsed * rates.messagesPerSecond);
    share.bytes = std::min(rates.byteBurst, share.bytes + elapsed * rates.bytesPerSecond);
    if (share.messages >= 1 && share.bytes >= double(bytes)) {
        share.messages -= 1;
        share.bytes -= double(bytes);
        return true;
    }
    ++_dropped;
    return false;
}
