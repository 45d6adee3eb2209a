/*
 * Runs the campaign steps that advance the match, open doors or start a speech. Each run() works
 * on roles kept by the base class, such as the match, the saved data, the screen flow and the
 * world, so these have to be handed over first. run() returns nothing, so the caller is not told
 * when a step is refused.
 */
#include "game/campaign/LevelFlowActions.h"

#include "game/base/GameLog.h"
#include "game/campaign/LevelProperties.h"
#include "game/elements/qvGameWorld.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/ItemModel.h"
#include "game/models/ScreenFlow.h"
#include "game/models/SpeechModel.h"
#include "game/net/CommandData.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "tern/deprecated/Integer.h"

// ActionNextLevel

ActionNextLevel::ActionNextLevel() { gameLogLifecycle("ActionNextLevel", "constructor"); }

ActionNextLevel::~ActionNextLevel() { gameLogLifecycle("ActionNextLevel", "destructor"); }

void ActionNextLevel::run() {
    const CurrentMatch* current = _match;
    // A missing match and a match without its data end in the same early exit, before anything has
    // been changed.
    MatchData* match = current ? current->getArenaMatchData() : nullptr;
    if (!match) {
        gameLog("ActionNextLevel::run without a match record; nothing changes");
        return;
    }
    const int mode = current->getCurrentMode();
    // The level is read once into a local, so the unlock and the match record agree: with level 3
    // current, both get 4.
    const int level = current->getCurrentLevel();
    if (_saved) {
        _saved->unlockLevel(mode, level + 1, 0);
        _saved->saveTempCoins();
    } else {
        // Missing saved data does not stop the action. Only the unlock and the coins are left out;
        // the items, the speech and the match record are still handled below.
        gameLog("ActionNextLevel::run without the persisted data; the next level is not unlocked");
    }
    ItemModel::sharedInstance()->removeAppliedItems();
    SpeechModel::sharedInstance()->stopSpeech();
    match->setCurrentLevel(level + 1);
}

// ActionOpenDoors

ActionOpenDoors::ActionOpenDoors() { gameLogLifecycle("ActionOpenDoors", "constructor"); }

ActionOpenDoors::~ActionOpenDoors() { gameLogLifecycle("ActionOpenDoors", "destructor"); }

void ActionOpenDoors::run() {
    int id = -1;
    // Tells an absent key from a bad one. Without this test an unreadable id would stay -1, look
    // like "no id given" and open every door; 0 is a valid id.
    if (hasProperty("elementMapID")) {
        if (!LevelProperties::readInt(_properties, "elementMapID", "ActionOpenDoors", &id) || id < 0) {
            gameLog("ActionOpenDoors: if mapID is defined, it should be greater or equal 0; no door opens");
            return;
        }
    }
    if (!_flow) {
        gameLog("ActionOpenDoors::run without the screen flow; no door opens");
        return;
    }
    _flow->openDoors(id);
}

// ActionSpeech

ActionSpeech::ActionSpeech() { gameLogLifecycle("ActionSpeech", "constructor"); }

ActionSpeech::~ActionSpeech() { gameLogLifecycle("ActionSpeech", "destructor"); }

void ActionSpeech::run() {
    gameLog("ActionSpeech::run()");
    // -1 means that no speaker was asked for, so the first soldier in the list is taken.
    int wanted = -1;
    if (tern::Ref* parameter = getAdditionalParameterFromObservers()) {
        // A parameter of another type gives null here and ends the run, rather than falling back
        // to the first soldier.
        auto* number = dynamic_cast<tern::__Integer*>(parameter);
        if (!number) {
            gameLog("ActionSpeech::run parameter is not a number; nobody speaks");
            return;
        }
        wanted = number->getValue();
    }
    // A world comes with the roles (setupWithWorld).
    if (!_world) return;
    const int level = _match->getCurrentLevel();
    tern::Vector<DefaultElementLayer*> soldiers = _world->getElementLayerListByType(
        ELEMENT_NPC_SOLDIER, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    for (DefaultElementLayer* soldier : soldiers) {
        if (!soldier) continue;
        // With 7 wanted, soldiers with other map ids are passed over; if none has 7, the loop runs
        // out and nothing is sent.
        if (wanted != -1 && soldier->_elementMapID != wanted) continue;
        GameModeData* data = GameModeData::create();
        // The map id only selects the soldier; the message names it by its element UID.
        data->addElementValue(GameModeKeys::ELEMENT_UID, soldier->getElementUID());
        data->addElementValue(GameModeKeys::CURRENT_LEVEL, level);
        _host->sendGameModeUpdateFromHost(GameModeActions::SPEECH_START, data);
        return;
    }
}

// ActionWinGame

ActionWinGame::ActionWinGame() { gameLogLifecycle("ActionWinGame", "constructor"); }

ActionWinGame::~ActionWinGame() { gameLogLifecycle("ActionWinGame", "destructor"); }

void ActionWinGame::run() {}
