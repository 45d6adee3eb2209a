#pragma once
// The audio engine: sound effects over OpenAL (TASoundEngine) from buffers decoded by libsndfile
// (TABufferManager), background music on one streamed OpenAL source per channel (TAAudioManager,
// TALongAudioSource, TNAudioPlayer), and the facade the game calls (TernAudio::SimpleAudioEngine).
//
// Main thread only, with two exceptions: TASoundEngine::loadBuffersAsynchronously loads on a thread
// of its own, and each music player feeds its source from a stream thread of its own.
//
// Without a sound device the engine logs once and stays silent: effects answer 0xFEEDBAB and music
// never reports playing.

// Muting and enabling, shared by every object that makes sound and by groups of them.
class TAAudioInterruptProtocol {
public:
    virtual ~TAAudioInterruptProtocol() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool muteValue) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabledValue) = 0;
};

// Transport controls of a playing sound; each answers whether the request succeeded.
class TAAudioTransportProtocol {
public:
    virtual ~TAAudioTransportProtocol() = default;
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};
