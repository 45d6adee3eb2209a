/*
 * Carries out one named game-mode action from the host on this peer. The run method finds the
 * action's row in kActionRows, lets the row's check refuse the data, then runs the row's step for
 * each local player and last its closing step. The steps are free functions that reach the match
 * record, the world and the screen flow through the executor they are given. Because input is
 * settled first, listeners of the events a closing step posts find the players already stopped,
 * reset or blocked.
 */
#include "game/commands/ApplyGameModeUpdateCMD.h"

#include <vector>

#include "game/base/EventNames.h"
#include "game/base/RefusalLog.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/ElementTypes.h"
#include "game/flow/Wait4MapFromServerCMD.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/models/ScreenFlow.h"
#include "game/net/CommandNames.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommands.h"
#include "game/sound/SoundModel.h"

namespace {

using Keys = GameModeKeys;

// Null and elements that cannot move are both passed over, since the cast gives null for either.
void stop(DefaultElementLayer* element) {
    if (auto* moveable = dynamic_cast<MoveableElementLayer*>(element)) moveable->setSpeed(0.0f, true);
}

// A goal names team 0 or 1 and its score; anything else is dropped whole.
bool goalIsWellFormed(GameModeData* data) {
    // The steps that follow rely on this test: keepScore reads both values and the data pointer
    // without checking them again.
    if (!data || !data->hasValue(Keys::TEAM_INDEX_SCORED) || !data->hasValue(Keys::SCORE_VALUE)) {
        gameRefusalLog("ApplyGameModeUpdateCMD: goalScored without team or score; dropped");
        return false;
    }
    const int team = data->getValue(Keys::TEAM_INDEX_SCORED);
    // The team goes on to setScoreByTeam and showScoreUpdate as it stands, so a value such as -1
    // or 2 has to end here.
    if (team != 0 && team != 1) {
        gameRefusalLog("ApplyGameModeUpdateCMD: goalScored for team %i; dropped", team);
        return false;
    }
    return true;
}

// What an action does to one local player's input (the joystick may be null).
void stopForSpeech(LevelModel* model, QVJoystickEventDispatcher* joystick, MatchData*) {
    if (joystick) joystick->stopMovingBody();
    if (joystick) joystick->reset();
    // Firing and boost belong to the model, so they end even for a player without a joystick.
    model->fireStop();
    model->boostSpeed(false);
}

void stopForGoal(LevelModel* model, QVJoystickEventDispatcher* joystick, MatchData*) {
    if (joystick) joystick->reset();
    if (joystick) joystick->stopMovingBody();
    model->fireStop();
    model->boostSpeed(false);
}

void blockUntilKickOff(LevelModel*, QVJoystickEventDispatcher* joystick, MatchData* match) {
    // The end of the block is read from the match record, so without a record the input stays as
    // it is.
    if (joystick && match) joystick->blockUntil(match->getCountdownCompleteTimestamp());
}

void resetInput(LevelModel*, QVJoystickEventDispatcher* joystick, MatchData*) {
    if (joystick) joystick->reset();
}

// What an action does once, after every local player's step.
void followBall(ApplyGameModeUpdateCMD& executor, GameModeData*) {
    if (ScreenFlow* flow = executor.getFlow()) flow->dispatchEvent(EventNames::CAM_FOLLOW_BALL);
}

void followDefault(ApplyGameModeUpdateCMD& executor, GameModeData*) {
    if (ScreenFlow* flow = executor.getFlow()) flow->dispatchEvent(EventNames::CAM_FOLLOW_DEFAULT);
}

void endPlay(ApplyGameModeUpdateCMD& executor, GameModeData*) {
    // Silencing comes first; after playSound it would cut off the score screen's music too.
    SoundModel::sharedInstance()->stopAll();
    SoundModel::sharedInstance()->playSound(SOUND_MUSIC_SCORE_SCREEN);
    if (ScreenFlow* flow = executor.getFlow()) flow->timeout();
}

// Relies on goalIsWellFormed having accepted the data: it is not null and the team is 0 or 1.
void keepScore(ApplyGameModeUpdateCMD& executor, GameModeData* data) {
    const CurrentMatch& current = executor.currentMatch();
    const int team = data->getValue(Keys::TEAM_INDEX_SCORED);
    if (MatchData* match = current.getArenaMatchData()) {
        // The host's record is the score's owner, written by the rule at the goal; a client's copy
        // follows it here.
        if (!current.isHost()) match->setScoreByTeam(team, data->getValue(Keys::SCORE_VALUE));
        // Read back after the write, so a client logs the new score: at 1 : 0, a goal for team 1
        // with score value 1 gives 1 : 1.
        gameLog("ApplyGameModeUpdateCMD: goal for team %i, score %i : %i", team, match->getScoreByTeam(0),
                match->getScoreByTeam(1));
    } else {
        gameLog("ApplyGameModeUpdateCMD: goalScored without a match record; score not kept");
    }
    // Shown even when no record kept the score, since the display is told just the team.
    if (ScreenFlow* flow = executor.getFlow()) flow->showScoreUpdate(team);
}

void celebrate(ApplyGameModeUpdateCMD& executor, GameModeData* data) {
    // This action has no check in its row, so the data may be null or name no team. The -1 then
    // stands for everybody.
    const int team = data && data->hasValue(Keys::TEAM_INDEX_SCORED) ? data->getValue(Keys::TEAM_INDEX_SCORED) : -1;
    qvGameWorld* world = executor.getWorld();
    for (DefaultElementLayer* element : world->getElementLayerListByType(
             ELEMENT_PLAYER_CHAR, ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType, kNoElementType)) {
        auto* character = dynamic_cast<CharElementLayer*>(element);
        if (!character) continue;
        // Stopping comes before the team test: with team 1, the characters of team 0 halt as well
        // but do not celebrate.
        character->setSpeed(0.0f, true);
        if (team == -1 || character->getTeamIndex() == team) character->celebrate();
    }
    for (DefaultElementLayer* tank : world->getElementLayerListByType(ELEMENT_PLAYER_TANK, kNoElementType,
                                                                      kNoElementType, kNoElementType, kNoElementType)) {
        stop(tank);
    }
}

// A joining game asks the host's next map with the session and senders its queue was handed.
void restart(ApplyGameModeUpdateCMD& executor, GameModeData*) {
    const CurrentMatch& current = executor.currentMatch();
    SoundModel::sharedInstance()->stopSound(SOUND_TANK_ROLLING);
    ScreenFlow* flow = executor.getFlow();
    // The host opens the team selection too and then leaves, because the map request below is a
    // client's question to its host.
    if (flow) flow->showTeamSelect();
    if (current.isHost()) return;
    ClientSession* session = executor.getSession();
    ClientSenders* client = executor.getClientSenders();
    if (!session || !client) {
        gameLog("ApplyGameModeUpdateCMD: restart on a queue without a session; no map asked");
        return;
    }
    if (!flow) {
        gameLog("ApplyGameModeUpdateCMD: restart on a queue without a screen flow; no map asked");
        return;
    }
    // The session, the senders and the flow are passed as references, which is why a null one has
    // returned by now.
    Wait4MapFromServerCMD::createAndRun(current, *session, *client, *flow);
}

// Teams play no part here: each listed character is stopped and then hit, with an angle of 0
// because the blast has no shooter to measure from.
void explode(ApplyGameModeUpdateCMD& executor, GameModeData*) {
    for (DefaultElementLayer* element : executor.getWorld()->getElementLayerListByType(
             ELEMENT_PLAYER_CHAR, ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType, kNoElementType)) {
        auto* character = dynamic_cast<CharElementLayer*>(element);
        if (!character) continue;
        character->setSpeed(0.0f, true);
        character->hitCharacter(HIT_FINAL_EXPLOSION, 0.0f);
    }
}

void pauseOrResume(ApplyGameModeUpdateCMD& executor, GameModeData*) {
    if (ScreenFlow* flow = executor.getFlow()) flow->pauseLevelFromHost();
    // Read after the flow was told, so the music follows the pause state as it is by then. One
    // action serves both pausing and resuming, and without a flow the music still follows the
    // match.
    if (executor.currentMatch().isPaused()) {
        SoundModel::sharedInstance()->stopSound(SOUND_MUSIC_MATCH);
    } else {
        SoundModel::sharedInstance()->playSound(SOUND_MUSIC_MATCH);
    }
}

void startCountdown(ApplyGameModeUpdateCMD& executor, GameModeData*) {
    if (ScreenFlow* flow = executor.getFlow()) flow->startCountdown();
}

// Each action's steps: whether its record will do, what it does to each local player's input, then
// what it does once. A missing step is one the action does not take.
struct ActionRow {
    GameModeAction name;
    // May be handed null data, since run passes on whatever the message holds.
    bool (*wellFormed)(GameModeData* data);
    // Called once for each level model, with the same match pointer each time.
    void (*eachLocalPlayer)(LevelModel* model, QVJoystickEventDispatcher* joystick, MatchData* match);
    // Gets data that may be null unless the row's check has ruled that out.
    void (*once)(ApplyGameModeUpdateCMD& executor, GameModeData* data);
};

// The entries are positional: name, check, step per player, closing step. A row of three nulls, as
// for SPEECH_NEXT, still has a use: the action is recognised and does nothing, whereas without the
// row it would be logged as unknown and dropped.
constexpr ActionRow kActionRows[] = {
    {GameModeActions::COUNTDOWN, nullptr, blockUntilKickOff, startCountdown},
    {GameModeActions::GOAL_SCORED, goalIsWellFormed, stopForGoal, keepScore},
    {GameModeActions::CELEBRATE, nullptr, nullptr, celebrate},
    {GameModeActions::TIMEOUT, nullptr, resetInput, endPlay},
    {GameModeActions::EXPLODE, nullptr, nullptr, explode},
    {GameModeActions::PAUSE, nullptr, nullptr, pauseOrResume},
    {GameModeActions::RESTART, nullptr, nullptr, restart},
    {GameModeActions::CAM_FOLLOW_BALL, nullptr, nullptr, followBall},
    {GameModeActions::CAM_FOLLOW_DEFAULT, nullptr, nullptr, followDefault},
    {GameModeActions::SPEECH_START, nullptr, stopForSpeech, nullptr},
    {GameModeActions::SPEECH_NEXT, nullptr, nullptr, nullptr},
};

// Checked while compiling, so a name without a row stops the build instead of being refused during
// a match.
static_assert(oneRowForEachName(kActionRows, GameModeActions::kAll), "one row for each name of GameModeActions");

}  // namespace

