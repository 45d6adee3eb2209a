#pragma once
// Sound effects over OpenAL: one device and context, up to 32 sources dealt into source groups, and
// a table of buffers filled from sound files. Playing takes a loaded buffer and the next source in
// turn from a group (cutting what that source played) and answers the source's name as the effect id.
//
// Main thread, except the buffer operations, which loadBuffersAsynchronously also runs on a loader
// thread: every read and write of the buffer table holds the buffer-load lock, and no reference to a
// table record ever leaves it (the table is reallocated when it grows).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tern/audio/AudioProtocols.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"

struct ALCcontext_struct;
typedef struct ALCcontext_struct ALCcontext;
class TASoundSource;
class TADeviceOpener;
class TABufferLoadRequest;
class TAAsynchBufferLoader;

// Looks up "alcMacOSXMixerOutputRate" once it exists and calls it with the rate; implementations
// without it are simply not asked.
void alcMacOSXMixerOutputRateProc(double rate);
// The same for "alBufferDataStatic".
void alBufferDataStaticProc(unsigned int bufferId, int format, void* data, int size, int frequency);

class TASoundEngine : public tern::Ref, public TAAudioInterruptProtocol {
public:
    static constexpr uint32_t kNoSourceId = 0xFEEDFAC;  // no source could be taken, or starting failed
    static constexpr uint32_t kRefusedId = 0xFEEDBAB;   // refused: disabled, not functioning, bad buffer or group
    static constexpr int kMaxSources = 32;
    static constexpr int kInitialBufferTotal = 64;

    // Read by the next engine construction; 44100 Hz when never set.
    static void setMixerSampleRate(float rate);

    TASoundEngine();
    ~TASoundEngine() override;
    // Starts opening the default device on a thread of its own and waits for it at most
    // kDeviceWaitMs, so that a stuck sound server costs the caller no more. Always true. Until the
    // device is open the engine is not functioning: it refuses every play and load, keeps the master
    // gain it is given for the device, and logs one line that sound is off; the first call after
    // the device opened takes it into use (and logs that sound is on). Without any device it stays
    // so, and the first such engine logs one line.
    bool init();
    static constexpr int kDeviceWaitMs = 20;
    // Waits, however long, until the opening has ended, and takes the device into use: for callers
    // that must know (tests). False when no device opened.
    bool waitForDevice();

