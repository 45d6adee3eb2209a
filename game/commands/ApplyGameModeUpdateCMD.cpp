#include "game/commands/ApplyGameModeUpdateCMD.h"

#include <vector>

#include "game/base/EventNames.h"
#include "game/base/RefusalLog.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/ElementTypes.h"
#include "game/flow/Wait4MapFromServerCMD.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/net/ClientSenders.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommands.h"
#include "game/sound/SoundModel.h"

namespace {

constexpr const char* kTeamScored = "teamIndexScored";
constexpr const char* kScore = "scoreValue";

void stop(DefaultElementLayer* element) {
    if (auto* moveable = dynamic_cast<MoveableElementLayer*>(element)) moveable->setSpeed(0.0f, true);
}

// Whether the command can be applied at all.
bool isWellFormed(const std::string& action, GameModeData* data) {
    if (action != "goalScored") return true;
    if (!data || !data->hasValue(kTeamScored) || !data->hasValue(kScore)) {
        gameRefusalLog("ApplyGameModeUpdateCMD: goalScored without team or score; dropped");
        return false;
    }
    const int team = data->getValue(kTeamScored);
    if (team != 0 && team != 1) {
        gameRefusalLog("ApplyGameModeUpdateCMD: goalScored for team %i; dropped", team);
        return false;
    }
    return true;
}

}  // namespace

void ApplyGameModeUpdateCMD::run(void* command) {
    auto* message = commandAs<GameModeCommand>(command);
    if (!message || !isWellFormed(message->gameModeAction, message->getData())) return;
    // Held: a listener of the events below may take the match down, and the command with it.
    message->retain();
    const std::string action = message->gameModeAction;
    localPlayerPhase(action);
    globalPhase(action, message);
    message->release();
}

void ApplyGameModeUpdateCMD::localPlayerPhase(const std::string& action) {
    // A copy, each model held: listeners of the models' events may add or remove models.
    std::vector<LevelModel*> models;
    for (const auto& [name, model] : LevelModel::getLevelModels()) {
        model->retain();
        models.push_back(model);
    }
    MatchData* match = currentMatch().getArenaMatchData();
    for (LevelModel* model : models) {
        QVJoystickEventDispatcher* joystick = model->getJoystick();
        if (action == "speechStart") {
            if (joystick) joystick->stopMovingBody();
            if (joystick) joystick->reset();
            model->fireStop();
            model->boostSpeed(false);
        } else if (action == "goalScored") {
            if (joystick) joystick->reset();
            if (joystick) joystick->stopMovingBody();
            model->fireStop();
            model->boostSpeed(false);
        } else if (action == "countdown") {
            if (joystick && match) joystick->blockUntil(match->getCountdownCompleteTimestamp());
        } else if (action == "timeout") {
            if (joystick) joystick->reset();
        }
    }
    for (LevelModel* model : models) model->release();
}

void ApplyGameModeUpdateCMD::globalPhase(const std::string& action, GameModeCommand* command) {
    const CurrentMatch& current = currentMatch();
    GlobalLevelModel* global = GlobalLevelModel::sharedInstance();
    SoundModel* sound = SoundModel::sharedInstance();
    GameModeData* data = command->getData();
    if (action == "camFollowBall") {
        global->dispatchEvent(EventNames::CAM_FOLLOW_BALL);
    } else if (action == "camFollowDefault") {
        global->dispatchEvent(EventNames::CAM_FOLLOW_DEFAULT);
    } else if (action == "timeout") {
        sound->stopAll();
        sound->playSound(SOUND_MUSIC_SCORE_SCREEN);
        global->timeout();
    } else if (action == "goalScored") {
        const int team = data->getValue(kTeamScored);
        if (MatchData* match = current.getArenaMatchData()) {
            // The host's record is the score's owner, written by the rule at the goal; a client's copy
            // follows it here.
            if (!current.isHost()) match->setScoreByTeam(team, data->getValue(kScore));
            gameLog("ApplyGameModeUpdateCMD: goal for team %i, score %i : %i", team, match->getScoreByTeam(0),
                    match->getScoreByTeam(1));
        } else {
            gameLog("ApplyGameModeUpdateCMD: goalScored without a match record; score not kept");
        }
        global->showScoreUpdate(team);
    } else if (action == "celebrate") {
        celebrate(data && data->hasValue(kTeamScored) ? data->getValue(kTeamScored) : -1);
    } else if (action == "restart") {
        sound->stopSound(SOUND_TANK_ROLLING);
        global->showTeamSelect();
        if (!current.isHost())
            Wait4MapFromServerCMD::createAndRun(current, *ClientSession::sharedInstance(),
                                                *ClientSenders::sharedInstance());
    } else if (action == "explode") {
        explode();
    } else if (action == "pause") {
        global->pauseLevelFromHost();
        if (current.isPaused()) {
            sound->stopSound(SOUND_MUSIC_MATCH);
        } else {
            sound->playSound(SOUND_MUSIC_MATCH);
        }
    } else if (action == "countdown") {
        global->startCountdown();
    }
}

void ApplyGameModeUpdateCMD::celebrate(int team) {
    for (DefaultElementLayer* element : getWorld()->getElementLayerListByType(
             ELEMENT_PLAYER_CHAR, ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType, kNoElementType)) {
        auto* character = dynamic_cast<CharElementLayer*>(element);
        if (!character) continue;
        character->setSpeed(0.0f, true);
        if (team == -1 || character->getTeamIndex() == team) character->celebrate();
    }
    for (DefaultElementLayer* tank : getWorld()->getElementLayerListByType(
             ELEMENT_PLAYER_TANK, kNoElementType, kNoElementType, kNoElementType, kNoElementType)) {
        stop(tank);
    }
}

void ApplyGameModeUpdateCMD::explode() {
    for (DefaultElementLayer* element : getWorld()->getElementLayerListByType(
             ELEMENT_PLAYER_CHAR, ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType, kNoElementType)) {
        auto* character = dynamic_cast<CharElementLayer*>(element);
        if (!character) continue;
        character->setSpeed(0.0f, true);
        character->hitCharacter(HIT_FINAL_EXPLOSION, 0.0f);
    }
}
