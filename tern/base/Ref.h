#pragma once
// Reference counting, the base of nearly every engine and game object.
//
// The count starts at 1. retain() adds an owner, release() removes one and deletes the object at
// zero. autorelease() owes one release to the current pool, which the director clears once per frame.
// Main thread only: counts and pools are plain memory.
#include <cstdint>

namespace tern {

class Ref;
// The interface of objects that can copy themselves.
class Clonable {
public:
    virtual ~Clonable() = default;
    // A new, autoreleased copy (null when it cannot be made).
    virtual Clonable* clone() const = 0;
};

class Ref {
public:
    void retain();
    // Deletes the object at zero. Debug and sanitizer builds (TERN_POOL_CHECK) also stop the program
    // when a pool still owes the deleted object a release: every pool is searched then.
    void release();
    // Hands one release to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    virtual ~Ref();

protected:
    Ref();

    unsigned int _referenceCount = 1;

public:
    // Process-wide counter: 1 for the first object built. Wraps around instead of overflowing.
    unsigned int _ID;
    int _scriptRefId = 0;           // non-zero while a script engine holds a binding
    void* _scriptObject = nullptr;  // the script-side object of a binding
};

}  // namespace tern
