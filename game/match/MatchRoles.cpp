/*
 * Collects the match's roles from one ServerModel; the brace list must keep the struct's member
 * order.
 */
#include "game/match/MatchRoles.h"

#include "game/net/ServerModel.h"

MatchRoles MatchRoles::of(ServerModel& server, const GameModels& models) {
    return MatchRoles{server,           server.match(),  server.hostSenders(),  server.clientSenders(),
                      server.session(), server.intake(), server.clientIntake(), models};
}
