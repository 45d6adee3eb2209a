#pragma once
// The contract of every two-phase `create...` of the engine and the game, kept here: the caller gets
// the object autoreleased when it was made and its `init...` answered true; otherwise the object is
// deleted and the caller gets null, never a half-built object. A `create` whose comment says nothing
// of it keeps this contract; the comment says only what fails its init or what it holds. T derives
// from Ref.
#include <new>

namespace tern {

template <class T>
T* autoreleasedOrNull(T* object, bool initialised) {
    if (object && initialised) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Makes a T with its default constructor and runs `init` on it (a callable taking T* and answering
// whether it succeeded).
template <class T, class Init>
T* createWith(Init init) {
    auto* object = new T();
    return autoreleasedOrNull(object, object && init(object));
}

}  // namespace tern
