#pragma once
// tern::Map: a hash table from a plain key to a pointer to a reference-counted object.
//
// The map holds one reference per entry: insert retains, every way out (erase, replacement under
// the key, clear, destruction) releases. Keys are copied and never retained, also pointer keys.
// Lookups lend the pointer. Iteration order is the hash table's and may change on any insert.
// Not thread-safe: one thread at a time.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tern/base/Macros.h"

namespace tern {

template <class K, class V>
class Map {
public:
    using iterator = typename std::unordered_map<K, V>::iterator;
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() = default;
    Map(const Map& other) : _data(other._data) { addRefForAllObjects(); }
    Map(Map&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Map() { clear(); }

    Map& operator=(const Map& other) {
        if (this != &other) {
            clear();
            _data = other._data;
            addRefForAllObjects();
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    int64_t size() const { return static_cast<int64_t>(_data.size()); }
    bool empty() const { return _data.empty(); }

    // Every key, in iteration order.
    std::vector<K> keys() const {
        std::vector<K> result;
        if (_data.empty()) return result;
        result.reserve(_data.size());
        for (const auto& entry : _data) result.push_back(entry.first);
        return result;
    }

    // The value under key, or nullptr; never adds an entry.
    V at(const K& key) const {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    iterator find(const K& key) { return _data.find(key); }
    const_iterator find(const K& key) const { return _data.find(key); }

    // Retains value before releasing whatever stood under key, so inserting the value that is
    // already there never destroys it. The entry is re-added: iterators to it become invalid.
    void insert(const K& key, V value) {
        TN_ASSERT(value != nullptr, "Object is nullptr!");
        value->retain();
        K ownKey(key);  // key may name the entry about to be erased
        erase(ownKey);
        _data.emplace(std::move(ownKey), value);
    }

    // Releases the value (while its entry still stands), then removes the entry. 1 or 0.
    int64_t erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return 0;
        it->second->release();
        _data.erase(it);
        return 1;
    }
    iterator erase(const_iterator position) {
        TN_ASSERT(position != _data.cend(), "Invalid iterator!");
        position->second->release();
        return _data.erase(position);
    }
    // Absent and repeated keys are skipped.
    void erase(const std::vector<K>& keys) {
        for (const K& key : keys) erase(key);
    }

    // Releases every value while all entries still stand, then empties the table.
    void clear() {
        for (auto& entry : _data) entry.second->release();
        _data.clear();
    }

    // Sizes the table for n entries without touching entries or counts.
    void reserve(int64_t n) {
        TN_ASSERT(n >= 0, "Invalid size!");
        _data.reserve(static_cast<std::size_t>(n));
    }

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }

private:
    void addRefForAllObjects() {
        for (auto& entry : _data) entry.second->retain();
    }

    std::unordered_map<K, V> _data;
};

}  // namespace tern
