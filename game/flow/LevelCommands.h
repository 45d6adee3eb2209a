#pragma once
// The steps of the flow during and at the end of a match: pause, resume, leave, restart, start a
// level and full screen. Each does its work at once and goes with the frame's autorelease pool; none
// listens to anything. Pause, resume and restart act on the match record and do
// nothing without one (a button of the match screen can outlive the connection). Each is handed
// what it uses (not owned; they outlive the command): pause and resume the match and the host's
// senders (pause the screen flow too, for the in-match menu), leave and restart the network play
// they end or restart. Main thread only.
#include "tern/base/Ref.h"

class CurrentMatch;
class HostSenders;
class ScreenFlow;
class ServerModel;

class PauseLevelCMD : public tern::Ref {
public:
    static PauseLevelCMD* create(const CurrentMatch& match, HostSenders& host, ScreenFlow& flow);
    ~PauseLevelCMD() override;
    // Host: pauses a running match for everybody, or resumes a paused one. Client: opens or closes
    // the in-match menu while the match is not paused by the host.
    void run();

private:
    PauseLevelCMD(const CurrentMatch& match, HostSenders& host, ScreenFlow& flow);

    const CurrentMatch& _match;
    HostSenders& _host;
    ScreenFlow& _flow;
};

class ResumeLevelCMD : public tern::Ref {
public:
    static ResumeLevelCMD* createAndRun(const CurrentMatch& match, HostSenders& host);
    ~ResumeLevelCMD() override;
    // Host: resumes a paused match. Client: nothing. Always true.
    bool initAndRun();

private:
    ResumeLevelCMD(const CurrentMatch& match, HostSenders& host);

    const CurrentMatch& _match;
    HostSenders& _host;
};

class QuitLevelCMD : public tern::Ref {
public:
    static QuitLevelCMD* createAndRun(ServerModel& server);
    ~QuitLevelCMD() override;
    // Stops every sound, withdraws a published host, closes every connection (dropping the match
    // record), removes every level model and empties the gamepad list (without events). Works in
    // any state. Always true.
    bool initAndRun();

private:
    explicit QuitLevelCMD(ServerModel& server);

    ServerModel& _server;
};

class RestartLevelCMD : public tern::Ref {
public:
    static RestartLevelCMD* create(const CurrentMatch& match, HostSenders& host, ServerModel& server);
    ~RestartLevelCMD() override;
    // Host only (its one caller is there): removes the level models, stops every sound, resets the
    // match record into the prepare stage, sends it and the "restart" game-mode command, and
    // withdraws the published host.
    void run();

private:
    RestartLevelCMD(const CurrentMatch& match, HostSenders& host, ServerModel& server);

    const CurrentMatch& _match;
    HostSenders& _host;
    ServerModel& _server;
};

// Only the campaign's level-won screen makes one; running it does nothing.
class StartLevelCMD : public tern::Ref {
public:
    static StartLevelCMD* create(int mode, int level);
    ~StartLevelCMD() override;
    void run() {}
    int getMode() const { return _mode; }
    int getLevel() const { return _level; }

private:
    StartLevelCMD(int mode, int level);

    int _mode = 0;
    int _level = 0;
};

// Nothing makes one; running it does nothing.
class FullscreenCMD : public tern::Ref {
public:
    static FullscreenCMD* create();
    ~FullscreenCMD() override;
    void run() {}

private:
    FullscreenCMD();
};
