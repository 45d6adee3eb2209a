/*
 * Fills engine buffers from a list of files on a worker thread. The constructor prepares number
 * and path pairs, start() launches the thread, and main() works through them, reporting through
 * the engine's progress value, a notification and the finished flag.
 */
#include "tern/audio/TAAsynchBufferLoader.h"

#include <system_error>

#include "tern/audio/TAAudioData.h"
#include "tern/audio/TANotificationCenter.h"
#include "tern/audio/TASoundEngine.h"
#include "tern/base/Log.h"

bool TABufferLoadRequest::init(int soundId, const std::string& filePath) {
    _soundId = soundId;
    _filePath = filePath;
    return true;
}

TAAsynchBufferLoader::TAAsynchBufferLoader(const std::vector<TABufferLoadRequest*>& loadRequests,
                                           TASoundEngine* soundEngine)
    : _loadRequests(loadRequests), _soundEngine(soundEngine) {
    for (TABufferLoadRequest* request : _loadRequests) {
        request->retain();
        _resolved.emplace_back(request->soundId(), TAUtilities::fullPathFromRelativePath(request->filePath()));
    }
}

TAAsynchBufferLoader::~TAAsynchBufferLoader() {
    // The thread uses this object's members, and destroying a joinable std::thread terminates the
    // program.
    if (_thread.joinable()) _thread.join();
    for (TABufferLoadRequest* request : _loadRequests) request->release();
}

bool TAAsynchBufferLoader::start() {
    try {
        _thread = std::thread([this] { main(); });
        return true;
    } catch (const std::system_error& e) {
        tern::log("tern: audio: cannot start a buffer loader thread (%s); nothing is loaded", e.what());
        // Set here because main() will never run to set it.
        _finished = true;
        return false;
    }
}

void TAAsynchBufferLoader::main() {
    _soundEngine->setAsynchLoadProgress(0.0f);
    if (!_resolved.empty()) {
        // Four files give steps of 0.25. A load's outcome is not checked, so a failed file
        // advances progress too.
        const float step = 1.0f / static_cast<float>(_resolved.size());
        for (const auto& [soundId, fullPath] : _resolved) {
            _soundEngine->_loadResolvedBuffer(soundId, fullPath);
            _soundEngine->setAsynchLoadProgress(_soundEngine->asynchLoadProgress() + step);
        }
    }
    // Covers an empty list and the rounding of summed steps.
    _soundEngine->setAsynchLoadProgress(1.0f);
    TANotificationCenter::getInstance()->postNotification(kTAN_AsynchLoadComplete);
    _finished = true;
}
