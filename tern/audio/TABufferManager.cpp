/*
 * Maps paths to small numbers and has the engine load or unload samples under them. A number is
 * given to one path at a time and waits in freedBuffers after its unload.
 */
#include "tern/audio/TABufferManager.h"

#include "tern/audio/TASoundEngine.h"

bool TABufferManager::initWithEngine(TASoundEngine* engine) {
    soundEngine = engine;
    loadedBuffers.reserve(64);
    freedBuffers.clear();
    nextBufferId = 0;
    return true;
}

int TABufferManager::bufferForFile(const std::string& filePath, bool create) {
    auto found = loadedBuffers.find(filePath);
    if (found != loadedBuffers.end()) return found->second;
    if (!create) return -1;
    int bufferNumber;
    // If files hold 0, 1 and 2, and 1 then 0 are released, the next loads get 0, then 1, then 3.
    if (!freedBuffers.empty()) {
        bufferNumber = freedBuffers.back();
        freedBuffers.pop_back();
    } else {
        bufferNumber = nextBufferId++;
    }
    if (soundEngine->loadBuffer(bufferNumber, filePath)) {
        loadedBuffers[filePath] = bufferNumber;
        return bufferNumber;
    }
    freedBuffers.push_back(bufferNumber);
    return -1;
}

void TABufferManager::releaseBufferForFile(const std::string& filePath) {
    const int bufferNumber = bufferForFile(filePath, false);
    if (bufferNumber == -1) return;
    soundEngine->unloadBuffer(bufferNumber);
    loadedBuffers.erase(filePath);
    freedBuffers.push_back(bufferNumber);
}
