#include "native/net/PeerMessageBudget.h"

#include <algorithm>

#include "native/platform/NativeLog.h"

namespace {
// Ids come from the peer's side of a link: a log line shows no more of one than this.
constexpr int kLoggedPeerBytes = 64;
}  // namespace

bool PeerMessageBudget::take(const std::string& peer, size_t bytes, Clock::time_point now) {
    Record& record = recordOf(peer, now);
    refill(record, now);
    if (record.messages >= 1 && record.bytes >= double(bytes)) {
        record.messages -= 1;
        record.bytes -= double(bytes);
        return true;
    }
    ++record.dropped;
    record.droppedBytes += bytes;
    if (now - record.logged >= std::chrono::seconds(1)) {
        nativeLog("%s: %.*s sends more than %.0f messages or %.0f bytes a second; %llu dropped (%llu bytes)", _owner,
                  kLoggedPeerBytes, peer.c_str(), _rates.messagesPerSecond, _rates.bytesPerSecond,
                  static_cast<unsigned long long>(record.dropped),
                  static_cast<unsigned long long>(record.droppedBytes));
        record.dropped = record.droppedBytes = 0;
        record.logged = now;
    }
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
        ++_evicted;
        if (now - _evictionLogged >= std::chrono::seconds(1)) {
            nativeLog("%s: %zu peers have sent messages; %llu idle longest forgotten to make room", _owner,
                      _records.size(), static_cast<unsigned long long>(_evicted));
            _evicted = 0;
            _evictionLogged = now;
        }
        _index.erase(_records.back().peer);
        _records.pop_back();
    }
    _records.push_front(Record{peer, _rates.messageBurst, _rates.byteBurst, now, 0, 0, now - std::chrono::seconds(1)});
    _index.emplace(peer, _records.begin());
    return _records.front();
}

void PeerMessageBudget::refill(Record& record, Clock::time_point now) const {
    const double elapsed = std::chrono::duration<double>(now - record.refilled).count();
    if (elapsed <= 0) return;
    record.messages = std::min(_rates.messageBurst, record.messages + elapsed * _rates.messagesPerSecond);
    record.bytes = std::min(_rates.byteBurst, record.bytes + elapsed * _rates.bytesPerSecond);
    record.refilled = now;
}
