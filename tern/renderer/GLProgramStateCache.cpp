/*
 * Maps each program pointer to one shared state and holds one reference to every state it creates.
 * A lookup that misses creates and stores the state. The two sweeps give the cache's reference
 * back, either for states nobody else holds or for all of them. Destroying the singleton runs the
 * full sweep through its destructor, and a later getInstance starts with an empty map.
 */
#include "tern/renderer/GLProgramStateCache.h"

#include <utility>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLProgramState.h"

namespace tern {

GLProgramStateCache* GLProgramStateCache::s_instance = nullptr;

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!s_instance) s_instance = new GLProgramStateCache();
    return s_instance;
}

void GLProgramStateCache::destroyInstance() { TN_SAFE_DELETE(s_instance); }

GLProgramStateCache::~GLProgramStateCache() { removeAllGLProgramState(); }

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    auto it = _glProgramStates.find(program);
    if (it != _glProgramStates.end()) return it->second;
    // The new state's one reference becomes the cache's.
    auto* state = new GLProgramState();
    (void)state->init(program);
    _glProgramStates[program] = state;
    return state;
}

void GLProgramStateCache::removeUnusedGLProgramState() {
    for (auto it = _glProgramStates.begin(); it != _glProgramStates.end();) {
        GLProgramState* state = it->second;
        // A count of 1 is the cache's own reference, so nobody else holds the state.
        if (state->getReferenceCount() == 1) {
            log("tern: GLProgramStateCache: removing unused GLProgramState");
            state->release();
            // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
            it = _glProgramStates.erase(it);
        } else {
            ++it;
        }
    }
}

void GLProgramStateCache::removeAllGLProgramState() {
    // Releasing a state can release its program, which touches no other state: a plain walk is safe.
    auto states = std::move(_glProgramStates);
    // A moved-from map is valid but not guaranteed to be empty.
    _glProgramStates.clear();
    for (auto& [program, state] : states) state->release();
}

}  // namespace tern
