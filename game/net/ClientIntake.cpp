#include "game/net/ClientIntake.h"

#include <utility>

#include "game/base/GameLog.h"
#include "game/base/PeerCosts.h"
#include "game/base/PeerLogScope.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "game/net/HostCommandRegistry.h"
#include "game/net/HostCommands.h"
#include "game/net/NativeParams.h"
#include "game/net/WireJson.h"

namespace {

static_assert(peercost::kHostBytesPerFrame >= wire::kMaxHostMessageBytes,
              "a frame begins at least one message, the longest a client reads");
static_assert(peercost::kHostBacklogBytes >= 4 * wire::kMaxHostMessageBytes, "room for a few maps");

}  // namespace

ClientIntake::ClientIntake(Apply apply) : _apply(std::move(apply)) {}

size_t ClientIntake::commandsLeftOfCurrent() const {
    return _current.IsArray() && _next < _current.Size() ? _current.Size() - _next : 0;
}

void ClientIntake::takeMessage(const tern::Value& params) {
    const tern::Value* text = nullptr;
    if (params.getType() == tern::Value::Type::MAP) {
        auto it = params.asValueMap().find(bridge::param::kMessage);
        if (it != params.asValueMap().end()) text = &it->second;
    }
    if (!text || text->getType() != tern::Value::Type::STRING) {
        PeerLogScope scope(kHostLogKey);
        ++_tally.unreadable;
        gameLog("ServerModel: a message from the host without a text; dropped");
        return;
    }
    takeText(text->asString());
}

void ClientIntake::takeText(std::string text) {
    if (!queue(std::move(text))) return;
    drain();
}

bool ClientIntake::queue(std::string text) {
    PeerLogScope scope(kHostLogKey);
    if (_tooMuch) {
        ++_tally.overflow;
        return false;
    }
    ++_tally.messages;
    if (text.size() > wire::kMaxHostMessageBytes) {
        ++_tally.unreadable;
        gameLog("invalid message=(%zu bytes, more than %zu)", text.size(), wire::kMaxHostMessageBytes);
        return false;
    }
    if (_backlogBytes + text.size() > peercost::kHostBacklogBytes) {
        ++_tally.overflow;
        leaveHost(std::to_string(_backlogBytes + text.size()) +
                  " bytes of the host's messages wait unread, more than " +
                  std::to_string(peercost::kHostBacklogBytes));
        return false;
    }
    _backlogBytes += text.size();
    _backlog.push_back(std::move(text));
    return true;
}

void ClientIntake::leaveHost(const std::string& why) {
    if (_tooMuch) return;
    // One line a connection, outside the host's allowance: its junk's lines have spent that by now.
    _tooMuch = true;
    gameLog("ServerModel: %s; the host sent too much", why.c_str());
    // The connection is to close: nothing of it is read any more.
    _backlog.clear();
    _backlogBytes = 0;
    _next = commandsLeftOfCurrent() ? _current.Size() : 0;
}

bool ClientIntake::budgetSpent() const {
    return _commandsThisFrame >= peercost::kHostCommandsPerFrame || _valuesThisFrame >= peercost::kHostValuesPerFrame;
}

void ClientIntake::drain() {
    // A command's handler may end the connection and with it clear the intake; a nested call only
    // queues.
    if (_draining) return;
    _draining = true;
    while (!_tooMuch) {
        if (commandsLeftOfCurrent() > 0) {
            if (budgetSpent()) break;
            takeCommand(_current[rapidjson::SizeType(_next++)]);
            continue;
        }
        // Its memory goes before the next is read.
        if (!_current.IsNull()) rapidjson::Document().Swap(_current);
        _next = 0;
        if (_backlog.empty()) break;
        const size_t bytes = _backlog.front().size();
        if (budgetSpent() || (_bytesThisFrame > 0 && _bytesThisFrame + bytes > peercost::kHostBytesPerFrame)) break;
        const std::string text = std::move(_backlog.front());
        _backlog.pop_front();
        _backlogBytes -= bytes;
        _bytesThisFrame += bytes;
        rapidjson::Document doc;
        if (!parse(doc, text)) continue;
        _current.Swap(doc);
        if (_current.IsObject()) {
            takeCommand(_current);
            rapidjson::Document().Swap(_current);
        }
    }
    if (commandsLeftOfCurrent() > 0 || !_backlog.empty()) _deferredThisFrame = true;
    _draining = false;
}

