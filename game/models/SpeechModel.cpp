/*
 * Steps through the lines of one level's speech and tells listeners about each change.
 * _currentSpeechIndex is the state that counts: -1 means idle, anything else is a position in the
 * list that linesOfLevel() finds for the current level. Every change of line sets the fields
 * before it posts, so listeners can ask for the text at once.
 */
#include "game/models/SpeechModel.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"

SpeechModel* SpeechModel::sharedInstance() {
    static SpeechModel* instance = new SpeechModel();
    return instance;
}

SpeechModel::SpeechModel(const std::string& file)
    : _speeches(tern::FileUtils::getInstance()->getValueMapFromFile(file)) {}

const tern::ValueVector* SpeechModel::linesOfLevel(int level) const {
    // Level 3 looks up "level_3". The pointer returned below stays good because _speeches is not
    // changed after construction.
    auto it = _speeches.find("level_" + std::to_string(level));
    if (it == _speeches.end() || it->second.getType() != tern::Value::Type::VECTOR) return nullptr;
    return &it->second.asValueVector();
}

void SpeechModel::startSpeech(int speakerUID, int level) {
    gameLog("SpeechModel::startSpeech");
    const tern::ValueVector* lines = linesOfLevel(level);
    // Tested before any field is set, so a refused start leaves a running speech where it was.
    if (!lines || lines->empty()) {
        gameLog("SpeechModel::startSpeech: no speech for level %i; nothing shown", level);
        return;
    }
    _currentLevel = level;
    _currentSpeaker = speakerUID;
    _currentSpeechIndex = 0;
    post(EventNames::SPEECHMODEL_SPEECH_UPDATE);
}

bool SpeechModel::nextSpeech() {
    if (_currentSpeechIndex == -1) return false;
    const int next = _currentSpeechIndex + 1;
    // With three lines the index goes 0, 1, 2; at 2, next is 3 and the call fails. The speech
    // still counts as running until stopSpeech().
    if (next >= getMaxSpeechIndex()) return false;
    gameLog("SpeechModel::nextSpeech");
    _currentSpeechIndex = next;
    post(EventNames::SPEECHMODEL_SPEECH_UPDATE);
    return true;
}

void SpeechModel::stopSpeech() {
    if (_currentSpeechIndex == -1) return;
    gameLog("SpeechModel::stopSpeech");
    // Cleared before the post, so hasSpeech() is already false for listeners and a nested
    // stopSpeech() returns at once. The speaker is cleared after it, since post() sends that
    // field.
    _currentSpeechIndex = -1;
    post(EventNames::SPEECHMODEL_SPEECH_STOP);
    _currentSpeaker = 0;
    _currentLevel = -1;
}

std::string SpeechModel::getCurrentSpeechText() const {
    // The index alone tells idle: -1 is a level like any other.
    if (_currentSpeechIndex == -1) return "";
    const tern::ValueVector* lines = linesOfLevel(_currentLevel);
    if (!lines || _currentSpeechIndex >= int(lines->size())) return "";
    const tern::Value& line = (*lines)[size_t(_currentSpeechIndex)];
    // An entry of another type gives an empty text but still counts as a line.
    return line.getType() == tern::Value::Type::STRING ? line.asString() : std::string();
}

int SpeechModel::getMaxSpeechIndex() const {
    if (_currentSpeechIndex == -1) return 0;
    const tern::ValueVector* lines = linesOfLevel(_currentLevel);
    return lines ? int(lines->size()) : 0;
}

tern::EventDispatcher* SpeechModel::getEventDispatcher() const {
    return tern::Director::getInstance()->getEventDispatcher();
}

void SpeechModel::post(const EventName<int>& name) { QVEventData::post(name, _currentSpeaker); }
