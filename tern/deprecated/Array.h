#pragma once
// __Array, the older reference-counted array of Ref objects over a retaining pointer array
// (_tnArray). Storing an object retains it; removing it releases it unless told otherwise. The
// same object may appear more than once. Lookups compare pointers. Main thread only.
//
// An array is usable once one init has run (the create functions do that); a second init is a
// programming error.
#include <cstdint>
#include <string>

#include "tern/base/Ref.h"

namespace tern {

class DataVisitor;
struct _tnArray;

class __Array : public Ref, public Clonable {
public:
    // Every create returns an autoreleased array, or null when it cannot be made.
    static __Array* create();
    // The objects up to the terminating null pointer; null when the first one is null.
    static __Array* create(Ref* object, ...) __attribute__((sentinel));
    static __Array* createWithObject(Ref* object);
    // A clone: every element cloned, none shared.
    static __Array* createWithArray(__Array* otherArray);
    // Capacity 0 means 7. A negative capacity is a programming error.
    static __Array* createWithCapacity(int64_t capacity);
    // Strings made from the root array of a property-list file (numbers in decimal, booleans as
    // "true"/"false"); containers inside it are skipped with a log line. Empty when unreadable.
    static __Array* createWithContentsOfFile(const std::string& fileName);
    // As createWithContentsOfFile, but the caller owns the one reference (not autoreleased).
    static __Array* createWithContentsOfFileThreadSafe(const std::string& fileName);

    __Array() = default;
    ~__Array() override;
    __Array(const __Array&) = delete;
    __Array& operator=(const __Array&) = delete;

    bool init();
    bool initWithObject(Ref* object);
    // False, and still uninitialised, when the first object is null.
    bool initWithObjects(Ref* object, ...) __attribute__((sentinel));
    bool initWithCapacity(int64_t capacity);
    // Shares (retains) the other's elements.
    bool initWithArray(__Array* otherArray);

    // Queries. An uninitialised array counts as empty.
    int64_t count() const;
    int64_t capacity() const;
    int64_t getIndexOfObject(Ref* object) const;  // TN_INVALID_INDEX when absent
    Ref* getObjectAtIndex(int64_t index);         // asserts 0 <= index < count
    // Null when empty.
    Ref* getRandomObject();
    bool containsObject(Ref* object) const;
    // Same count and the same pointers in the same order.
    bool isEqualToArray(__Array* otherArray);

    // Changes.
    void addObject(Ref* object);
    void addObjectsFromArray(__Array* otherArray);
    // The index may equal the count.
    void insertObject(Ref* object, int64_t index);
    // Stores the object at an existing index, releasing the one it replaces.
    void setObject(Ref* object, int64_t index);
    void removeLastObject(bool releaseObj = true);
    // First occurrence only; nothing when absent.
    void removeObject(Ref* object, bool releaseObj = true);
    void removeObjectAtIndex(int64_t index, bool releaseObj = true);
    // One occurrence here for each element there.
    void removeObjectsInArray(__Array* otherArray);
    void removeAllObjects();
    // Order is not kept: the last element moves into the hole.
    void fastRemoveObject(Ref* object);
    void fastRemoveObjectAtIndex(int64_t index);
    // Nothing when either object is absent.
    void exchangeObject(Ref* object1, Ref* object2);
    void exchangeObjectAtIndex(int64_t index1, int64_t index2);
    // The replaced element is always released; the flag is kept for callers of the old signature.
    void replaceObjectAtIndex(int64_t index, Ref* object, bool releaseObject = true);
    void reverseObjects();
    // Capacity down to the count.
    void reduceMemoryFootprint();

    // Range-for over the elements; invalidated by any change.
    Ref** begin();
    Ref** end();

    virtual void acceptVisitor(DataVisitor& visitor);
    // Autoreleased array of clones of the clonable elements; others are logged and left out.
    __Array* clone() const override;

    _tnArray* data = nullptr;  // null until an init has run; owned

private:
    void checkInitialised() const;
};

}  // namespace tern
