#pragma once
// The game's models outside the network play, as screens, the match and the flow commands are
// handed them: the persisted data, the usage log and the screen flow. None is owned; each outlives
// its users.
class GlobalLevelModel;
class ScreenFlow;
class UsageLog;

struct GameModels {
    GlobalLevelModel& saved;
    UsageLog& usage;
    ScreenFlow& flow;

    // The process's own, which the application's start-up hands on (tests too).
    static GameModels shared();
};
