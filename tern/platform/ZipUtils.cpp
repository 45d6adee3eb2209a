/*
 * Inflates zlib and gzip streams in memory, gzip files and CCZ containers into malloc buffers.
 * Streams in memory go through the private inflateMemoryWithHint, which grows its output as
 * needed, and the public overload turns its status into a length or a log line. CCZ data states
 * its length up front, so that is checked first and the data then inflated in one uncompress call.
 * The key parts and the keystream derived from them are shared static state: changing a part marks
 * the keystream stale, and the next decode rebuilds it.
 */
#include "tern/platform/ZipUtils.h"

#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/platform/FileUtils.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tern {
namespace {

constexpr int64_t kDefaultInflateHint = 256 * 1024;
// zlib counts input in 32-bit units; longer input is handed over in pieces of this size.
constexpr int64_t kMaxInflateInputPiece = int64_t(1) << 30;
// Internal status of the inner inflate: the output would pass kMaxInflatedSize.
constexpr int kStatusTooLarge = -100;
// Deflate cannot expand data by more than about 1032 times, so a CCZ header that claims more than
// that of its compressed bytes is refused before anything is allocated.
constexpr int64_t kMaxDeflateRatio = 1032;
// Signature at byte 0, compression type at 4, version at 6, checksum at 8 and uncompressed length
// at 12; the zlib stream follows.
constexpr int64_t kCCZHeaderSize = 16;
constexpr int64_t kGZipFirstChunk = 512 * 1024;

// Enciphered CCZ: four key parts and the keystream derived from them with XXTEA.
constexpr int kKeystreamWords = 1024;
unsigned int s_keyParts[4] = {0, 0, 0, 0};
unsigned int s_keystream[kKeystreamWords];
bool s_keystreamValid = false;

// Bytes are widened before the shift, because a byte of 0x80 or more shifted by 24 as an int would
// not fit.
uint32_t readBigEndian16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t readBigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// XXTEA (corrected block TEA) encryption of n >= 2 words in place.
void xxteaEncrypt(uint32_t* v, uint32_t n, const uint32_t key[4]) {
    constexpr uint32_t kDelta = 0x9E3779B9;
    // Fewer words get more rounds: 2 words get 32, the 1024 of the keystream get 6.
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    // The words form a ring: z is the left neighbour of the current word, so the first word starts
    // from the last one.
    uint32_t z = v[n - 1];
    do {
        sum += kDelta;
        // e changes the order of the key words by round. The first sum gives e = 2, so words 0, 1,
        // 2 and 3 take key parts 2, 3, 0 and 1.
        const uint32_t e = (sum >> 2) & 3;
        for (uint32_t p = 0; p < n; ++p) {
            const uint32_t y = v[p == n - 1 ? 0 : p + 1];
            const uint32_t mx = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
            // The new value becomes the left neighbour of the next word, so the words must be
            // processed in rising order.
            z = v[p] += mx;
        }
    } while (--rounds);
}

Data loadFile(const char* filename) {
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils || !filename) return Data();
    return fileUtils->getDataFromFile(filename);
}

void logTooLarge() {
    log("tern: ZipUtils: inflated data exceeds the limit of %lld bytes; data dropped",
        static_cast<long long>(ZipUtils::kMaxInflatedSize));
}

// The keystream is the encryption of the numbers 0 to 1023 under the key. It depends on nothing
// else, so one computation serves until a key part changes.
void computeKeystream() {
    for (int i = 0; i < kKeystreamWords; ++i) s_keystream[i] = static_cast<unsigned int>(i);
    xxteaEncrypt(s_keystream, kKeystreamWords, s_keyParts);
    s_keystreamValid = true;
}

}  // namespace

