/*
 * Lets libsndfile decode from a TASoundMemory through five callbacks, which get the struct back as
 * their user pointer. They share its position and keep it between 0 and size, so a read goes on
 * where the last read or seek ended.
 */
#include "tern/audio/TASoundMemory.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

TASoundMemory* memoryOf(void* user) { return static_cast<TASoundMemory*>(user); }

sf_count_t memoryLength(void* user) { return memoryOf(user)->size; }

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    TASoundMemory* memory = memoryOf(user);
    // With size 100 and position 40, a SEEK_CUR of 80 exceeds the 60 bytes left and lands on 100,
    // while one of -50 lands on 0.
    const int64_t base = whence == SEEK_CUR ? memory->position : whence == SEEK_END ? memory->size : 0;
    // Clamped before adding: a header may hand over any offset, and the sum must not overflow.
    memory->position = offset > memory->size - base ? memory->size : offset < -base ? 0 : base + offset;
    return memory->position;
}

sf_count_t memoryRead(void* to, sf_count_t count, void* user) {
    TASoundMemory* memory = memoryOf(user);
    const int64_t n = std::clamp<int64_t>(count, 0, memory->size - memory->position);
    if (n > 0) std::memcpy(to, memory->bytes + memory->position, static_cast<size_t>(n));
    memory->position += n;
    return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return memoryOf(user)->position; }

}  // namespace

SNDFILE* TAOpenSoundMemory(TASoundMemory* memory, SF_INFO* info) {
    static SF_VIRTUAL_IO io = {memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    return sf_open_virtual(&io, SFM_READ, info, memory);
}
