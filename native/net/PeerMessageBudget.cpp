/*
 * Charges each message to its sender's two token buckets, one for messages and one for bytes, and
 * refuses it when either falls short. Records sit in a list ordered by last use, with an index
 * from peer to list node; lookups go through recordOf, which moves a record to the front or
 * creates it there, evicting from the back. Refusals gather in one shared tally until the log
 * window lets a line out.
 */
#include "native/net/PeerMessageBudget.h"

#include <algorithm>

#include "native/platform/NativeLog.h"

namespace {
// Ids come from the peer's side of a link: a log line shows no more of one than this.
constexpr int kLoggedPeerBytes = 64;
}  // namespace

bool PeerMessageBudget::take(const std::string& peer, size_t bytes, Clock::time_point now) {
    // The byte take charges as soon as it succeeds, so it comes last in the test, and the message
    // bucket is only asked before it. The message is charged once both have agreed, at the same
    // time point.
    Record& record = recordOf(peer, now);
    // Both or neither: a message refused for its bytes costs no message either.
    if (record.messages.has(1, now) && record.bytes.take(double(bytes), now)) {
        record.messages.take(1, now);
        return true;
    }
    logDrop(record, bytes, now);
    return false;
}

void PeerMessageBudget::spend(const std::string& peer, Clock::time_point now) {
    Record& record = recordOf(peer, now);
    for (TokenBucket* bucket : {&record.messages, &record.bytes}) bucket->take(bucket->level(now), now);
}

void PeerMessageBudget::logDrop(Record& record, size_t bytes, Clock::time_point now) {
    if (!_owner) return;
    // A record whose told differs from _lines has dropped nothing since the last line, so its
    // count starts over and it adds one to the peers. Raising _lines after a line thus outdates
    // every record's count without a walk through the list. With _lines starting at 1 and told at
    // 0, a new record counts as outdated too.
    if (record.told != _lines) {
        record.told = _lines;
        record.dropped = 0;
        ++_drops.peers;
    }
    ++record.dropped;
    ++_drops.messages;
    _drops.bytes += bytes;
    if (record.dropped > _drops.mostMessages) {
        _drops.most = record.peer;
        _drops.mostMessages = record.dropped;
    }
    uint64_t held = 0;
    if (!_dropLog.pass(held, now)) return;
    if (_drops.peers == 1) {
        nativeLog("%s: %.*s sends more than %.0f messages or %.0f bytes a second; %llu dropped (%llu bytes)", _owner,
                  kLoggedPeerBytes, _drops.most.c_str(), _rates.messagesPerSecond, _rates.bytesPerSecond,
                  static_cast<unsigned long long>(_drops.messages), static_cast<unsigned long long>(_drops.bytes));
    } else {
        nativeLog(
            "%s: %zu peers send more than %.0f messages or %.0f bytes a second; %llu dropped (%llu bytes), "
            "%llu of them from %.*s",
            _owner, _drops.peers, _rates.messagesPerSecond, _rates.bytesPerSecond,
            static_cast<unsigned long long>(_drops.messages), static_cast<unsigned long long>(_drops.bytes),
            static_cast<unsigned long long>(_drops.mostMessages), kLoggedPeerBytes, _drops.most.c_str());
    }
    _drops = Drops();
    ++_lines;
}

PeerMessageBudget::Record& PeerMessageBudget::recordOf(const std::string& peer, Clock::time_point now) {
    // Splicing relinks the node without copying it, so the iterator held in the index stays valid.
    auto found = _index.find(peer);
    if (found != _index.end()) {
        // Every message, passed or dropped, keeps its sender's record from being the one idle longest.
        _records.splice(_records.begin(), _records, found->second);
        return _records.front();
    }
    if (_records.size() >= _maxPeers) {
        uint64_t held = 0;
        if (_owner && _evictionLog.pass(held, now)) {
            nativeLog("%s: %zu peers have sent messages; %llu idle longest forgotten to make room", _owner,
                      _records.size(), static_cast<unsigned long long>(held + 1));
        }
        // The index entry goes first, because its key is read from the record that pop_back
        // destroys.
        _index.erase(_records.back().peer);
        _records.pop_back();
    }
    _records.push_front(Record{peer, TokenBucket(_rates.messagesPerSecond, _rates.messageBurst),
                               TokenBucket(_rates.bytesPerSecond, _rates.byteBurst)});
    _index.emplace(peer, _records.begin());
    return _records.front();
}
