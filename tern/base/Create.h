#pragma once
// The end of every two-phase `create`: the object autoreleased when it was made and initialised,
// otherwise deleted and null. T derives from Ref.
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
