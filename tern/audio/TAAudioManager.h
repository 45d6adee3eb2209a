#pragma once
// The audio engine's root: a process-wide manager that owns the effect engine and two long-sound
// channels (0 is the background music) and decides from its mode whether music may play. The mobile
// audio session it was made for does not exist here: its requests answer false and change nothing,
// and nothing starts an interruption or a resign. Main thread, except sharedManager, which is locked.
#include <functional>
#include <string>
#include <vector>

#include "tern/audio/AudioProtocols.h"
#include "tern/audio/TALongAudioSource.h"
#include "tern/base/Ref.h"

class TASoundEngine;

extern const char* const AVAudioSessionCategoryAmbient;
extern const char* const AVAudioSessionCategorySoloAmbient;
extern const char* const AVAudioSessionCategoryPlayback;
extern const char* const AVAudioSessionCategoryRecord;
extern const char* const AVAudioSessionCategoryPlayAndRecord;
extern const char* const AVAudioSessionCategoryAudioProcessing;

class TAAudioManager : public tern::Ref, public TALongAudioSourceDelegate, public TAAudioInterruptProtocol {
public:
    enum ManagerState { kAMStateUninitialised = 0, kAMStateInitialising = 1, kAMStateInitialised = 2 };
    enum ResignBehavior { kAMRBDoNothing = 0, kAMRBStopPlay = 1, kAMRBStop = 2 };

    // Creates the manager on first use with the configured mode (2 when never configured) and posts
    // "kTAN_AudioManagerInitialised".
    static TAAudioManager* sharedManager();
    // The manager when one exists; never creates one.
    static TAAudioManager* existingManager();
    static int sharedManagerState();
    static void configure(int mode);
    // Creates the manager on a thread of its own; only while the state is uninitialised.
    static void initAsynchronously(int mode);
    // Releases the shared manager; the state stays as it was.
    static void end();

    ~TAAudioManager() override;
    bool init(int mode);

    TASoundEngine* soundEngine() const { return soundEngine_; }
    TALongAudioSource* backgroundMusic() const { return backgroundMusic_; }
    bool willPlayBackgroundMusic() const { return willPlayBackgroundMusic_; }
    // Null for an index that names no channel.
    TALongAudioSource* audioSourceForChannel(int index) const;
    TALongAudioSource* audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void rewindBackgroundMusic();
    // Continues paused music; nothing while music is not allowed or the manager is muted.
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // Called when the music channel plays to its end.
    void setBackgroundMusicCompletionListener(std::function<void()> listener);
    void taAudioSourceDidFinishPlaying(TALongAudioSource* source) override;

    bool mute() const override { return _mute; }
    // Passed on to the effect engine and every channel.
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    void setMode(int mode);
    int mode() const { return _mode; }
    const std::string& audioSessionCategory() const { return _audioSessionCategory; }
    bool isOtherAudioPlaying() const { return false; }
    bool isDeviceMuted() const { return true; }
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);
    void setResignBehavior(int behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void beginInterruption() { audioSessionInterrupted(); }
    void endInterruption() { audioSessionResumed(); }
    void audioSessionInterrupted();
    void audioSessionResumed();
    void badAlContextHandler();

private:
    TASoundEngine* soundEngine_ = nullptr;                // owned
    TALongAudioSource* backgroundMusic_ = nullptr;        // channel 0
    std::vector<TALongAudioSource*> audioSourceChannels;  // owned
    std::string _audioSessionCategory;
    int _mode = 2;
    std::function<void()> backgroundMusicCompletionListener;
    bool willPlayBackgroundMusic_ = false;
    bool _mute = false;
    bool enabled_ = true;
    bool _resigned = false;
    bool _interrupted = false;
    bool _audioSessionActive = false;
    bool _isObservingAppEvents = false;
    int _resignBehavior = kAMRBDoNothing;
};
