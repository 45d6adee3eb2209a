#pragma once
// What a peer's host-command queue and its executors are handed of the network play (not owned; each
// outlives the queue). The executors ask `match` about the record and the role. A joining game's
// "restart" asks the host's next map through `session` and `client`; past its bounds the queue leaves
// the host through `intake`. A queue without them (a test's, a benchmark's) asks no map on a restart
// and leaves a host only through the function set with MapCommandHandler::setLeaveHost.
class ClientIntake;
class ClientSenders;
class ClientSession;
class CurrentMatch;
class GlobalLevelModel;
class ScreenFlow;

struct CommandRoles {
    const CurrentMatch& match;
    ClientSession* session = nullptr;
    ClientSenders* client = nullptr;
    ClientIntake* intake = nullptr;
    // The screens the host's game-mode commands open and the coins its picked-up items add; a queue
    // without them (a test's, a benchmark's) opens no screen and adds no coin.
    ScreenFlow* flow = nullptr;
    GlobalLevelModel* saved = nullptr;
};
