#pragma once
// Autorelease pools: each entry owes one release to an object, paid when the pool is cleared.
// The director clears the current pool once after every drawn frame.
#include <string>
#include <thread>
#include <vector>

namespace tern {

class Ref;

class AutoreleasePool {
public:
    // Pushes the new pool on the manager's stack: it becomes the current pool at once.
    AutoreleasePool();
    explicit AutoreleasePool(const std::string& name);
    // Clears the pool, then pops it from the manager's stack.
    ~AutoreleasePool();

    // Does not retain; an object added n times is released n times.
    void addObject(Ref* object);
    // Releases every listed object once, oldest first. Objects autoreleased meanwhile wait for the next clear.
    void clear();
    bool contains(Ref* object) const;
    bool isClearing() const { return _isClearing; }
    void dump();

private:
    std::vector<Ref*> _managedObjectArray;
    std::string _name;
    bool _isClearing = false;
};

// The process-wide stack of pools; its top is the current pool. Owns the pools on its stack.
class PoolManager {
public:
    // Creates the manager and its first pool, "tern autorelease pool", on first use.
    static PoolManager* getInstance();
    // Clears and deletes every pool; a later getInstance builds a new manager.
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return _releasePoolStack.back(); }
    bool isObjectInPools(Ref* object) const;
    // Whether the caller runs on the pools' thread, the one that made the manager (the main thread).
    bool isPoolThread() const { return std::this_thread::get_id() == _thread; }

private:
    friend class AutoreleasePool;
    PoolManager();
    ~PoolManager();
    void push(AutoreleasePool* pool);
    void pop();

    static PoolManager* s_singleInstance;
    std::vector<AutoreleasePool*> _releasePoolStack;
    std::thread::id _thread = std::this_thread::get_id();
};

}  // namespace tern
