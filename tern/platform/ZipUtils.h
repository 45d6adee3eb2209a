#pragma once
// Unpacking of compressed data: zlib and gzip streams in memory, gzip files, and the CCZ container
// (a 16-byte big-endian header in front of a zlib stream). All output buffers come from malloc and
// belong to the caller, who releases them with free. Malformed input is logged once and fails;
// nothing is left in the output place on failure.
//
// Inflated data is capped at kMaxInflatedSize so that a small hostile input cannot claim the
// whole heap. The functions on memory may run on any thread; those that read files go through
// FileUtils and run on the main thread, as does setting the CCZ key.
#include <cstdint>

namespace tern {

class ZipUtils {
public:
    // Largest output any function here produces (256 MiB); larger results fail with a log line.
    static constexpr int64_t kMaxInflatedSize = int64_t(256) << 20;

    // Inflates a zlib or gzip stream with an output hint of 256 KiB.
    static int64_t inflateMemory(const unsigned char* in, int64_t inLength, unsigned char** out);
    // Inflates a zlib or gzip stream into a buffer of outLengthHint bytes that doubles while more is
    // needed. Returns the inflated length (the buffer may be larger) or 0 with *out null on failure.
    static int64_t inflateMemoryWithHint(const unsigned char* in, int64_t inLength, unsigned char** out,
                                         int64_t outLengthHint);

    // Reads a whole gzip file (found as getSuitableFOpen gives it). Bytes read, or -1.
    static int inflateGZipFile(const char* filename, unsigned char** out);
    static bool isGZipFile(const char* filename);
    // True when the data is at least 2 bytes and begins 0x1F 0x8B.
    static bool isGZipBuffer(const unsigned char* buffer, int64_t len);

    // Unpacks a CCZ file found through the search paths. The uncompressed length, or -1.
    static int inflateCCZFile(const char* filename, unsigned char** out);
    // Unpacks CCZ data ("CCZ!" plain or "CCZp" enciphered). The uncompressed length, or -1. The
    // input is not changed: enciphered data is deciphered in a copy.
    static int inflateCCZBuffer(const unsigned char* buffer, int64_t len, unsigned char** out);
    static bool isCCZFile(const char* filename);
    // True when the data is at least 16 bytes and begins "CCZ!" or "CCZp".
    static bool isCCZBuffer(const unsigned char* buffer, int64_t len);

    // The 128-bit key of enciphered CCZ data, in four parts that must all be non-zero before such
    // data can be read. Process-wide and unguarded: set it on the main thread before any read.
    static void setPvrEncryptionKeyPart(int index, unsigned int value);
    static void setPvrEncryptionKey(unsigned int keyPart1, unsigned int keyPart2, unsigned int keyPart3,
                                    unsigned int keyPart4);
    // Combines the words with the key's keystream in place; applying it twice restores them.
    static void decodeEncodedPvr(unsigned int* data, int64_t len);
    // Exclusive or of the first min(len, 128) words.
    static unsigned int checksumPvr(const unsigned int* data, int64_t len);

private:
    // zlib's status; *outLength gets the inflated length on success.
    static int inflateMemoryWithHint(const unsigned char* in, int64_t inLength, unsigned char** out, int64_t* outLength,
                                     int64_t outLengthHint);
};

}  // namespace tern