void ApplyGameModeUpdateCMD::run(void* command) {
    auto* message = commandAs<GameModeCommand>(command);
    if (!message) return;
    const ActionRow* row = findCommandRow(kActionRows, message->gameModeAction);
    if (!row) {
        // The text comes from the message, so the log takes at most 64 characters of it.
        gameRefusalLog("ApplyGameModeUpdateCMD: unknown action \"%.64s\"; dropped", message->gameModeAction.c_str());
        return;
    }
    // Tested before any step, so a refused goal leaves the players' input untouched as well as the
    // score.
    if (row->wellFormed && !row->wellFormed(message->getData())) return;
    // Held: a listener of the events the steps post may take the match down, and the command with it.
    message->retain();
    if (row->eachLocalPlayer) eachLocalPlayer(row->eachLocalPlayer);
    if (row->once) row->once(*this, message->getData());
    // The message may be destroyed here, so nothing after this may read it or its data.
    message->release();
}

void ApplyGameModeUpdateCMD::eachLocalPlayer(LocalPlayerStep step) {
    // A copy, each model held: listeners of the models' events may add or remove models.
    std::vector<LevelModel*> models;
    for (const auto& [name, model] : LevelModel::getLevelModels()) {
        model->retain();
        models.push_back(model);
    }
    MatchData* match = currentMatch().getArenaMatchData();
    // The copy decides who takes part: a model removed by an earlier step's listener still gets
    // its turn, and one added meanwhile does not.
    for (LevelModel* model : models) step(model, model->getJoystick(), match);
    // Released in a pass of its own, so that each model stays valid until all the steps are done.
    for (LevelModel* model : models) model->release();
}
