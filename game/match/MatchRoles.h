#pragma once
// The network play's roles a match serves with, handed by whoever starts the match (the
// application's start-up, through the menus' container creators; a test) to the match screen, which
// hands them on to its match layer, and that to its rules, input, command queue and campaign pieces,
// each the ones it uses, with the game's models. None is owned: they outlive every match.
#include "game/models/GameModels.h"

class ClientIntake;
class ClientSenders;
class ClientSession;
class CurrentMatch;
class HostIntake;
class HostSenders;
class ServerModel;

struct MatchRoles {
    // The network play itself, which leaving or restarting a match ends or restarts.
    ServerModel& server;
    const CurrentMatch& match;
    HostSenders& host;
    ClientSenders& client;
    ClientSession& session;
    HostIntake& intake;
    ClientIntake& clientIntake;
    GameModels models;

    // The model's own roles, with those models.
    static MatchRoles of(ServerModel& server, const GameModels& models);
};
