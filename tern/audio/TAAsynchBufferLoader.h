#pragma once
// Loading a list of sound files into engine buffers on a thread of its own.
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tern/base/Ref.h"

class TASoundEngine;

// One file for one buffer number; both fixed at init.
class TABufferLoadRequest : public tern::Ref {
public:
    bool init(int soundId, const std::string& filePath);
    const std::string& filePath() const { return _filePath; }
    int soundId() const { return _soundId; }

private:
    std::string _filePath;
    int _soundId = -1;
};

// Created and destroyed on the main thread by the engine, which joins it before it goes. It retains
// the requests and resolves their paths on the main thread; its thread only decodes and fills.
class TAAsynchBufferLoader {
public:
    TAAsynchBufferLoader(const std::vector<TABufferLoadRequest*>& loadRequests, TASoundEngine* soundEngine);
    // Joins the thread, then releases the requests.
    ~TAAsynchBufferLoader();
    TAAsynchBufferLoader(const TAAsynchBufferLoader&) = delete;
    TAAsynchBufferLoader& operator=(const TAAsynchBufferLoader&) = delete;

    // False when no thread could be started.
    bool start();
    bool isFinished() const { return _finished.load(); }

private:
    // The loader thread: fills each buffer in order, moving the engine's progress from 0 to 1, then
    // posts "kTAN_AsynchLoadComplete".
    void main();

    std::vector<TABufferLoadRequest*> _loadRequests;     // retained
    std::vector<std::pair<int, std::string>> _resolved;  // buffer number, full path
    TASoundEngine* _soundEngine;
    std::thread _thread;
    std::atomic<bool> _finished{false};
};
