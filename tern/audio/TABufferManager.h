#pragma once
// The buffer cache: a sound file's path to the number of the engine buffer holding its samples.
// Files load on first request; the numbers of unloaded files are reused last-in first-out.
// Main thread only.
#include <string>
#include <unordered_map>
#include <vector>

#include "tern/base/Ref.h"

class TASoundEngine;

class TABufferManager : public tern::Ref {
public:
    // The engine is not retained and must outlive the cache.
    bool initWithEngine(TASoundEngine* engine);

    // The buffer of the path, loading it when create is true; -1 when there is none or the load
    // failed (a failed path is tried again by the next request, and its number is given back).
    int bufferForFile(const std::string& filePath, bool create);
    // Unloads the path's buffer and gives its number back; an unknown path does nothing.
    void releaseBufferForFile(const std::string& filePath);

private:
    std::unordered_map<std::string, int> loadedBuffers;
    std::vector<int> freedBuffers;
    TASoundEngine* soundEngine = nullptr;
    int nextBufferId = 0;
};
