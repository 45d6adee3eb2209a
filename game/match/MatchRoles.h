#pragma once
// The network play's roles a match serves with, handed by whoever starts the match (the
// application's start-up, through the menus' container creators; a test) to the match screen, which
// hands them on to its match layer, and that to its rules, input, command queue and campaign pieces,
// each the ones it uses. None is owned: they outlive every match.
class ClientIntake;
class ClientSenders;
class ClientSession;
class CurrentMatch;
class HostIntake;
class HostSenders;
class ServerModel;

struct MatchRoles {
    const CurrentMatch& match;
    HostSenders& host;
    ClientSenders& client;
    ClientSession& session;
    HostIntake& intake;
    ClientIntake& clientIntake;

    // The model's own roles.
    static MatchRoles of(ServerModel& server);
};
