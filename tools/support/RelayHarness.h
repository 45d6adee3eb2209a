#pragma once
// A relay on 127.0.0.1 that does what the game's relay transport relies on: rooms named "roomN"
// created on "createRoom;", members "uN" joined with "joinRoom;", frames passed on with their sender's
// id, the room list, hidden rooms, and "open"/"close" announcements. Runs on its own thread. The
// platform tests use it in-process; tools/relay-harness.cpp runs it as a program for games to meet in.
//
// No member holds up or takes over another's room: a connection is in one room at most, only a room's
// creator hides it (and closes it by leaving), only the host's greeting ("hostUID") is passed on, lines
// are capped and cut in time linear in their length, and a member that does not read what it is sent
// is dropped rather than waited for.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class RelayHarness {
public:
    // Every line received, as "uN: text" (long lines cut short), on the relay's thread.
    using LineObserver = std::function<void(const std::string& line)>;

    // Port 0 takes any free port.
    explicit RelayHarness(int port = 0, LineObserver observer = nullptr);
    ~RelayHarness();
    RelayHarness(const RelayHarness&) = delete;
    RelayHarness& operator=(const RelayHarness&) = delete;

    // False when the port could not be taken; the relay then serves nobody.
    bool listening() const { return _thread.joinable(); }
    int port() const { return _port; }
    // Every line received, as "uN: text" (long lines cut short), in arrival order; kept only when no
    // observer is given.
    std::vector<std::string> received() const;

private:
    struct State;
    void run();

    int _port = 0;
    std::unique_ptr<State> _state;
    std::thread _thread;
};