    // Answers the source name, kNoSourceId or kRefusedId. Pitch and gain go to OpenAL unchanged; pan
    // is the source's x position.
    uint32_t playSound(int bufferNumber, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(uint32_t sourceId);
    void pauseSound(uint32_t sourceId);
    // Plays the source only when it is paused.
    void resumeSound(uint32_t sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();

    void stopSourceGroup(int sourceGroupId);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // True blocks the group (it plays nothing) and stops its sources; false unblocks it.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    // Whether the group is blocked; false for an unknown group.
    bool sourceGroupEnabled(int sourceGroupId) const;
    // Deals the sources to groups in table order; counts adding up to more than sourceTotal are
    // refused (false, and no groups remain). Stops every sound first.
    bool defineSourceGroups(const int* sourceGroupDefinitions, int total);
    // The same from a list: numbers give their integer value, anything else 0.
    bool defineSourceGroups(const tern::ValueVector& sourceGroupDefinitions);

    // The listener gain; while muted, the gain that unmuting restores.
    float masterGain() const;
    void setMasterGain(float gain);
    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    // Disabling stops every sound. Set before the device opened, it holds once the device does.
    void setEnabled(bool enabledValue) override;

    // A source of the group locked for the caller (playSound passes it by) with the buffer attached;
    // autoreleased, null when none can be given. The engine must outlive it.
    TASoundSource* soundSourceForSound(int bufferNumber, int sourceGroupId);

    int sourceGroupTotal() const { return static_cast<int>(_sourceGroups.size()); }
    int sourceTotal() const { return sourceTotal_; }
    int lastErrorCode() const { return lastErrorCode_.load(); }
    bool functioning() const { return _deviceReady(); }
    bool getGainWorks() const { return getGainWorks_; }
    float asynchLoadProgress() const { return asynchLoadProgress_.load(); }
    void setAsynchLoadProgress(float progress) { asynchLoadProgress_.store(progress); }
    ALCcontext* openALContext() const {
        _deviceReady();
        return context;
    }
    // The context music players play in: a second context on the same device, so that the effects'
    // master gain does not scale the music; the effects context when the implementation cannot
    // make a context current per thread; null without a device.
    ALCcontext* musicContext() const {
        _deviceReady();
        return _musicContext ? _musicContext : context;
    }

    // Buffers. Numbers are indexes into the table, which grows in steps of 16 to fit a number.
    bool loadBuffer(int bufferNumber, const std::string& filePath);
    // The memory stays the caller's: OpenAL keeps its own copy. Null memory marks the record failed.
    bool loadBufferFromData(int bufferNumber, const void* data, int format, int size, int frequency);
    bool unloadBuffer(int bufferNumber);
    // Loads each request's file into its buffer on a loader thread and returns at once; the progress
    // goes from 0 to 1 and "kTAN_AsynchLoadComplete" is posted on the loader thread at the end.
    void loadBuffersAsynchronously(const std::vector<TABufferLoadRequest*>& loadRequests);
    bool validateBufferId(int bufferNumber) const;
    // -1 for a number that does not validate.
    float bufferDurationInSeconds(int bufferNumber) const;
    int bufferSizeInBytes(int bufferNumber) const;
    int bufferFrequencyInHertz(int bufferNumber) const;
    int bufferTotal() const;

private:
    friend class TASoundSource;
    friend class TAAsynchBufferLoader;

    struct _bufferInfo {
        unsigned int alBufferId = 0;
        int state = 0;  // 0 empty, 1 loaded, 2 failed
        void* sampleData = nullptr;
        int format = 0;
        int sizeInBytes = 0;
        int frequencyInHertz = 0;
    };
    struct _sourceInfo {
        bool usable = false;
        unsigned int alSourceId = 0;
        unsigned int attachedBufferId = 0;
    };
    struct _sourceGroup {
        int searchStart = 0;
        int searchPosition = 0;
        int totalSources = 0;
        bool blocked = false;
        bool nonInterruptible = false;
        std::vector<int> statusWords;  // source index << 1, bit 0 set while locked
    };

    // Takes the opened device into use once its opening has ended; answers functioning_. Cheap once
    // the opening is over. Const for the accessors: the device is the engine's from its start.
    bool _deviceReady() const;
    // The opening has ended: the contexts into use (sources, buffers, groups, gain) or sound off.
    // True when a device came that init had said was not answering.
    bool _adoptDevice();
    // Deletes the sources and buffers and closes the context and device; nothing without a context.
    void _closeOpenAL();
    // The exit handler: closes the device of the engine still alive, if any.
    static void _closeLiveEngineAtExit();
    static TASoundEngine* s_liveEngine;  // the engine whose device is open
    static std::mutex s_liveEngineLock;
    void _generateSources();
    void _generateBuffers(int startIndex, int endIndex);
    void _testGetGain();
    bool _setUpSourceGroups(const int* definitions, int total);
    bool _redefineSourceGroups(const int* definitions, int total);
    void _freeSourceGroups();
    uint32_t _getSourceIndexForSourceGroup(int sourceGroupId);
    void _lockSource(int sourceIndex, bool lock);
    bool _soundSourceAttachToBuffer(TASoundSource* soundSource, int bufferNumber);
    void _soundSourcePreRelease(TASoundSource* soundSource);
    bool _resizeBuffers(int increment);
    // The loader thread's load: the path is already resolved, so no file lookup runs off the main thread.
    bool _loadResolvedBuffer(int bufferNumber, const std::string& fullPath);
    void _joinFinishedLoaders(bool all);
    void _dumpSourceGroupsInfo() const {}
    // The record of a number, index or id the caller has checked against its table.
    _bufferInfo& _buffer(int bufferNumber) { return _buffers[static_cast<size_t>(bufferNumber)]; }
    const _bufferInfo& _buffer(int bufferNumber) const { return _buffers[static_cast<size_t>(bufferNumber)]; }
    _sourceInfo& _source(int sourceIndex) { return _sources[static_cast<size_t>(sourceIndex)]; }
    _sourceGroup& _group(int sourceGroupId) { return _sourceGroups[static_cast<size_t>(sourceGroupId)]; }
    const _sourceGroup& _group(int sourceGroupId) const { return _sourceGroups[static_cast<size_t>(sourceGroupId)]; }

    std::vector<_bufferInfo> _buffers;                // guarded by _mutexBufferLoad
    std::array<_sourceInfo, kMaxSources> _sources{};  // attachedBufferId guarded by _mutexBufferLoad
    std::vector<_sourceGroup> _sourceGroups;
    ALCcontext* context = nullptr;
    ALCcontext* _musicContext = nullptr;
    std::shared_ptr<TADeviceOpener> _opener;  // until the opening has ended; guarded by _adoptMutex
    std::atomic<bool> _devicePending{false};
    mutable std::mutex _adoptMutex;
    float _gainForDevice = 1.0f;  // the master gain set before the device opened
    bool _saidSoundIsOff = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // for the opener's late call
    float _preMuteGain = 1.0f;
    mutable std::recursive_mutex _mutexBufferLoad;
    bool mute_ = false;
    bool enabled_ = true;
    std::atomic<int> lastErrorCode_{0};
    bool functioning_ = false;
    std::atomic<float> asynchLoadProgress_{0.0f};
    bool getGainWorks_ = false;
    int sourceTotal_ = 0;

    std::mutex _loadersMutex;                     // the lock on the engine that starting a loader holds
    std::vector<TAAsynchBufferLoader*> _loaders;  // owned; joined before the engine goes
};

// A source of the engine held by one caller, with its own pitch, gain, pan and looping. It keeps its
// source locked until it is destroyed. Each request stores the OpenAL error that followed it.
class TASoundSource : public tern::Ref, public TAAudioTransportProtocol, public TAAudioInterruptProtocol {
public:
    ~TASoundSource() override;
    // Source name, its index in the engine's table, and the engine (not retained).
    bool init(unsigned int sourceId, unsigned int sourceIndex, TASoundEngine* engine);

    void setPitch(float pitch);
    float pitch();
    void setGain(float gain);
    float gain();
    void setPan(float pan);
    float pan();
    void setLooping(bool looping);
    bool looping();
    bool isPlaying();
    bool play() override;
    bool stop() override;
    bool pause() override;
    bool rewind() override;
    // Attaches another buffer of the engine.
    void setSoundId(int soundId);
    int soundId() const { return _soundId; }
    float durationInSeconds() const;
    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;
    int lastError() const { return lastError_; }
    unsigned int sourceId() const { return _sourceId; }

private:
    friend class TASoundEngine;

    int lastError_ = 0;
    unsigned int _sourceId = 0;
    unsigned int _sourceIndex = 0;
    TASoundEngine* _engine = nullptr;
    int _soundId = -1;
    float _preMuteGain = 1.0f;
    bool enabled_ = true;
    bool mute_ = false;
};
