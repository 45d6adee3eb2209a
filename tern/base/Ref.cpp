#include "tern/base/Ref.h"

#include "tern/base/AutoreleasePool.h"
#include "tern/base/Macros.h"

namespace tern {

namespace {
unsigned int uObjectCount = 0;  // unsigned: the id wraps rather than overflowing into undefined behaviour
}

Ref::Ref() : _ID(++uObjectCount) {}

Ref::~Ref() = default;

void Ref::retain() {
    TN_ASSERT(_referenceCount > 0, "reference count should be greater than 0");
    ++_referenceCount;
}

void Ref::release() {
    TN_ASSERT(_referenceCount > 0, "reference count should be greater than 0");
    --_referenceCount;
    if (_referenceCount == 0) {
        PoolManager* poolManager = PoolManager::getInstance();
        if (!poolManager->getCurrentPool()->isClearing() && poolManager->isObjectInPools(this)) {
            TN_ASSERT(false, "The reference shouldn't be 0 because it is still in autorelease pool.");
        }
        delete this;
    }
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace tern