int64_t ZipUtils::inflateMemory(const unsigned char* in, int64_t inLength, unsigned char** out) {
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

// On an error *out may still hold a partly filled buffer; the public overload frees it.
int ZipUtils::inflateMemoryWithHint(const unsigned char* in, int64_t inLength, unsigned char** out, int64_t* outLength,
                                    int64_t outLengthHint) {
    *out = nullptr;
    *outLength = 0;
    if (!in || inLength <= 0) return Z_DATA_ERROR;
    // The hint may come from a file (a map's width x height), so it is capped like the output.
    int64_t bufferSize = outLengthHint > 0 ? std::min(outLengthHint, kMaxInflatedSize) : kDefaultInflateHint;
    *out = static_cast<unsigned char*>(std::malloc(size_t(bufferSize)));
    if (!*out) return Z_MEM_ERROR;

    // Zeroed allocator fields make zlib use its own default allocation functions.
    z_stream stream{};
    int64_t inLeft = inLength;
    // Points zlib at the first byte not yet handed over. Call it only when avail_in is 0, since it
    // overwrites that count. An input of 1.5 GiB goes in as 1 GiB and then 0.5 GiB.
    auto feed = [&] {
        const int64_t piece = std::min(inLeft, kMaxInflateInputPiece);
        stream.next_in = const_cast<Bytef*>(in + (inLength - inLeft));
        stream.avail_in = static_cast<uInt>(piece);
        inLeft -= piece;
    };
    feed();
    stream.next_out = *out;
    stream.avail_out = static_cast<uInt>(bufferSize);
    // 15 + 32: the largest window, with zlib or gzip header detected automatically.
    int err = inflateInit2(&stream, 15 + 32);
    if (err != Z_OK) return err;

    for (;;) {
        if (stream.avail_in == 0 && inLeft > 0) feed();
        err = inflate(&stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END) break;
        // No preset dictionary is supported. Z_NEED_DICT is a positive status, so it is turned
        // into an ordinary data error.
        if (err == Z_NEED_DICT) err = Z_DATA_ERROR;
        // Z_BUF_ERROR only says that no progress was possible, so it is let through here and
        // judged by the room left in the output.
        if (err != Z_OK && err != Z_BUF_ERROR) {
            inflateEnd(&stream);
            return err;
        }
        if (stream.avail_out > 0) {
            // Room is left, so inflate stopped for want of input: the stream was cut short.
            if (err == Z_BUF_ERROR || (stream.avail_in == 0 && inLeft == 0)) {
                inflateEnd(&stream);
                return Z_DATA_ERROR;
            }
            continue;
        }
        if (bufferSize >= kMaxInflatedSize) {
            inflateEnd(&stream);
            return kStatusTooLarge;
        }
        // Doubling takes the default 256 KiB to the 256 MiB cap in ten steps. A hint of 100 MiB
        // grows to 200 and then to 256.
        const int64_t newSize = std::min(bufferSize * 2, kMaxInflatedSize);
        // The result goes into a separate pointer because a failed realloc leaves the old block
        // allocated, and it must still be freed.
        auto* grown = static_cast<unsigned char*>(std::realloc(*out, size_t(newSize)));
        if (!grown) {
            log("tern: ZipUtils: realloc failed");
            std::free(*out);
            *out = nullptr;
            inflateEnd(&stream);
            return Z_MEM_ERROR;
        }
        *out = grown;
        // realloc may have moved the block, so next_out is set afresh. The old part is full, so
        // writing resumes at the old bufferSize, which must therefore be updated last.
        stream.next_out = grown + bufferSize;
        stream.avail_out = static_cast<uInt>(newSize - bufferSize);
        bufferSize = newSize;
    }
    *outLength = bufferSize - stream.avail_out;
    return inflateEnd(&stream);
}

int64_t ZipUtils::inflateMemoryWithHint(const unsigned char* in, int64_t inLength, unsigned char** out,
                                        int64_t outLengthHint) {
    TN_ASSERT(out, "out can't be nullptr.");
    int64_t outLength = 0;
    const int err = inflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint);
    if (err == Z_OK && *out) {
        if (outLength > 0) return outLength;
        // An empty result would look like a failure to the caller and leak: hand back nothing.
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    switch (err) {
    case Z_MEM_ERROR:
        log("tern: ZipUtils: Out of memory while decompressing map data!");
        break;
    case Z_VERSION_ERROR:
        log("tern: ZipUtils: Incompatible zlib version!");
        break;
    case Z_DATA_ERROR:
        log("tern: ZipUtils: Incorrect zlib compressed data!");
        break;
    case kStatusTooLarge:
        logTooLarge();
        break;
    default:
        log("tern: ZipUtils: Unknown error while decompressing map data!");
        break;
    }
    // Frees what the inner call left behind; after a refused input or a failed allocation the
    // pointer is null and free does nothing.
    std::free(*out);
    *out = nullptr;
    return 0;
}

// gzread copies a file without a gzip header through unchanged, so success does not prove that the
// file was compressed. An empty file gives 0 with a buffer that still has to be freed.
int ZipUtils::inflateGZipFile(const char* filename, unsigned char** out) {
    TN_ASSERT(out, "out can't be nullptr.");
    TN_ASSERT(filename, "filename can't be nullptr.");
    *out = nullptr;
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string path = fileUtils ? fileUtils->getSuitableFOpen(filename) : std::string(filename);
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) {
        log("tern: ZipUtils: error open gzip file: %s", filename);
        return -1;
    }
    // The buffer is always the sum of the chunks read into; each full chunk doubles the next one.
    int64_t chunk = kGZipFirstChunk;
    auto* buffer = static_cast<unsigned char*>(std::malloc(size_t(chunk)));
    if (!buffer) {
        log("tern: ZipUtils: out of memory");
        gzclose(in);
        return -1;
    }
    // Captures buffer by reference, so it frees the block current at the time of the failure, not
    // the first one.
    auto fail = [&] {
        std::free(buffer);
        gzclose(in);
        return -1;
    };
    int64_t total = 0;
    for (;;) {
        const int n = gzread(in, buffer + total, static_cast<unsigned>(chunk));
        if (n < 0) {
            log("tern: ZipUtils: error in gzread");
            return fail();
        }
        total += n;
        // gzread returns less than asked only when the data ends, so a short read finishes the
        // loop.
        if (n < chunk) break;
        // Full reads bring the total to 0.5, 1.5, 3.5 and finally 255.5 MiB, after which the chunk
        // is 512 KiB plus one byte. Exactly 256 MiB leaves that chunk one byte short and passes;
        // one byte more ends here.
        if (total > kMaxInflatedSize) {
            logTooLarge();
            return fail();
        }
        // One byte past the limit is room enough to see that the data goes on.
        chunk = std::min(chunk * 2, kMaxInflatedSize + 1 - total);
        auto* grown = static_cast<unsigned char*>(std::realloc(buffer, size_t(total + chunk)));
        if (!grown) {
            log("tern: ZipUtils: out of memory");
            return fail();
        }
        buffer = grown;
    }
    // zlib hands out what it had when a stream ends early and only flags it: that is no whole file.
    int errnum = Z_OK;
    // Must come before gzclose, which releases the state that holds the error.
    gzerror(in, &errnum);
    if (errnum == Z_BUF_ERROR) {
        log("tern: ZipUtils: gzip file %s ends early; data dropped", filename);
        return fail();
    }
    if (gzclose(in) != Z_OK) log("tern: ZipUtils: gzclose failed");
    *out = buffer;
    return static_cast<int>(total);
}

