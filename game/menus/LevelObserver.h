#pragma once
// Decides from the state of the game whether gamepads and the keyboard move a preselection over the
// buttons (in the menus, while a match is paused or has lost its host) or steer their players (while
// a match runs), and what start and escape do outside the buttons: pause handling in a match,
// leaving it while the host's map has not come (no screen of the match is there to pause), the
// leave-the-application question elsewhere. A connection lost, a client's to its host or the
// host's to its own server, asks for the connection-lost screen; one its own player closed (leaving
// the match) does not. One object for the whole run, kept by the application; it acts only through
// listeners. Main thread only.
#include <vector>

#include "tern/base/Ref.h"

namespace tern {
class EventListenerCustom;
}
class ClientSession;
class CurrentMatch;
class HostSenders;

class ScreenFlow;
class ServerModel;

class LevelObserver : public tern::Ref {
public:
    // Autoreleased after init, or null. It reads the match and the client's connection, and pauses
    // through the host's senders; none is owned, all outlive the observer.
    static LevelObserver* create(const CurrentMatch& match, const ClientSession& session, HostSenders& host,
                                 ServerModel& server, ScreenFlow& flow);
    // Leaves its listeners registered: the observer lives as long as the process.
    ~LevelObserver() override;

    // Registers the eight listeners and switches navigation on. Always true.
    bool init();
    // Tests: removes the listeners, so that an observer made for one test can go before the process.
    void stopListening();
    // Navigation on unless a match runs with its host connected and unpaused.
    void updateState();
    void onStartButtonPressed();
    void onEscapeButtonPressed();

private:
    LevelObserver(const CurrentMatch& match, const ClientSession& session, HostSenders& host, ServerModel& server,
                  ScreenFlow& flow);
    // `loss` is the event's ServerModel::ConnectionLoss.
    void onConnectionToHostLost(int loss);

    const CurrentMatch& _match;
    const ClientSession& _session;
    HostSenders& _host;
    ServerModel& _server;
    ScreenFlow& _flow;
    std::vector<tern::EventListenerCustom*> _listeners;  // held by the event dispatcher
};
