#pragma once
// The wave actions that move a campaign level along:
//   ActionNextLevel  unlocks the next level, banks the level's coins, drops the applied items, ends
//                    the running speech and moves the match record to the next level.
//   ActionOpenDoors  opens the doors whose map id is "elementMapID", or every door without it.
//   ActionSpeech     picks a soldier as speaker (the one whose map id the applying observer handed
//                    over, else the first) and sends "speechStart" from the host.
//   ActionWinGame    nothing.
// Main thread only; ActionSpeech and ActionNextLevel run on the host.
#include "game/campaign/DefaultLevelAction.h"

class ActionNextLevel : public DefaultLevelAction {
public:
    static ActionNextLevel* create() { return createLevelPiece<ActionNextLevel>(); }
    ActionNextLevel();
    ~ActionNextLevel() override;
    // Without a match record nothing happens (logged).
    void run() override;
};

class ActionOpenDoors : public DefaultLevelAction {
public:
    static ActionOpenDoors* create() { return createLevelPiece<ActionOpenDoors>(); }
    ActionOpenDoors();
    ~ActionOpenDoors() override;
    // A negative or unreadable "elementMapID" is logged and opens nothing.
    void run() override;
};

class ActionSpeech : public DefaultLevelAction {
public:
    static ActionSpeech* create() { return createLevelPiece<ActionSpeech>(); }
    ActionSpeech();
    ~ActionSpeech() override;
    // The observer's parameter, when there is one, is a tern::__Integer holding the wanted
    // speaker's map id.
    void run() override;
};

class ActionWinGame : public DefaultLevelAction {
public:
    static ActionWinGame* create() { return createLevelPiece<ActionWinGame>(); }
    ActionWinGame();
    ~ActionWinGame() override;
    void run() override;
};
