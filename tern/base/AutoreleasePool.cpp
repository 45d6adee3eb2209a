/*
 * Pools list raw pointers and pay one release per entry when cleared. A pool pushes itself on the
 * manager's stack when constructed, and its destructor clears it and pops the top entry, whichever
 * pool that is, so pools must be destroyed in reverse order of creation. The manager is built on
 * first use and deletes the pools left on its stack from the top down.
 */
#include "tern/base/AutoreleasePool.h"

#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/Ref.h"
#include "tern/base/WorkCounters.h"

namespace tern {

AutoreleasePool::AutoreleasePool() : AutoreleasePool(std::string()) {}

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
    _managedObjectArray.reserve(150);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object) { _managedObjectArray.push_back(object); }

void AutoreleasePool::clear() {
    _isClearing = true;
    // Move the list out first: releases may autorelease new objects into this (now empty) pool.
    std::vector<Ref*> releasings;
    releasings.swap(_managedObjectArray);
    // Counts this drain alone: objects added by the releases below are counted by the next one.
    WorkCounters::add(WorkCounters::POOL_DRAINED, releasings.size());
    for (Ref* obj : releasings) obj->release();
    _isClearing = false;
}

// Compares addresses only. While clear runs, the objects being released are no longer found, since
// their list has been moved out.
bool AutoreleasePool::contains(Ref* object) const {
    for (const Ref* obj : _managedObjectArray)
        if (obj == object) return true;
    return false;
}

void AutoreleasePool::dump() {
    log("autorelease pool: %s, number of managed object %d\n", _name.c_str(),
        static_cast<int>(_managedObjectArray.size()));
    log("%20s%20s%20s", "Object pointer", "Object id", "reference count");
    for (const Ref* obj : _managedObjectArray)
        log("%20p%20u%20u\n", static_cast<const void*>(obj), obj->_ID, obj->getReferenceCount());
}

PoolManager* PoolManager::s_singleInstance = nullptr;

PoolManager* PoolManager::getInstance() {
    if (s_singleInstance == nullptr) {
        s_singleInstance = new PoolManager();
        TN_ASSERT(s_singleInstance, "FATAL: Not enough memory");
        // Stored before the first pool is built: its constructor comes back here to push itself.
        new AutoreleasePool("tern autorelease pool");
    }
    return s_singleInstance;
}

void PoolManager::destroyInstance() {
    delete s_singleInstance;
    // Nulled only after the delete: each pool's destructor reaches the manager through
    // getInstance, which would build a second one if the pointer were already null.
    s_singleInstance = nullptr;
}

PoolManager::PoolManager() { _releasePoolStack.reserve(10); }

// The loop ends because each deleted pool pops itself; a pool still stacked here must come from
// new.
PoolManager::~PoolManager() {
    while (!_releasePoolStack.empty()) delete _releasePoolStack.back();
}

bool PoolManager::isObjectInPools(Ref* object) const {
    for (const AutoreleasePool* pool : _releasePoolStack)
        if (pool->contains(object)) return true;
    return false;
}

void PoolManager::push(AutoreleasePool* pool) { _releasePoolStack.push_back(pool); }

void PoolManager::pop() {
    TN_ASSERT(!_releasePoolStack.empty(), "");
    _releasePoolStack.pop_back();
}

}  // namespace tern
