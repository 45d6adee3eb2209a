/*
 * Turns sound requests into calls on a SoundOutput and remembers what it started. A request passes
 * the running list, then the table, and then branches into loop, music or one-shot. Loops and
 * music are entered in _running, which blocks repeats until stopSound or stopAll removes them.
 * One-shots are noted by source handle in _oneShots, which stopAll reads to spare a fresh menu
 * chime.
 */
#include "game/sound/SoundModel.h"

#include <algorithm>

#include "game/base/GameLog.h"
#include "game/base/NumberUtils.h"
#include "game/sound/SoundOutput.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/FrameClock.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

SoundModel* SoundModel::sharedInstance() {
    static SoundModel* instance = new SoundModel(SoundOutput::defaultOutput());
    return instance;
}

SoundModel::SoundModel(SoundOutput* output) : _output(output) {
    gameLogLifecycle("SoundModel", "constructor");
    _output->setEffectsVolume(kEffectsVolume);
    _output->setBackgroundMusicVolume(kMusicVolume);
    for (const auto& [id, files] : getSoundTable()) {
        if (!isMusicSound(id)) _table[id] = files;
    }
    // Runs while _table holds effects only; with the music rows already added, the tracks would be
    // preloaded as effects too.
    for (const auto& [id, files] : _table) {
        for (const std::string& file : files) _output->preloadEffect(file.c_str());
    }
    for (const SoundRow& row : kSoundRows) {
        if (row.kind != SoundKind::Music) continue;
        _table[row.id] = getSoundTable().at(row.id);
        _output->preloadBackgroundMusic(_table[row.id].front().c_str());
    }
}

SoundModel::~SoundModel() { gameLogLifecycle("SoundModel", "destructor"); }

void SoundModel::playSound(SoundID id) {
    // Keeps at most one entry per identifier in _running, so stopSound may erase just the first
    // match.
    for (const SoundData& entry : _running) {
        if (entry.id == id) return;
    }
    auto row = _table.find(id);
    if (row == _table.end()) {
        // The insert succeeds only for a new number, which limits the log to one line per
        // identifier.
        if (_loggedUnknownIds.insert(int(id)).second)
            gameLog("SoundModel::playSound %i has no sound; nothing played", int(id));
        return;
    }
    gameDetailLog("SoundModel::playSound %i", int(id));
    const std::vector<std::string>& files = row->second;
    if (isLoopingSound(id)) {
        const uint32_t handle = _output->playEffect(files.front().c_str(), true, 1.0f, 0.0f, soundGain(id));
        // A loop that did not start still counts as running, with the failure code as its handle
        // (which names no source, so its stop touches none): requests until its stop are not retried.
        if (handle == SoundOutput::kNoBuffer || handle == SoundOutput::kNoSource)
            gameLog("SoundModel::playSound %i did not start", int(id));
        // The loop now owns this source. A leftover one-shot entry would make stopAll judge the
        // handle by a sound that is no longer on it.
        _oneShots.erase(handle);
        _running.push_back({id, handle});
        return;
    }
    if (isMusicSound(id)) {
        // The one music channel takes the track's level.
        _output->setBackgroundMusicVolume(std::min(1.0f, kMusicVolume * soundGain(id)));
        // The level is already set when the track starts: 0.2 x 2.08 = 0.416 for the main menu.
        _output->playBackgroundMusic(files.front().c_str(), true);
        // Handle 0 tells stopSound and stopAll that this entry is the music channel, not an effect
        // source.
        _running.push_back({id, 0});
        return;
    }
    // Drawn for every request, played or not: the game's one random sequence stays as it was.
    const std::string& file = files[variantIndex(files.size(), NumberUtils::fRand_0_1())];
    const int64_t now = nowUs();
    if (playedJustNow(id, now)) {
        gameDetailLog("SoundModel::playSound %i played less than %lld ms ago; not again", int(id),
                      static_cast<long long>(kOnceWithinMs));
        return;
    }
    gameDetailLog("SoundModel::playSound %s", file.c_str());
    const uint32_t handle = _output->playEffect(file.c_str(), false, 1.0f, 0.0f, soundGain(id));
    // Failure codes name no source and are not noted. An entry outlives its sound: it goes when
    // the source is reused or stopAll removes it.
    if (handle != SoundOutput::kNoBuffer && handle != SoundOutput::kNoSource) _oneShots[handle] = {id, now};
}