bool ZipUtils::isGZipFile(const char* filename) {
    const Data data = loadFile(filename);
    if (data.isNull()) {
        log("tern: ZipUtils: loading file failed");
        return false;
    }
    return isGZipBuffer(data.getBytes(), data.getSize());
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, int64_t len) {
    return buffer && len >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

bool ZipUtils::isCCZBuffer(const unsigned char* buffer, int64_t len) {
    // The minimum length lets inflateCCZBuffer read each header field without further checks and
    // keeps its compressed length from going negative.
    return buffer && len >= kCCZHeaderSize && std::memcmp(buffer, "CCZ", 3) == 0 &&
           (buffer[3] == '!' || buffer[3] == 'p');
}

bool ZipUtils::isCCZFile(const char* filename) {
    const Data data = loadFile(filename);
    if (data.isNull()) {
        log("tern: ZipUtils: loading file failed");
        return false;
    }
    return isCCZBuffer(data.getBytes(), data.getSize());
}

int ZipUtils::inflateCCZFile(const char* filename, unsigned char** out) {
    TN_ASSERT(out, "Invalid pointer for buffer!");
    *out = nullptr;
    const Data data = loadFile(filename);
    if (data.isNull()) {
        log("tern: Error loading CCZ compressed file");
        return -1;
    }
    return inflateCCZBuffer(data.getBytes(), data.getSize(), out);
}

int ZipUtils::inflateCCZBuffer(const unsigned char* buffer, int64_t len, unsigned char** out) {
    TN_ASSERT(out, "Invalid pointer for buffer!");
    *out = nullptr;
    if (!isCCZBuffer(buffer, len)) {
        log("tern: Invalid CCZ file");
        return -1;
    }
    const uint32_t compressionType = readBigEndian16(buffer + 4);
    const uint32_t version = readBigEndian16(buffer + 6);
    // Points at the input for plain data and at the deciphered copy otherwise. The vector is
    // declared outside the branch so that the copy lives until uncompress has read it.
    const unsigned char* data = buffer;
    std::vector<unsigned char> deciphered;
    if (buffer[3] == '!') {
        if (version > 2) {
            log("tern: Unsupported CCZ header format");
            return -1;
        }
        if (compressionType != 0) {
            log("tern: CCZ Unsupported compression method");
            return -1;
        }
    } else {
        if (version != 0) {
            log("tern: Unsupported CCZ header format");
            return -1;
        }
        if (compressionType != 0) {
            log("tern: CCZ Unsupported compression method");
            return -1;
        }
        // Zero stands for a part that was not set, so a key with a zero part is refused.
        for (int i = 0; i < 4; ++i) {
            if (s_keyParts[i] == 0) {
                log("tern: CCZ file is encrypted but key part %d is not set. Did you call "
                    "ZipUtils::setPvrEncryptionKeyPart(...)?",
                    i);
                return -1;
            }
        }
        // The length field and the compressed data are enciphered; the first 12 bytes are not.
        deciphered.assign(buffer, buffer + len);
        // Only whole words are deciphered. With len 31, the 19 bytes after the first 12 make 4
        // words, and the last 3 bytes stay as they came.
        std::vector<unsigned int> words(size_t((len - 12) / 4));
        std::memcpy(words.data(), deciphered.data() + 12, words.size() * 4);
        decodeEncodedPvr(words.data(), int64_t(words.size()));
        std::memcpy(deciphered.data() + 12, words.data(), words.size() * 4);
        // The checksum field is in the clear and is compared with the deciphered words, so a wrong
        // key normally shows here, before the length is used.
        if (checksumPvr(words.data(), int64_t(words.size())) != readBigEndian32(buffer + 8)) {
            log("tern: Can't decrypt image file. Is the decryption key valid?");
            return -1;
        }
        data = deciphered.data();
    }

    // Read through data, not buffer, because in enciphered files this field is readable only in
    // the copy.
    const uint32_t length = readBigEndian32(data + 12);
    const int64_t compressedLength = len - kCCZHeaderSize;
    if (length > kMaxInflatedSize) {
        log("tern: CCZ: header length %u exceeds the limit of %lld bytes; data dropped", length,
            static_cast<long long>(kMaxInflatedSize));
        return -1;
    }
    // The 64 bytes are slack for tiny streams. A file of 100 bytes holds 84 compressed ones and
    // may claim at most 84 * 1032 + 64 = 86752.
    if (length > compressedLength * kMaxDeflateRatio + 64) {
        log("tern: CCZ: header length %u cannot come from %lld compressed bytes; data dropped", length,
            static_cast<long long>(compressedLength));
        return -1;
    }
    // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
    // asked for.
    auto* result = static_cast<unsigned char*>(std::malloc(std::max<size_t>(length, 1)));
    if (!result) {
        log("tern: CCZ: Failed to allocate memory for texture");
        return -1;
    }
    // Goes in as the room available and comes back as the bytes written; a stream that needs more
    // room makes uncompress fail.
    uLongf destLength = length;
    const int err = uncompress(result, &destLength, data + kCCZHeaderSize, static_cast<uLong>(compressedLength));
    // A stream shorter than the header says would leave the rest of the buffer uninitialised.
    if (err != Z_OK || destLength != length) {
        log("tern: CCZ: Failed to uncompress data");
        std::free(result);
        return -1;
    }
    *out = result;
    return static_cast<int>(length);
}

void ZipUtils::setPvrEncryptionKeyPart(int index, unsigned int value) {
    TN_ASSERT(index >= 0, "tern: key part index cannot be less than 0");
    TN_ASSERT(index <= 3, "tern: key part index cannot be greater than 3");
    // Setting the same value again keeps the keystream, so repeating a key costs no new
    // computation.
    if (s_keyParts[index] != value) {
        s_keyParts[index] = value;
        s_keystreamValid = false;
    }
}

void ZipUtils::setPvrEncryptionKey(unsigned int keyPart1, unsigned int keyPart2, unsigned int keyPart3,
                                   unsigned int keyPart4) {
    setPvrEncryptionKeyPart(0, keyPart1);
    setPvrEncryptionKeyPart(1, keyPart2);
    setPvrEncryptionKeyPart(2, keyPart3);
    setPvrEncryptionKeyPart(3, keyPart4);
}

// The keystream repeats after 1024 words, so word 1024 is combined with the same value as word 0.
// Unset key parts are not noticed here; inflateCCZBuffer tests them before it calls.
void ZipUtils::decodeEncodedPvr(unsigned int* data, int64_t len) {
    if (!s_keystreamValid) computeKeystream();
    for (int64_t i = 0; i < len; ++i) data[i] ^= s_keystream[i % kKeystreamWords];
}

// No words give 0. The words 5 and 3 give 6, and anything after word 127 has no effect.
unsigned int ZipUtils::checksumPvr(const unsigned int* data, int64_t len) {
    unsigned int cs = 0;
    for (int64_t i = 0; i < std::min<int64_t>(len, 128); ++i) cs ^= data[i];
    return cs;
}

}  // namespace tern
