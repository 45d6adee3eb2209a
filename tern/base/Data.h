#pragma once
// An owned byte buffer with value semantics: copying copies the bytes, moving hands them over.
// The buffer comes from malloc and is released with free; fastSet and takeBuffer pass it on as is.
#include <cstdint>

namespace tern {

class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    const unsigned char* getBytes() const { return _bytes; }
    unsigned char* getBytes() { return _bytes; }
    int64_t getSize() const { return _size; }
    // True when there is no buffer or its size is 0.
    bool isNull() const { return _bytes == nullptr || _size == 0; }

    // Copies size bytes; a size of 0 or less (or a failed allocation) leaves the Data empty.
    void copy(const unsigned char* bytes, int64_t size);
    // Adopts a malloc'ed buffer without copying and without releasing the one held.
    void fastSet(unsigned char* bytes, int64_t size);
    // Hands the buffer to the caller (who frees it) and leaves the Data empty.
    unsigned char* takeBuffer(int64_t* size);
    void clear();

private:
    void move(Data& other);

    unsigned char* _bytes = nullptr;
    int64_t _size = 0;
};

}  // namespace tern
