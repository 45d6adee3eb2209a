#pragma once
// Decoding sound files for OpenAL buffers (libsndfile). Files named ".wav" (any case) or without an
// extension give their samples as stored: linear little-endian PCM of 8 (unsigned) or 16 bits, one
// or two channels, anything else refused. Every other file is decoded to interleaved 16-bit signed
// PCM at its own rate and channel count (one or two).
//
// Each returns malloc'ed samples that the caller frees, or null; the out values are written only
// on success. Sizes are worked out in 64 bits and a result of 2^31 bytes or more is refused; the
// samples are read in blocks, so a header that claims more than the file holds never sizes memory.
// A file whose length libsndfile cannot tell is read to its end.
#include <cstddef>
#include <cstdint>
#include <string>

void* TAGetOpenALAudioData(const std::string& filePath, int32_t* outDataSize, int32_t* outDataFormat,
                           int32_t* outSampleRate);
// The same for a sound file held in memory (the bytes stay the caller's); the name stands for its
// path: its extension picks the reader, and log lines name it.
void* TAGetOpenALAudioDataFromMemory(const std::string& name, const unsigned char* bytes, size_t size,
                                     int32_t* outDataSize, int32_t* outDataFormat, int32_t* outSampleRate);
void* TAloadWaveAudioData(const std::string& filePath, int32_t* outDataSize, int32_t* outDataFormat,
                          int32_t* outSampleRate);
void* TAloadCafAudioData(const std::string& filePath, int32_t* outDataSize, int32_t* outDataFormat,
                         int32_t* outSampleRate);

class TAUtilities {
public:
    // An absolute path comes back unchanged; a relative one is looked up through the file utilities'
    // search paths and comes back unchanged when nothing is found. Main thread (the lookup caches).
    static std::string fullPathFromRelativePath(const std::string& relativePath);
};
