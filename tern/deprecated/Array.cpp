/*
 * Wraps a retaining pointer store, data, in a Ref object and forwards most work to the tnArray
 * functions. Creation takes two steps: construct with data null, then run one init, which
 * allocates the store through initWithCapacity and may then fill it. Queries treat a null data as
 * an empty array, while adding, inserting and access by index assert first. Cloning and file
 * loading fill a new array with newly made objects instead of sharing existing ones.
 */
#include "tern/deprecated/Array.h"

#include <cstdarg>
#include <new>
#include <typeinfo>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/Random.h"
#include "tern/base/Value.h"
#include "tern/base/tnArray.h"
#include "tern/deprecated/DataVisitor.h"
#include "tern/deprecated/String.h"
#include "tern/platform/FileUtils.h"

namespace tern {

namespace {
// Two-phase creation shared by the create functions: autoreleased on success, null otherwise.
template <typename Init>
__Array* makeArray(Init init) {
    auto* array = new __Array();
    if (array && init(array)) {
        array->autorelease();
        return array;
    }
    // Autorelease has not been called on this path, so no pool holds the array and it can be
    // deleted directly.
    delete array;
    return nullptr;
}

void appendList(__Array* array, Ref* first, va_list more) {
    // The first null ends the list, so create(a, nullptr, b, nullptr) stores only a.
    for (Ref* object = first; object; object = va_arg(more, Ref*)) array->addObject(object);
}
}  // namespace

__Array* __Array::create() {
    return makeArray([](__Array* a) { return a->init(); });
}

__Array* __Array::create(Ref* object, ...) {
    if (!object) return nullptr;
    __Array* array = create();
    if (!array) return nullptr;
    va_list args;
    va_start(args, object);
    appendList(array, object, args);
    va_end(args);
    return array;
}

__Array* __Array::createWithObject(Ref* object) {
    return makeArray([object](__Array* a) { return a->initWithObject(object); });
}

__Array* __Array::createWithArray(__Array* otherArray) { return otherArray->clone(); }

__Array* __Array::createWithCapacity(int64_t capacity) {
    TN_ASSERT(capacity >= 0, "Invalid capacity");
    return makeArray([capacity](__Array* a) { return a->initWithCapacity(capacity); });
}

__Array* __Array::createWithContentsOfFile(const std::string& fileName) {
    __Array* array = createWithContentsOfFileThreadSafe(fileName);
    if (array) array->autorelease();
    return array;
}

__Array* __Array::createWithContentsOfFileThreadSafe(const std::string& fileName) {
    FileUtils* files = FileUtils::getInstance();
    const ValueVector values = files ? files->getValueVectorFromFile(fileName) : ValueVector();

    auto* array = new __Array();
    if (!array) return nullptr;
    // Runs for an unreadable or empty file too: the capacity is then 0, yet the array is
    // initialised, so the caller gets an empty array that can be added to.
    array->initWithCapacity(static_cast<int64_t>(values.size()));
    size_t skipped = 0;
    // The test below relies on the order of Value::Type: every type from VECTOR upward counts as a
    // container, so a new scalar type has to be declared before it.
    for (const Value& value : values) {
        // A container has no string form; the file is not ours to trust, so it is skipped, not asserted.
        if (value.getType() >= Value::Type::VECTOR) {
            ++skipped;
            continue;
        }
        array->addObject(__String::create(value.asString()));
    }
    if (skipped > 0) {
        log("tern: __Array: %s holds %zu nested arrays or dictionaries; skipped", fileName.c_str(), skipped);
    }
    return array;
}

__Array::~__Array() { tnArrayFree(data); }

bool __Array::init() { return initWithCapacity(7); }

bool __Array::initWithObject(Ref* object) {
    if (!initWithCapacity(7)) return false;
    addObject(object);
    return true;
}

bool __Array::initWithObjects(Ref* object, ...) {
    TN_ASSERT(!data, "Array cannot be re-initialized");
    // Checked before any allocation, so a null first object leaves data null and the array can
    // still be given another init.
    if (!object) return false;
    initWithCapacity(1);
    va_list args;
    va_start(args, object);
    appendList(this, object, args);
    va_end(args);
    return true;
}

bool __Array::initWithCapacity(int64_t capacity) {
    TN_ASSERT(!data && capacity >= 0, "Array cannot be re-initialized");
    data = tnArrayNew(capacity);
    return data != nullptr;
}

bool __Array::initWithArray(__Array* otherArray) {
    if (!initWithCapacity(otherArray->count())) return false;
    addObjectsFromArray(otherArray);
    return true;
}

int64_t __Array::count() const { return data ? data->num : 0; }

int64_t __Array::capacity() const { return data ? data->max : 0; }

int64_t __Array::getIndexOfObject(Ref* object) const {
    return data ? tnArrayGetIndexOfObject(data, object) : TN_INVALID_INDEX;
}

Ref* __Array::getObjectAtIndex(int64_t index) {
    TN_ASSERT(index >= 0 && index < count(), "index out of range in getObjectAtIndex()");
    return data->arr[index];
}

Ref* __Array::getRandomObject() {
    if (count() == 0) return nullptr;
    float r = rand_0_1();
    if (r == 1.0f) r = 0.0f;  // rand_0_1 can return exactly 1
    // Truncation turns the product into an index: 10 elements and r = 0.37 give 3.7, so index 3.
    int64_t index = static_cast<int64_t>(static_cast<float>(data->num) * r);
    // Past 2^24 elements the float product can round up to the count itself.
    if (index >= data->num) index = data->num - 1;
    return data->arr[index];
}

bool __Array::containsObject(Ref* object) const { return data && tnArrayContainsObject(data, object); }

bool __Array::isEqualToArray(__Array* otherArray) {
    if (!otherArray || otherArray->count() != count()) return false;
    // The counts are equal here, so one bound serves both arrays, and when both are empty neither
    // data pointer is read.
    for (int64_t i = 0; i < count(); ++i) {
        if (data->arr[i] != otherArray->data->arr[i]) return false;
    }
    return true;
}

void __Array::checkInitialised() const { TN_ASSERT(data, "Array not initialized"); }

void __Array::addObject(Ref* object) {
    checkInitialised();
    tnArrayAppendObjectWithResize(data, object);
}

void __Array::addObjectsFromArray(__Array* otherArray) {
    checkInitialised();
    if (otherArray && otherArray->data) tnArrayAppendArrayWithResize(data, otherArray->data);
}

void __Array::insertObject(Ref* object, int64_t index) {
    checkInitialised();
    tnArrayInsertObjectAtIndex(data, object, index);
}

void __Array::setObject(Ref* object, int64_t index) {
    TN_ASSERT(index >= 0 && index < count(), "Invalid index");
    TN_ASSERT(object, "Invalid parameter!");  // the array never holds null
    Ref*& slot = data->arr[index];
    if (slot == object) return;
    // The new object is retained before the old one is released, because the old one may hold the
    // last reference to it; the other order could destroy the object about to be stored.
    object->retain();
    slot->release();
    slot = object;
}

// With releaseObj false the array's reference is not given back, so whoever removes the element
// has to release it.
void __Array::removeLastObject(bool releaseObj) {
    TN_ASSERT(count() > 0, "no objects added");
    tnArrayRemoveObjectAtIndex(data, data->num - 1, releaseObj);
}

void __Array::removeObject(Ref* object, bool releaseObj) {
    if (data) tnArrayRemoveObject(data, object, releaseObj);
}

void __Array::removeObjectAtIndex(int64_t index, bool releaseObj) {
    checkInitialised();
    tnArrayRemoveObjectAtIndex(data, index, releaseObj);
}

void __Array::removeObjectsInArray(__Array* otherArray) {
    if (data && otherArray && otherArray->data) tnArrayRemoveArray(data, otherArray->data);
}

void __Array::removeAllObjects() {
    if (data) tnArrayRemoveAllObjects(data);
}

void __Array::fastRemoveObject(Ref* object) {
    if (data) tnArrayFastRemoveObject(data, object);
}

void __Array::fastRemoveObjectAtIndex(int64_t index) {
    checkInitialised();
    tnArrayFastRemoveObjectAtIndex(data, index);
}

void __Array::exchangeObject(Ref* object1, Ref* object2) {
    // Both lookups finish before anything moves, so one absent object leaves the order untouched.
    // An uninitialised array gives TN_INVALID_INDEX here and needs no separate check.
    const int64_t index1 = getIndexOfObject(object1);
    if (index1 == TN_INVALID_INDEX) return;
    const int64_t index2 = getIndexOfObject(object2);
    if (index2 == TN_INVALID_INDEX) return;
    tnArraySwapObjectsAtIndexes(data, index1, index2);
}

void __Array::exchangeObjectAtIndex(int64_t index1, int64_t index2) {
    checkInitialised();
    tnArraySwapObjectsAtIndexes(data, index1, index2);
}

void __Array::replaceObjectAtIndex(int64_t index, Ref* object, bool /*releaseObject*/) {
    checkInitialised();
    // Insert first, then remove: replacing index 1 of [A, B, C] with X gives [A, X, B, C], and
    // dropping index 2 leaves [A, X, C]. The new object is retained before the old one goes, so an
    // element can be replaced with itself.
    tnArrayInsertObjectAtIndex(data, object, index);
    tnArrayRemoveObjectAtIndex(data, index + 1);
}

void __Array::reverseObjects() {
    const int64_t n = count();
    // Swaps pairs from both ends inwards: with 5 elements, 0 with 4 and 1 with 3, the middle one
    // staying. Counts 0 and 1 swap nothing, so a null data is not touched.
    for (int64_t i = 0; i < n / 2; ++i) tnArraySwapObjectsAtIndexes(data, i, n - 1 - i);
}

void __Array::reduceMemoryFootprint() {
    if (data) tnArrayShrink(data);
}

Ref** __Array::begin() { return data ? data->arr : nullptr; }

Ref** __Array::end() { return data ? data->arr + data->num : nullptr; }

void __Array::acceptVisitor(DataVisitor& visitor) { visitor.visit(this); }

__Array* __Array::clone() const {
    const int64_t n = count();
    // An empty source asks for 1 slot, because a capacity of 0 would mean 7.
    __Array* copy = makeArray([n](__Array* a) { return a->initWithCapacity(n > 0 ? n : 1); });
    if (!copy) return nullptr;
    for (int64_t i = 0; i < n; ++i) {
        Ref* element = data->arr[i];
        // Ref and Clonable are separate bases, so crossing between them takes a dynamic_cast, here
        // and again on the clone. Elements left out close the gap: if B in [A, B, C] is not
        // clonable, C's clone lands at index 1.
        auto* clonable = dynamic_cast<Clonable*>(element);
        if (!clonable) {
            log("%s : %s", "clone", StringUtils::format("%s isn't clonable.", typeid(*element).name()).c_str());
            continue;
        }
        if (auto* cloned = dynamic_cast<Ref*>(clonable->clone())) copy->addObject(cloned);
    }
    return copy;
}

}  // namespace tern
