#include "tern/base/Ref.h"

#include "tern/base/AutoreleasePool.h"
#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"

namespace tern {

namespace {
unsigned int uObjectCount = 0;  // unsigned: the id wraps rather than overflowing into undefined behaviour
}

Ref::Ref() : _ID(++uObjectCount) {}

Ref::~Ref() {
    // Lets a script engine drop its binding; without an engine (always, here) nothing happens.
    if (ScriptEngineProtocol* engine = ScriptEngineManager::findScriptEngine()) {
        if (_scriptRefId != 0 || engine->scriptKind() == kScriptTypeJavascript) engine->dropScriptObject(this);
    }
}

void Ref::retain() {
    TN_ASSERT(_referenceCount > 0, "reference count should be greater than 0");
    ++_referenceCount;
}

void Ref::release() {
    TN_ASSERT(_referenceCount > 0, "reference count should be greater than 0");
    --_referenceCount;
    if (_referenceCount == 0) {
#if TERN_POOL_CHECK
        // Looks through every pool: debug and sanitizer builds only, as a scene of thousands of nodes
        // would otherwise stall on its way out. Only on the pools' own thread: another thread may drop
        // the last reference to an object it was handed (a screen capture's image on the file
        // worker), which no pool holds.
        PoolManager* poolManager = PoolManager::getInstance();
        if (poolManager->isPoolThread() && !poolManager->getCurrentPool()->isClearing() &&
            poolManager->isObjectInPools(this)) {
            TN_ASSERT(false, "The reference shouldn't be 0 because it is still in autorelease pool.");
        }
#endif
        delete this;
    }
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace tern
