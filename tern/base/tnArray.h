#pragma once
// Two growable arrays of raw pointers in one malloc'ed block, for the scheduler's timers, the action
// manager's actions and the TMX layer's atlas order. Growth doubles the block; lookups are linear
// scans by pointer; fast removal moves the last entry into the hole. No locking: owner's thread only.
//
// _tnArray holds Ref objects and owns one reference to each live entry: storing retains, removing
// releases (unless told otherwise). _tnCArray holds untyped pointers and never touches their objects.
// Entries may repeat. The capacity is never 0.
#include <cstdint>

#include "tern/base/Macros.h"

namespace tern {

class Ref;

struct _tnArray {
    int64_t num;  // live entries, at indices 0 to num - 1
    int64_t max;  // pointer slots in arr
    Ref** arr;
};

struct _tnCArray {
    int64_t num;
    int64_t max;  // at least one slot stays free after every append and insertion
    void** arr;
};

// A new array with the capacity (7 when 0 is asked) and a zero-filled block. Free with tnArrayFree.
_tnArray* tnArrayNew(int64_t capacity);
// Releases every entry, frees the array and sets the pointer to null; a null pointer does nothing.
void tnArrayFree(_tnArray*& arr);
void tnArrayDoubleCapacity(_tnArray* arr);
// Doubles until num + extra entries fit.
void tnArrayEnsureExtraCapacity(_tnArray* arr, int64_t extra);
// Capacity down to the count (1 when empty).
void tnArrayShrink(_tnArray* arr);
// The first index holding the object, or TN_INVALID_INDEX.
int64_t tnArrayGetIndexOfObject(_tnArray* arr, Ref* object);
bool tnArrayContainsObject(_tnArray* arr, Ref* object);
// Retains and appends; the caller guarantees a free slot (tnArrayEnsureExtraCapacity).
void tnArrayAppendObject(_tnArray* arr, Ref* object);
void tnArrayAppendObjectWithResize(_tnArray* arr, Ref* object);
// Appends (and retains) every entry of plusArr; the caller guarantees the room.
void tnArrayAppendArray(_tnArray* arr, _tnArray* plusArr);
void tnArrayAppendArrayWithResize(_tnArray* arr, _tnArray* plusArr);
// Index from 0 to num; later entries move up.
void tnArrayInsertObjectAtIndex(_tnArray* arr, Ref* object, int64_t index);
// Exchanges two entries; no retain or release.
void tnArraySwapObjectsAtIndexes(_tnArray* arr, int64_t index1, int64_t index2);
// Releases every entry, last first; the capacity stays.
void tnArrayRemoveAllObjects(_tnArray* arr);
// Keeps the order of the rest; releases the entry only when releaseObj is true.
void tnArrayRemoveObjectAtIndex(_tnArray* arr, int64_t index, bool releaseObj = true);
// Releases the entry and moves the last entry into its slot.
void tnArrayFastRemoveObjectAtIndex(_tnArray* arr, int64_t index);
// Fast removal of the first occurrence; nothing when absent.
void tnArrayFastRemoveObject(_tnArray* arr, Ref* object);
// Ordered removal of the first occurrence; nothing when absent.
void tnArrayRemoveObject(_tnArray* arr, Ref* object, bool releaseObj = true);
// For each entry of minusArr, removes (and releases) its first occurrence.
void tnArrayRemoveArray(_tnArray* arr, _tnArray* minusArr);
// Removes (and releases) every occurrence of every entry of minusArr, keeping the order of the rest.
void tnArrayFullRemoveArray(_tnArray* arr, _tnArray* minusArr);

// A new array with the capacity (7 when 0 is asked); the block is not cleared.
_tnCArray* tnCArrayNew(int64_t capacity);
// Frees the array; a null pointer does nothing. The caller's pointer is left as it was.
void tnCArrayFree(_tnCArray* arr);
void tnCArrayDoubleCapacity(_tnCArray* arr);
void tnCArrayEnsureExtraCapacity(_tnCArray* arr, int64_t extra);
int64_t tnCArrayGetIndexOfValue(_tnCArray* arr, void* value);
bool tnCArrayContainsValue(_tnCArray* arr, void* value);
// Index from 0 to num; later entries move up.
void tnCArrayInsertValueAtIndex(_tnCArray* arr, void* value, int64_t index);
void tnCArrayAppendValue(_tnCArray* arr, void* value);
void tnCArrayAppendValueWithResize(_tnCArray* arr, void* value);
void tnCArrayAppendArray(_tnCArray* arr, _tnCArray* plusArr);
void tnCArrayAppendArrayWithResize(_tnCArray* arr, _tnCArray* plusArr);
void tnCArrayRemoveAllValues(_tnCArray* arr);
void tnCArrayRemoveValueAtIndex(_tnCArray* arr, int64_t index);
void tnCArrayFastRemoveValueAtIndex(_tnCArray* arr, int64_t index);
void tnCArrayRemoveValue(_tnCArray* arr, void* value);
void tnCArrayRemoveArray(_tnCArray* arr, _tnCArray* minusArr);
void tnCArrayFullRemoveArray(_tnCArray* arr, _tnCArray* minusArr);

}  // namespace tern
