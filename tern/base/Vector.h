#pragma once
// tern::Vector: an ordered list of pointers to reference-counted objects.
//
// The vector holds one reference per position: storing an object retains it, every way out
// (erase, popBack, replace, clear, assignment over it, destruction) releases it. Lookups and
// iterators lend the pointer without retaining it. A copy retains every element again; a move
// hands the references over. Not thread-safe: one thread at a time, like the counts themselves.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tern/base/Macros.h"

namespace tern {

namespace detail {
// RandomHelper::random_int<int>(0, upper), kept out of line so that this header needs no <random>.
int randomIndex(int upper);
}  // namespace detail

template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    explicit Vector(int64_t capacity) { reserve(capacity); }
    Vector(const Vector& other) : _data(other._data) { addRefForAllObjects(); }
    // Takes the other's storage; no count changes.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other) {
        if (this != &other) {
            clear();
            _data = other._data;
            addRefForAllObjects();
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    void reserve(int64_t n) {
        if (n > 0) _data.reserve(static_cast<std::size_t>(n));
    }
    int64_t capacity() const { return static_cast<int64_t>(_data.capacity()); }
    int64_t size() const { return static_cast<int64_t>(_data.size()); }
    bool empty() const { return _data.empty(); }

    T at(int64_t index) const {
        TN_ASSERT(index >= 0 && index < size(), "index out of range in getObjectAtIndex()");
        return _data[static_cast<std::size_t>(index)];
    }
    T front() const {
        TN_ASSERT(!_data.empty(), "no objects added");
        return _data.front();
    }
    T back() const {
        TN_ASSERT(!_data.empty(), "no objects added");
        return _data.back();
    }
    // A uniformly drawn element from the shared random engine; nullptr when empty. Draws nothing
    // when there is at most one element.
    T getRandomObject() const {
        if (_data.empty()) return nullptr;
        if (_data.size() == 1) return _data.front();
        return _data[static_cast<std::size_t>(detail::randomIndex(static_cast<int>(size() - 1)))];
    }

    // Index of the first position holding object, -1 when absent.
    int64_t getIndex(T object) const {
        for (std::size_t i = 0; i < _data.size(); ++i)
            if (_data[i] == object) return static_cast<int64_t>(i);
        return -1;
    }
    iterator find(T object) {
        for (auto it = _data.begin(); it != _data.end(); ++it)
            if (*it == object) return it;
        return _data.end();
    }
    const_iterator find(T object) const {
        for (auto it = _data.begin(); it != _data.end(); ++it)
            if (*it == object) return it;
        return _data.end();
    }
    bool contains(T object) const { return getIndex(object) >= 0; }

    void pushBack(T object) {
        TN_ASSERT(object != nullptr, "The object should not be nullptr");
        _data.push_back(object);
        object->retain();
    }
    // Appends every element of other, retaining each. Appending a vector to itself doubles it.
    void pushBack(const Vector& other) {
        if (&other == this) {
            const std::vector<T> copy = _data;  // growing _data would invalidate a walk over itself
            appendAll(copy);
        } else {
            appendAll(other._data);
        }
    }
    // Inserts before the element at index; index == size() appends.
    void insert(int64_t index, T object) {
        TN_ASSERT(index >= 0 && index <= size(), "Invalid index!");
        TN_ASSERT(object != nullptr, "The object should not be nullptr");
        _data.insert(_data.begin() + index, object);
        object->retain();
    }
    // Removes the last element, then releases it: a last reference dies after leaving the vector.
    void popBack() {
        TN_ASSERT(!_data.empty(), "no objects added");
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Releases first, then removes; returns the iterator to the element that followed.
    iterator erase(int64_t index) {
        TN_ASSERT(!_data.empty() && index >= 0 && index < size(), "Invalid index!");
        auto it = _data.begin() + index;
        (*it)->release();
        return _data.erase(it);
    }
    iterator erase(iterator position) {
        TN_ASSERT(position >= _data.begin() && position < _data.end(), "Invalid position!");
        (*position)->release();
        return _data.erase(position);
    }
    // Removes the first position holding object (every position with removeAll), one release per
    // position. An absent object changes nothing.
    void eraseObject(T object, bool removeAll = false) {
        TN_ASSERT(object != nullptr, "The object should not be nullptr");
        if (removeAll) {
            for (auto it = _data.begin(); it != _data.end();) {
                if (*it == object) {
                    it = _data.erase(it);
                    object->release();
                } else {
                    ++it;
                }
            }
        } else {
            auto it = find(object);
            if (it != _data.end()) {
                _data.erase(it);
                object->release();
            }
        }
    }
    // Retains the new object before releasing the old, so replacing an object by itself is safe.
    void replace(int64_t index, T object) {
        TN_ASSERT(index >= 0 && index < size(), "Invalid index!");
        TN_ASSERT(object != nullptr, "The object should not be nullptr");
        object->retain();
        _data[static_cast<std::size_t>(index)]->release();
        _data[static_cast<std::size_t>(index)] = object;
    }
    // Releases every element, first to last, while all still stand; keeps the storage.
    void clear() {
        for (T object : _data) object->release();
        _data.clear();
    }

    // Iterators lend the pointers. Permuting them (sorting) is fine; writing another pointer
    // through one would bypass the counts.
    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator crbegin() const { return _data.crbegin(); }
    const_reverse_iterator crend() const { return _data.crend(); }

private:
    void addRefForAllObjects() {
        for (T object : _data) object->retain();
    }
    void appendAll(const std::vector<T>& source) {
        _data.reserve(_data.size() + source.size());
        for (T object : source) {
            _data.push_back(object);
            object->retain();
        }
    }

    std::vector<T> _data;
};

}  // namespace tern
