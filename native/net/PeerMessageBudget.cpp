#include "native/net/PeerMessageBudget.h"

#include <algorithm>

#include "native/platform/NativeLog.h"

namespace {
// Ids come from the peer's side of a link: a log line shows no more of one than this.
constexpr int kLoggedPeerBytes = 64;
}  // namespace

bool PeerMessageBudget::take(const std::string& peer, size_t bytes, Clock::time_point now) {
    Record& record = recordOf(peer, now);
    // Both or neither: a message refused for its bytes costs no message either.
    if (record.messages.has(1, now) && record.bytes.take(double(bytes), now)) {
        record.messages.take(1, now);
        return true;
    }
    ++record.dropped;
    record.droppedBytes += bytes;
    ++_droppedSinceLine;
    // A line a second about each peer, and a few a second in all: a crowd of peers flooding at once
    // costs the log no more than one does. A peer's count waits for its next line.
    if (record.dropLog.spent(now) || _dropLines.spent(now)) return false;
    uint64_t held = 0;
    record.dropLog.pass(held, now);
    _dropLines.pass(held, now);
    nativeLog(
        "%s: %.*s sends more than %.0f messages or %.0f bytes a second; %llu dropped (%llu bytes), %llu from "
        "all peers since the last such line",
        _owner, kLoggedPeerBytes, peer.c_str(), _rates.messagesPerSecond, _rates.bytesPerSecond,
        static_cast<unsigned long long>(record.dropped), static_cast<unsigned long long>(record.droppedBytes),
        static_cast<unsigned long long>(_droppedSinceLine));
    record.dropped = record.droppedBytes = 0;
    _droppedSinceLine = 0;
    return false;
}

PeerMessageBudget::Record& PeerMessageBudget::recordOf(const std::string& peer, Clock::time_point now) {
    auto found = _index.find(peer);
    if (found != _index.end()) {
        // Every message, passed or dropped, keeps its sender's record from being the one idle longest.
        _records.splice(_records.begin(), _records, found->second);
        return _records.front();
    }
    if (_records.size() >= _maxPeers) {
        uint64_t held = 0;
        if (_evictionLog.pass(held, now)) {
            nativeLog("%s: %zu peers have sent messages; %llu idle longest forgotten to make room", _owner,
                      _records.size(), static_cast<unsigned long long>(held + 1));
        }
        _index.erase(_records.back().peer);
        _records.pop_back();
    }
    _records.push_front(Record{peer, TokenBucket(_rates.messagesPerSecond, _rates.messageBurst),
                               TokenBucket(_rates.bytesPerSecond, _rates.byteBurst)});
    _index.emplace(peer, _records.begin());
    return _records.front();
}
