/*
 * Wraps a TAStreamedSound as a player and passes its natural end to a delegate on the main thread.
 * Both init methods open a sound in the shared music context and hand it to adopt, which installs
 * the finish handler. Without a sound the player stays usable: its controls do nothing and its
 * getters answer false or zero.
 */
#include "tern/audio/TNAudioPlayer.h"

#include <vector>

#include "tern/audio/TAAudioManager.h"
#include "tern/audio/TASoundEngine.h"
#include "tern/audio/TAStreamedSoundInternal.h"
#include "tern/runtime/AsyncTaskPool.h"
#include "tern/runtime/Scheduler.h"

namespace {

// Music plays in the context the shared manager's effect engine keeps for it.
ALCcontext* musicContext() {
    TAAudioManager* manager = TAAudioManager::existingManager();
    // A null context makes the open calls return no sound.
    if (!manager || !manager->soundEngine()) return nullptr;
    return manager->soundEngine()->musicContext();
}

}  // namespace

TNAudioPlayer::TNAudioPlayer() = default;

TNAudioPlayer::~TNAudioPlayer() {
    *_alive = false;
    // Music replaced by another track fades as a stopped track does.
    TAStreamedSound::releaseAfterFade(std::move(_player));
}

bool TNAudioPlayer::initWithContentsOfURL(const std::string& path, std::string*) {
    url_ = path;
    // The result is true even when no sound could be opened; play then answers false.
    adopt(TAStreamedSound::openFile(path, musicContext()));
    return true;
}

bool TNAudioPlayer::initWithData(const tern::Data& data, std::string*) {
    data_ = data;
    // The sound gets its own copy of the bytes, which it decodes from for as long as it streams.
    std::vector<unsigned char> bytes(data.getBytes(), data.getBytes() + data.getSize());
    adopt(TAStreamedSound::openData(std::move(bytes), musicContext()));
    return true;
}

void TNAudioPlayer::adopt(std::unique_ptr<TAStreamedSound> sound) {
    _player = std::move(sound);
    if (!_player) return;
    std::shared_ptr<std::atomic<bool>> alive = _alive;
    // The stream thread hands the end of the sound to the main thread; a player gone by then hears nothing.
    _player->setFinishHandler([this, alive] {
        // The handler may run on the stream thread while the player is being destroyed, so it
        // touches no member; alive is checked only in the main-thread task. Without a scheduler
        // the end goes unreported.
        tern::Scheduler* scheduler = tern::AsyncTaskPool::getScheduler();
        if (!scheduler) return;
        scheduler->performFunctionInMainThread([this, alive] {
            if (*alive) this->sound(true);
        });
    });
}

bool TNAudioPlayer::play() {
    if (!_player) return false;
    // The sound's play refuses while paused, and resume then continues it. When it is already
    // playing both refuse, and the answer is false.
    if (_player->play()) return true;
    return _player->resume();
}

bool TNAudioPlayer::resume() { return _player && _player->resume(); }
bool TNAudioPlayer::pause() { return _player && _player->pause(); }
bool TNAudioPlayer::stop() { return _player && _player->stop(); }
bool TNAudioPlayer::isPlaying() const { return _player && _player->isPlaying(); }

void TNAudioPlayer::setVolume(float volume) {
    if (_player) _player->setVolume(volume);
}

float TNAudioPlayer::volume() const { return _player ? _player->volume() : 0.0f; }

void TNAudioPlayer::setNumberOfLoops(int64_t loops) {
    // Only the sign counts: -1 loops without end, while 0 and 3 both play once and read back as 0.
    if (_player) _player->setLooping(loops < 0);
}

int64_t TNAudioPlayer::numberOfLoops() const { return _player && _player->looping() ? -1 : 0; }

void TNAudioPlayer::setCurrentTime(double seconds) {
    if (_player) _player->setCurrentTime(seconds);
}

double TNAudioPlayer::currentTime() const { return _player ? _player->currentTime() : 0.0; }
double TNAudioPlayer::duration() const { return _player ? _player->duration() : 0.0; }

void TNAudioPlayer::sound(bool didFinishPlaying) {
    if (_delegate) _delegate->audioPlayerDidFinishPlaying(this, didFinishPlaying);
}
