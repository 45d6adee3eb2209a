#pragma once
// Asks the relay for its list of open rooms: once on connecting, then at the room-list interval, while
// a completion is set. The completion runs on the network thread with the names of the rooms.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NetLoop;

class RoomClient {
public:
    using Completion = std::function<void(const std::vector<std::string>& rooms)>;

    explicit RoomClient(NetLoop& loop);
    ~RoomClient();

    void start(Completion completion);
    // After stop has returned the completion is not called again.
    void stop();

private:
    class Link;
    NetLoop& _loop;
    std::shared_ptr<Link> _link;
};
