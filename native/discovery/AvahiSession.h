#pragma once
// The one connection to the Avahi daemon that publishing and browsing share: an Avahi client on
// Avahi's own poll thread. Without a daemon (or without the system bus it listens on) discovery is
// off: the first failure is logged with its reason, later attempts retry quietly, and nothing blocks.
//
// Avahi calls back on its poll thread with the poll's lock held. Other threads take the lock (Lock)
// around every Avahi call and around the state that the callbacks share.
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct AvahiClient;
struct AvahiPoll;
struct AvahiThreadedPoll;

class AvahiSession {
public:
    AvahiSession() = default;
    ~AvahiSession();
    AvahiSession(const AvahiSession&) = delete;
    AvahiSession& operator=(const AvahiSession&) = delete;

    // Holds the poll's lock for its scope (nothing when no poll runs yet).
    class Lock {
    public:
        explicit Lock(AvahiSession& session);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        AvahiThreadedPoll* _poll;
    };

    // Not on the poll thread, without a Lock: connects when there is no client (first the poll
    // thread). Null, after the log line, while discovery is off.
    AvahiClient* connect();
    // Under the lock or on the poll thread: the client, or null.
    AvahiClient* client() const { return _client; }
    // Under the lock or on the poll thread: why discovery is off (Avahi's words), or "" while it is on.
    const std::string& offReason() const { return _offReason; }
    // Under the lock or on the poll thread: the poll's timers and watches, or null before connect.
    const AvahiPoll* pollApi() const;

    // Under the lock: called on the poll thread when the client's state changes (running, collision,
    // failure). On a failure the listeners free their Avahi objects before the client goes.
    using StateListener = std::function<void(AvahiClient* client, int state)>;
    // Under the lock (the poll thread may be calling the listeners); the id to remove it with. An
    // object that adds a listener removes it before it goes, as the poll thread outlives it.
    int addStateListener(StateListener listener);
    void removeStateListener(int id);

private:
    static void onClientState(AvahiClient* client, int state, void* session);

    AvahiThreadedPoll* _poll = nullptr;
    AvahiClient* _client = nullptr;  // null while off
    bool _failed = false;            // the daemon went away; replaced at the next connect
    bool _loggedOff = false;
    std::string _offReason;
    std::vector<std::pair<int, StateListener>> _listeners;
    int _nextListenerId = 1;
};
