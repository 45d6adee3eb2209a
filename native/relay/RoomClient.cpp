#include "native/relay/RoomClient.h"

#include <boost/asio/steady_timer.hpp>
#include <mutex>

#include "native/net/NetLoop.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeReporter.h"
#include "native/relay/RelayLink.h"

class RoomClient::Link : public RelayLink {
public:
    Link(NetLoop& loop, Completion completion, std::chrono::milliseconds interval)
        : RelayLink(loop, "RoomClient", std::make_shared<NativeReporter>()),
          _timer(loop.context()),
          _interval(interval),
          _completion(std::move(completion)) {}

    // Main thread.
    void dropCompletion() {
        std::lock_guard<std::mutex> lock(_completionMutex);
        _completion = nullptr;
    }

    // Loop thread.
    void shutdown() {
        _timer.cancel();
        close();
    }

protected:
    void onConnected() override {
        writeLine("getRooms;");
        scheduleTick();
    }

    void onFrame(const std::vector<std::string>& fields) override {
        if (fields[0] != "rooms") return;
        std::vector<std::string> rooms;
        // A listed name becomes a join line and an entry of the game's list: one the join line cannot
        // carry (a NUL cuts it short where it travels as a C string) is no room.
        for (size_t i = 1; i < fields.size(); ++i) {
            if (fields[i].size() >= 2 && isRelayField(fields[i])) rooms.push_back(fields[i]);
        }
        report(rooms);
    }

    void onInvalidFrame() override { report({}); }

    void onEnded(const std::string&) override { _timer.cancel(); }

private:
    bool hasCompletion() {
        std::lock_guard<std::mutex> lock(_completionMutex);
        return bool(_completion);
    }

    // Held while the completion runs, so that stop waits for a call in progress.
    void report(const std::vector<std::string>& rooms) {
        std::lock_guard<std::mutex> lock(_completionMutex);
        if (_completion) _completion(rooms);
    }

    void scheduleTick() {
        _timer.expires_after(_interval);
        std::weak_ptr<RelayLink> weak = shared_from_this();
        _timer.async_wait([weak](const boost::system::error_code& error) {
            auto self = std::static_pointer_cast<Link>(weak.lock());
            if (error || !self) return;
            if (!self->hasCompletion()) return;  // stopped: the timer ends
            self->writeLine("getRooms;");
            self->scheduleTick();
        });
    }

    boost::asio::steady_timer _timer;
    std::chrono::milliseconds _interval;
    std::mutex _completionMutex;
    Completion _completion;
};

RoomClient::RoomClient(NetLoop& loop) : _loop(loop) {}

RoomClient::~RoomClient() { stop(); }

void RoomClient::start(Completion completion) {
    stop();
    nativeLog("RoomClient start");
    _link = std::make_shared<Link>(_loop, std::move(completion), NativeSettings::getRoomListInterval());
    RelayAddress relay = NativeSettings::getRelay();
    _loop.post([link = _link, relay] { link->connect(relay); });
}

void RoomClient::stop() {
    if (!_link) return;
    nativeLog("RoomClient stop");
    _link->dropCompletion();
    _loop.post([link = std::move(_link)] { link->shutdown(); });
    _link.reset();
}
