#pragma once
// RefPtr<T>: one owned reference to a reference-counted object, for members and locals that keep an
// object alive. Copying retains, destruction and reassignment release, moving hands the reference over
// without either. Converts to T* where a plain pointer is wanted; may be null. A reference-counted
// object is held this way (or by explicit retain/release), never by a unique_ptr. Main thread only, as
// Ref is.
#include <cstddef>
#include <utility>

namespace tern {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Retains object: an autoreleased object from a create function stays alive this way.
    RefPtr(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    // From a pointer to a derived class.
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    template <class U>
    RefPtr(RefPtr<U>&& other) noexcept : _object(other.detach()) {}
    ~RefPtr() {
        if (_object) _object->release();
    }

    RefPtr& operator=(const RefPtr& other) {
        reset(other._object);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        T* old = std::exchange(_object, other.detach());
        if (old) old->release();
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Retains the new object before releasing the old one, so that resetting to the object already
    // held keeps it alive.
    void reset(T* object = nullptr) {
        if (object) object->retain();
        T* old = std::exchange(_object, object);
        if (old) old->release();
    }
    // Takes over a reference the caller owns (the count of 1 a plain `new` gives) without retaining.
    static RefPtr adopt(T* object) {
        RefPtr held;
        held._object = object;
        return held;
    }
    // Gives the reference up without releasing it: the caller owns it now.
    [[nodiscard]] T* detach() { return std::exchange(_object, nullptr); }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    operator T*() const { return _object; }

private:
    T* _object = nullptr;
};

}  // namespace tern
