#pragma once
// One shared GLProgramState per program: every node that draws with a built-in program holds the same
// state, which is what lets the renderer batch their draws. Main thread only.
#include <cstddef>
#include <unordered_map>

namespace tern {

class GLProgram;
class GLProgramState;

class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    // Deletes the cache, releasing every state it holds. The director calls it when it resets.
    static void destroyInstance();

    // The program's shared state, created on first request; the cache holds the only reference it takes.
    GLProgramState* getGLProgramState(GLProgram* program);
    // Drops (and so destroys) every state held by nothing but the cache, with one log line each.
    void removeUnusedGLProgramState();
    void removeAllGLProgramState();
    size_t getStateCount() const { return _glProgramStates.size(); }

private:
    GLProgramStateCache() = default;
    ~GLProgramStateCache();

    static GLProgramStateCache* s_instance;
    std::unordered_map<GLProgram*, GLProgramState*> _glProgramStates;  // each state retained once
};

}  // namespace tern