bool ClientIntake::parse(rapidjson::Document& doc, const std::string& text) {
    PeerLogScope scope(kHostLogKey);
    if (getJsonFromIncomingText(doc, text, wire::kMaxHostMessageBytes)) return true;
    ++_tally.unreadable;
    gameLog("ServerModel::onNativeClientReceiveMessage invalid json");
    return false;
}

void ClientIntake::takeCommand(const rapidjson::Value& command) {
    ++_commandsThisFrame;
    ++_tally.commands;
    const std::string_view name = wire::messageName(command);
    if (name.empty()) {
        ++_tally.nameless;
        return;
    }
    const HostCommandKind* kind = HostCommandRegistry::find(name);
    if (!kind) {
        ++_tally.unknown;
        // The host's own words: shortened, and printable only.
        _lastUnknown.assign(name.substr(0, 64));
        for (char& c : _lastUnknown) {
            if (c < ' ' || c > '~') c = '?';
        }
        return;
    }
    // Whatever it holds waits in the queue until its apply time: a queued command larger than any
    // honest host's is not read at all.
    if (kind->eventName) {
        const size_t values = wire::extentOf(command, peercost::kMaxHostCommandValues).values;
        if (values > peercost::kMaxHostCommandValues) {
            leaveHost(std::string("its ") + kind->name + " holds more than " +
                      std::to_string(peercost::kMaxHostCommandValues) + " values");
            return;
        }
        _valuesThisFrame += values;
    }
    if (name == NewElementCommand::kName) {
        _commandsThisFrame += peercost::kHostCommandsPerFrame / peercost::kHostElementRecordsPerFrame - 1;
    }
    _apply(*kind, command);
}

void ClientIntake::endFrame() {
    // What the frame's messages left of its budget goes to what waits; the next frame's arrivals
    // find a new one, and so does the next frame's end when none arrive.
    drain();
    if (_deferredThisFrame) ++_tally.deferred;
    report();
    _deferredThisFrame = false;
    _commandsThisFrame = 0;
    _valuesThisFrame = 0;
    _bytesThisFrame = 0;
}

void ClientIntake::report(bool closing) {
    const uint64_t unreadable = _tally.unreadable - _told.unreadable;
    const uint64_t nameless = _tally.nameless - _told.nameless;
    const uint64_t unknown = _tally.unknown - _told.unknown;
    const uint64_t deferred = _tally.deferred - _told.deferred;
    if (unreadable + nameless + unknown + deferred == 0) return;
    uint64_t held = 0;
    // A closing connection's drops are told past the window: one line a connection at most, and
    // otherwise the next connection's first line would tell them as its own.
    const LimiterClock::time_point now{std::chrono::milliseconds(TimeUtil::msNowLocal())};
    if (!_lines.pass(held, now) && !closing) return;
    std::string parts;
    auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
    if (unreadable) add(std::to_string(unreadable) + " unreadable messages dropped");
    if (nameless) add(std::to_string(nameless) + " commands without a name dropped");
    if (unknown) add(std::to_string(unknown) + " commands of no known kind dropped, the last \"" + _lastUnknown + "\"");
    if (deferred) {
        add(std::to_string(deferred) + " frames left the rest for later (" + std::to_string(_backlogBytes) +
            " bytes wait)");
    }
    gameLog("ServerModel: of the host's messages since the last line: %s", parts.c_str());
    _told = _tally;
}

void ClientIntake::clear() {
    report(true);
    _lastUnknown.clear();
    // The next connection's lines start a window of their own.
    _lines = RateWindow{1};
    _backlog.clear();
    _backlogBytes = 0;
    _tooMuch = false;
    _commandsThisFrame = 0;
    _valuesThisFrame = 0;
    _bytesThisFrame = 0;
    _deferredThisFrame = false;
    // The message being read is left to the running pass, which stops at its end.
    if (_draining) {
        _next = _current.IsArray() ? _current.Size() : 0;
    } else {
        rapidjson::Document().Swap(_current);
        _next = 0;
    }
}
