/*
 * Manages one malloc'ed buffer and its size, which are set and reset together. Copies go through
 * copy, which builds the new buffer before dropping the old; moves go through move, which empties
 * the source so that only one owner frees the buffer.
 */
#include "tern/base/Data.h"

#include <cstdlib>
#include <cstring>

namespace tern {

const Data Data::Null;

Data::Data(const Data& other) { copy(other._bytes, other._size); }

Data::Data(Data&& other) noexcept { move(other); }

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        move(other);
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, int64_t size) {
    // Allocate and copy before freeing: the source may be this Data's own buffer.
    unsigned char* fresh = nullptr;
    if (size > 0 && bytes) {
        fresh = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
        if (fresh) std::memcpy(fresh, bytes, static_cast<size_t>(size));
    }
    clear();
    if (fresh) {
        _bytes = fresh;
        _size = size;
    }
}

// A buffer already held must be taken out or cleared first, or it leaks.
void Data::fastSet(unsigned char* bytes, int64_t size) {
    _bytes = bytes;
    _size = size;
}

unsigned char* Data::takeBuffer(int64_t* size) {
    unsigned char* buffer = _bytes;
    if (size) *size = _size;
    _bytes = nullptr;
    _size = 0;
    return buffer;
}

void Data::clear() {
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

// Overwrites without freeing, so this Data must be empty: the constructor starts that way and move
// assignment clears first.
void Data::move(Data& other) {
    _bytes = other._bytes;
    _size = other._size;
    other._bytes = nullptr;
    other._size = 0;
}

}  // namespace tern
