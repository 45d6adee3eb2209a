#pragma once
// A sound file held in memory, read by libsndfile through its virtual I/O: the decoders take one
// where they take a path. The bytes stay the caller's and must outlive the open file.
#include <cstddef>
#include <cstdint>

typedef struct sf_private_tag SNDFILE;
struct SF_INFO;

struct TASoundMemory {
    TASoundMemory(const unsigned char* data, size_t length) : bytes(data), size(static_cast<int64_t>(length)) {}

    const unsigned char* bytes;
    int64_t size;
    int64_t position = 0;
};

// sf_open_virtual for reading over the memory, from its current position; null when libsndfile
// refuses the bytes.
SNDFILE* TAOpenSoundMemory(TASoundMemory* memory, SF_INFO* info);
