#include "tern/base/tnArray.h"

#include <cstdlib>
#include <cstring>

#include "tern/base/Macros.h"
#include "tern/base/Ref.h"

namespace tern {

namespace {

// Both records share one layout, so growth works on the fields directly.
template <typename Record>
void doubleCapacity(Record* arr) {
    int64_t newMax = arr->max * 2;
    void* grown = std::realloc(arr->arr, size_t(newMax) * sizeof(arr->arr[0]));
    TN_ASSERT(grown != nullptr, "tnArrayDoubleCapacity failed. Not enough memory");
    arr->arr = static_cast<decltype(arr->arr)>(grown);
    arr->max = newMax;
}

template <typename Record>
void ensureExtraCapacity(Record* arr, int64_t extra) {
    while (arr->max < arr->num + extra) doubleCapacity(arr);
}

template <typename Record, typename Entry>
int64_t indexOf(const Record* arr, Entry entry) {
    for (int64_t i = 0; i < arr->num; ++i) {
        if (arr->arr[i] == entry) return i;
    }
    return TN_INVALID_INDEX;
}

template <typename Record>
void checkIndex(const Record* arr, int64_t index) {
    TN_ASSERT(index >= 0 && index < arr->num, "Invalid index. Out of bounds");
}

// Every entry of arr that minusArr holds goes; the survivors move down in one pass, order kept.
// onRemove runs for each removed entry during the walk.
template <typename Record, typename OnRemove>
void fullRemove(Record* arr, const Record* minusArr, OnRemove onRemove) {
    int64_t back = 0;
    for (int64_t i = 0; i < arr->num; ++i) {
        if (indexOf(minusArr, arr->arr[i]) != TN_INVALID_INDEX) {
            onRemove(arr->arr[i]);
            ++back;
        } else {
            arr->arr[i - back] = arr->arr[i];
        }
    }
    arr->num -= back;
}

template <typename Record>
Record* newRecord(int64_t capacity, bool zeroed) {
    if (capacity <= 0) capacity = 7;
    auto* arr = static_cast<Record*>(std::malloc(sizeof(Record)));
    if (!arr) return nullptr;
    size_t bytes = size_t(capacity) * sizeof(arr->arr[0]);
    void* block = zeroed ? std::calloc(size_t(capacity), sizeof(arr->arr[0])) : std::malloc(bytes);
    if (!block) {
        std::free(arr);
        return nullptr;
    }
    arr->num = 0;
    arr->max = capacity;
    arr->arr = static_cast<decltype(arr->arr)>(block);
    return arr;
}

}  // namespace

_tnArray* tnArrayNew(int64_t capacity) { return newRecord<_tnArray>(capacity, true); }

void tnArrayFree(_tnArray*& arr) {
    if (!arr) return;
    tnArrayRemoveAllObjects(arr);
    std::free(arr->arr);
    std::free(arr);
    arr = nullptr;
}

void tnArrayDoubleCapacity(_tnArray* arr) { doubleCapacity(arr); }

void tnArrayEnsureExtraCapacity(_tnArray* arr, int64_t extra) { ensureExtraCapacity(arr, extra); }

void tnArrayShrink(_tnArray* arr) {
    if (arr->max <= arr->num || (arr->num == 0 && arr->max == 1)) return;
    int64_t newMax = arr->num > 0 ? arr->num : 1;
    void* shrunk = std::realloc(arr->arr, size_t(newMax) * sizeof(Ref*));
    TN_ASSERT(shrunk != nullptr, "could not reallocate the memory");
    arr->arr = static_cast<Ref**>(shrunk);
    arr->max = newMax;
}

int64_t tnArrayGetIndexOfObject(_tnArray* arr, Ref* object) { return indexOf(arr, object); }

bool tnArrayContainsObject(_tnArray* arr, Ref* object) { return indexOf(arr, object) != TN_INVALID_INDEX; }

void tnArrayAppendObject(_tnArray* arr, Ref* object) {
    TN_ASSERT(object != nullptr, "Invalid parameter!");
    TN_ASSERT(arr->num < arr->max, "tnArrayAppendObject: no free slot");
    object->retain();
    arr->arr[arr->num++] = object;
}

void tnArrayAppendObjectWithResize(_tnArray* arr, Ref* object) {
    ensureExtraCapacity(arr, 1);
    tnArrayAppendObject(arr, object);
}

void tnArrayAppendArray(_tnArray* arr, _tnArray* plusArr) {
    const int64_t count = plusArr->num;  // plusArr may be arr itself
    for (int64_t i = 0; i < count; ++i) tnArrayAppendObject(arr, plusArr->arr[i]);
}

void tnArrayAppendArrayWithResize(_tnArray* arr, _tnArray* plusArr) {
    ensureExtraCapacity(arr, plusArr->num);
    tnArrayAppendArray(arr, plusArr);
}

void tnArrayInsertObjectAtIndex(_tnArray* arr, Ref* object, int64_t index) {
    TN_ASSERT(index >= 0 && index <= arr->num, "Invalid index. Out of bounds");
    TN_ASSERT(object != nullptr, "Invalid parameter!");
    ensureExtraCapacity(arr, 1);
    std::memmove(arr->arr + index + 1, arr->arr + index, size_t(arr->num - index) * sizeof(Ref*));
    object->retain();
    arr->arr[index] = object;
    ++arr->num;
}

void tnArraySwapObjectsAtIndexes(_tnArray* arr, int64_t index1, int64_t index2) {
    TN_ASSERT(index1 >= 0 && index1 < arr->num, "(1) Invalid index. Out of bounds");
    TN_ASSERT(index2 >= 0 && index2 < arr->num, "(2) Invalid index. Out of bounds");
    Ref* kept = arr->arr[index1];
    arr->arr[index1] = arr->arr[index2];
    arr->arr[index2] = kept;
}

void tnArrayRemoveAllObjects(_tnArray* arr) {
    // The count drops before each release, so a destructor that looks at the array sees it consistent.
    while (arr->num > 0) arr->arr[--arr->num]->release();
}

void tnArrayRemoveObjectAtIndex(_tnArray* arr, int64_t index, bool releaseObj) {
    TN_ASSERT(arr && arr->num > 0 && index >= 0 && index < arr->num, "Invalid index. Out of bounds");
    Ref* removed = arr->arr[index];
    --arr->num;
    std::memmove(arr->arr + index, arr->arr + index + 1, size_t(arr->num - index) * sizeof(Ref*));
    if (releaseObj) removed->release();
}

void tnArrayFastRemoveObjectAtIndex(_tnArray* arr, int64_t index) {
    checkIndex(arr, index);
    Ref* removed = arr->arr[index];
    arr->arr[index] = arr->arr[--arr->num];
    removed->release();
}

void tnArrayFastRemoveObject(_tnArray* arr, Ref* object) {
    int64_t index = indexOf(arr, object);
    if (index != TN_INVALID_INDEX) tnArrayFastRemoveObjectAtIndex(arr, index);
}

void tnArrayRemoveObject(_tnArray* arr, Ref* object, bool releaseObj) {
    int64_t index = indexOf(arr, object);
    if (index != TN_INVALID_INDEX) tnArrayRemoveObjectAtIndex(arr, index, releaseObj);
}

void tnArrayRemoveArray(_tnArray* arr, _tnArray* minusArr) {
    if (arr == minusArr) {  // walking the array while removing from it would skip entries
        tnArrayRemoveAllObjects(arr);
        return;
    }
    for (int64_t i = 0; i < minusArr->num; ++i) tnArrayRemoveObject(arr, minusArr->arr[i], true);
}

void tnArrayFullRemoveArray(_tnArray* arr, _tnArray* minusArr) {
    fullRemove(arr, minusArr, [](Ref* object) { object->release(); });
}

_tnCArray* tnCArrayNew(int64_t capacity) { return newRecord<_tnCArray>(capacity, false); }

void tnCArrayFree(_tnCArray* arr) {
    if (!arr) return;
    arr->num = 0;
    std::free(arr->arr);
    std::free(arr);
}

void tnCArrayDoubleCapacity(_tnCArray* arr) { doubleCapacity(arr); }

void tnCArrayEnsureExtraCapacity(_tnCArray* arr, int64_t extra) { ensureExtraCapacity(arr, extra); }

int64_t tnCArrayGetIndexOfValue(_tnCArray* arr, void* value) { return indexOf(arr, value); }

bool tnCArrayContainsValue(_tnCArray* arr, void* value) { return indexOf(arr, value) != TN_INVALID_INDEX; }

void tnCArrayInsertValueAtIndex(_tnCArray* arr, void* value, int64_t index) {
    // Past the count the shift below would move a negative number of entries.
    TN_ASSERT(index >= 0 && index <= arr->num && index < arr->max, "tnCArrayInsertValueAtIndex: invalid index");
    if (arr->num + 1 == arr->max) doubleCapacity(arr);
    std::memmove(arr->arr + index + 1, arr->arr + index, size_t(arr->num - index) * sizeof(void*));
    ++arr->num;
    arr->arr[index] = value;
}

void tnCArrayAppendValue(_tnCArray* arr, void* value) {
    arr->arr[arr->num++] = value;
    if (arr->num >= arr->max) doubleCapacity(arr);
}

void tnCArrayAppendValueWithResize(_tnCArray* arr, void* value) {
    ensureExtraCapacity(arr, 1);
    tnCArrayAppendValue(arr, value);
}

void tnCArrayAppendArray(_tnCArray* arr, _tnCArray* plusArr) {
    const int64_t count = plusArr->num;  // plusArr may be arr itself
    for (int64_t i = 0; i < count; ++i) tnCArrayAppendValue(arr, plusArr->arr[i]);
}

void tnCArrayAppendArrayWithResize(_tnCArray* arr, _tnCArray* plusArr) {
    ensureExtraCapacity(arr, plusArr->num);
    tnCArrayAppendArray(arr, plusArr);
}

void tnCArrayRemoveAllValues(_tnCArray* arr) { arr->num = 0; }

void tnCArrayRemoveValueAtIndex(_tnCArray* arr, int64_t index) {
    checkIndex(arr, index);
    for (int64_t last = --arr->num; index < last; ++index) arr->arr[index] = arr->arr[index + 1];
}

void tnCArrayFastRemoveValueAtIndex(_tnCArray* arr, int64_t index) {
    checkIndex(arr, index);
    arr->arr[index] = arr->arr[--arr->num];
}

void tnCArrayRemoveValue(_tnCArray* arr, void* value) {
    int64_t index = indexOf(arr, value);
    if (index != TN_INVALID_INDEX) tnCArrayRemoveValueAtIndex(arr, index);
}

void tnCArrayRemoveArray(_tnCArray* arr, _tnCArray* minusArr) {
    if (arr == minusArr) {
        arr->num = 0;
        return;
    }
    for (int64_t i = 0; i < minusArr->num; ++i) tnCArrayRemoveValue(arr, minusArr->arr[i]);
}

void tnCArrayFullRemoveArray(_tnCArray* arr, _tnCArray* minusArr) {
    fullRemove(arr, minusArr, [](void*) {});
}

}  // namespace tern