int64_t SoundModel::nowUs() {
    int64_t now = 0;
    return tern::FrameClock::now(&now) ? now : 0;
}

bool SoundModel::isChime(SoundID id) {
    return id == SOUND_UI_MENU_CONFIRM || id == SOUND_UI_MOVE_MARKER || id == SOUND_UI_MENU_ESCAPE;
}

// The wait runs from the last accepted play, since a refused request leaves the stamp alone. With
// requests at 0, 30 and 60 ms, the first plays, the second is refused and the third plays.
bool SoundModel::playedJustNow(SoundID id, int64_t now) {
    auto [last, first] = _lastPlayUs.try_emplace(id, now);
    if (!first && now - last->second < kOnceWithinMs * 1000) return true;
    last->second = now;
    return false;
}

// Needs a count of at least 1. With 3 files, r = 0.5 gives 1.5 and so index 1, while r = 1 gives
// 3, capped to 2.
size_t SoundModel::variantIndex(size_t count, float r) {
    // r = 1 (one draw in 100001) would point one past the last file.
    return std::min(size_t(float(count) * r), count - 1);
}

void SoundModel::stopSound(SoundID id) {
    gameDetailLog("SoundModel::stopSound %i", int(id));
    auto it = std::find_if(_running.begin(), _running.end(), [id](const SoundData& entry) { return entry.id == id; });
    if (it == _running.end()) return;
    if (it->handle == 0) {
        _output->stopBackgroundMusic(false);
    } else {
        _output->stopEffect(it->handle);
    }
    _running.erase(it);
}

void SoundModel::stopAll() {
    gameDetailLog("SoundModel::stopAll");
    // Loops are stopped by handle here because the path that spares a chime does not call
    // stopAllEffects.
    for (const SoundData& entry : _running) {
        if (entry.handle != 0) _output->stopEffect(entry.handle);
    }
    _running.clear();
    _output->stopBackgroundMusic(false);
    const int64_t now = nowUs();
    bool chimeSounding = false;
    for (const auto& [handle, started] : _oneShots)
        chimeSounding = chimeSounding || (isChime(started.id) && now - started.atUs < kChimeMs * 1000);
    if (!chimeSounding) {
        _output->stopAllEffects();
        _oneShots.clear();
        return;
    }
    // Every other one-shot by its source, since the one call that stops all would cut the chime.
    for (auto it = _oneShots.begin(); it != _oneShots.end();) {
        // Judged by age, not by whether it still sounds: a chime started 200 ms ago stays, one
        // started 500 ms ago is stopped.
        if (isChime(it->second.id) && now - it->second.atUs < kChimeMs * 1000) {
            ++it;
            continue;
        }
        _output->stopEffect(it->first);
        it = _oneShots.erase(it);
    }
}

void SoundModel::playSoundWithDelay(SoundID id, float delaySeconds) {
    tern::Scene* scene = tern::Director::getInstance()->getRunningScene();
    if (!scene) {
        gameLog("SoundModel::playSoundWithDelay %i: no running scene; not played", int(id));
        return;
    }
    // The checks in playSound run when the delay ends, so a loop or track started meanwhile makes
    // this request do nothing.
    auto* play = tern::CallFunc::create([this, id] { playSound(id); });
    scene->runAction(tern::Sequence::create(tern::DelayTime::create(delaySeconds), play, nullptr));
}
