/*
 * Checks ZipUtils on zlib and gzip streams, CCZ containers and their enciphered form, both in
 * memory and from files. Small helpers build the input, and others return what a call printed,
 * since the exact log line is part of what is tested. Output buffers belong to the caller and are
 * released with free. The PVR key stays set between calls, so the test that sets it clears it
 * again at the end.
 */
#include "tern/platform/ZipUtils.h"

#include "platform/FileTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace tern;

namespace {
using Bytes = std::vector<unsigned char>;

// Deflates with a zlib (windowBits 15) or gzip (31) wrapper.
Bytes deflateBytes(const Bytes& data, int windowBits = 15) {
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, 1, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst case, so a single Z_FINISH call must reach Z_STREAM_END.
    Bytes out(deflateBound(&s, data.size()) + 32);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = uInt(data.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Repeatable data: a linear congruential generator picks one of the seven letters a to g for each
// byte, and its unsigned overflow simply wraps. The fixed seed makes a shorter pattern a prefix of
// a longer one.
Bytes pattern(size_t size) {
    Bytes b(size);
    uint32_t x = 12345;
    for (auto& c : b) {
        x = x * 1103515245 + 12345;
        c = static_cast<unsigned char>((x >> 16) % 7 + 'a');  // compressible but not trivial
    }
    return b;
}

// Builds the 16-byte CCZ header with big-endian fields: magic at 0, type at 4, version at 6,
// reserved at 8 and length at 12. A length of 3000, 0x0BB8, becomes 00 00 0B B8. Nothing is
// checked, so tests can claim any values.
Bytes cczHeader(const char* magic, uint16_t type, uint16_t version, uint32_t reserved, uint32_t length) {
    Bytes h(magic, magic + 4);
    for (int shift : {8, 0}) h.push_back(uint8_t(type >> shift));
    for (int shift : {8, 0}) h.push_back(uint8_t(version >> shift));
    for (int shift : {24, 16, 8, 0}) h.push_back(uint8_t(reserved >> shift));
    for (int shift : {24, 16, 8, 0}) h.push_back(uint8_t(length >> shift));
    return h;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Inflated {
    int64_t length;
    unsigned char* out;
    std::string log;
};

// Inflates with stdout captured. gtest allows one capture at a time, so this can't be called while
// another is open. Empty input goes in as a null pointer.
Inflated inflateLogged(const Bytes& in, int64_t hint = 256 * 1024) {
    Inflated r{};
    testing::internal::CaptureStdout();
    r.length = ZipUtils::inflateMemoryWithHint(in.empty() ? nullptr : in.data(), int64_t(in.size()), &r.out, hint);
    r.log = testing::internal::GetCapturedStdout();
    return r;
}
}  // namespace

// inflateMemory isn't told which wrapper the data has, so it must find out from the stream itself.
TEST(ZipUtils, ZlibAndGzipStreamsInflateToTheSameBytes) {
    for (size_t size : {size_t(1), size_t(4096), size_t(600 * 1024)}) {
        const Bytes data = pattern(size);
        for (int windowBits : {15, 31}) {
            const Bytes packed = deflateBytes(data, windowBits);
            unsigned char* out = nullptr;
            const int64_t length = ZipUtils::inflateMemory(packed.data(), int64_t(packed.size()), &out);
            ASSERT_EQ(length, int64_t(size)) << size << " " << windowBits;
            EXPECT_EQ(Bytes(out, out + length), data);
            std::free(out);
        }
    }
}

// The hint is only a guess at the output size. Guesses that are one too large, exact, one too
// small, far too small, zero or negative must all give the whole data and log nothing.
TEST(ZipUtils, HintBoundaries) {
    struct Case {
        size_t size;
        int64_t hint;
    };
    for (Case c : {Case{99, 100}, Case{100, 100}, Case{101, 100}, Case{1000, 1}, Case{10, 0}, Case{10, -5}}) {
        const Bytes data = pattern(c.size);
        const Inflated r = inflateLogged(deflateBytes(data), c.hint);
        ASSERT_EQ(r.length, int64_t(c.size)) << c.hint;
        EXPECT_EQ(Bytes(r.out, r.out + r.length), data);
        EXPECT_EQ(r.log, "");
        std::free(r.out);
    }
}

TEST(ZipUtils, MalformedStreamsFailWithOneLogLine) {
    const Bytes good = deflateBytes(pattern(5000));
    Bytes corrupt = good;
    corrupt[good.size() / 2] ^= 0xFF;
    corrupt[good.size() / 2 + 1] ^= 0x55;
    Bytes badGzipCrc = deflateBytes(pattern(100), 31);
    // A gzip stream ends with a four-byte CRC and a four-byte length, so the sixth byte from the
    // end is in the CRC. The deflated data stays valid and only the final check can fail.
    badGzipCrc[badGzipCrc.size() - 6] ^= 1;

    Bytes withDictionary;
    {
        z_stream s{};
        deflateInit(&s, 9);
        const char dict[] = "dictionary";
        // Makes the zlib header demand a dictionary, which the inflating side is never given. It
        // has to come before the first deflate call.
        deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(dict), sizeof dict);
        Bytes in = pattern(100);
        withDictionary.resize(512);
        s.next_in = in.data();
        s.avail_in = uInt(in.size());
        s.next_out = withDictionary.data();
        s.avail_out = uInt(withDictionary.size());
        deflate(&s, Z_FINISH);
        withDictionary.resize(s.total_out);
        deflateEnd(&s);
    }

    const std::string dataError = "tern: ZipUtils: Incorrect zlib compressed data!\n";
    struct Case {
        const char* name;
        Bytes in;
    };
    for (const Case& c :
         {Case{"corrupt", corrupt}, Case{"truncated", Bytes(good.begin(), good.begin() + good.size() / 2)},
          Case{"header only", Bytes(good.begin(), good.begin() + 2)},
          Case{"not compressed", Bytes{'h', 'e', 'l', 'l', 'o'}}, Case{"empty", Bytes{}}, Case{"gzip crc", badGzipCrc},
          Case{"needs dictionary", withDictionary}}) {
        // A hint of 64 is below the 100 or 5000 bytes the real streams were made from, so a
        // failure may come after output has begun; length must still be 0 and out null.
        const Inflated r = inflateLogged(c.in, 64);
        EXPECT_EQ(r.length, 0) << c.name;
        EXPECT_EQ(r.out, nullptr) << c.name;
        EXPECT_EQ(r.log, dataError) << c.name;
    }
}

// A valid stream of no bytes gives the same length and null pointer as a failure; only the missing
// log line tells them apart.
TEST(ZipUtils, EmptyStreamGivesNoBuffer) {
    const Inflated r = inflateLogged(deflateBytes(Bytes{}));
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.out, nullptr);
    EXPECT_EQ(r.log, "");
}

// 260 MiB of zeros in about a megabyte: one fully flushed deflate block of 1 MiB of zeros, which
// does not refer back, repeated 260 times. Inflating stops at the limit instead of taking it all.
TEST(ZipUtils, DecompressionBombStopsAtTheLimit) {
    const int kBlocks = 260;
    z_stream s{};
    ASSERT_EQ(deflateInit2(&s, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    const Bytes zeros(1 << 20, 0);
    Bytes block(1 << 16);
    s.next_in = const_cast<Bytef*>(zeros.data());
    s.avail_in = uInt(zeros.size());
    s.next_out = block.data();
    s.avail_out = uInt(block.size());
    // Z_FULL_FLUSH ends on a byte boundary and forgets earlier data, which is what lets copies of
    // the block be joined end to end. The trim to total_out has to come before the next deflate
    // call adds to that count.
    ASSERT_EQ(deflate(&s, Z_FULL_FLUSH), Z_OK);
    block.resize(s.total_out);
    Bytes finish(64);
    s.next_out = finish.data();
    s.avail_out = uInt(finish.size());
    ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    // Measured by avail_out, because total_out counts the first block as well.
    finish.resize(finish.size() - s.avail_out);
    deflateEnd(&s);

    // The blocks are raw deflate, so the two-byte zlib header and the checksum are added by hand.
    Bytes packed = {0x78, 0x01};
    for (int i = 0; i < kBlocks; ++i) packed.insert(packed.end(), block.begin(), block.end());
    packed.insert(packed.end(), finish.begin(), finish.end());
    // The low half of the checksum starts at 1, which zeros leave alone, and is added to the high
    // half once per byte. 260 MiB is 272629760 bytes, or 62400 modulo 65521, so the value is
    // 0xF3C00001. With a correct checksum, size is the only ground for refusal.
    const uint32_t adler = (uint32_t((uint64_t(kBlocks) << 20) % 65521) << 16) | 1;  // Adler-32 of zeros
    for (int shift : {24, 16, 8, 0}) packed.push_back(uint8_t(adler >> shift));

    // The same stream below the limit inflates whole, so the refusal is the limit's doing.
    Bytes small(packed.begin(), packed.begin() + 2 + block.size());
    small.insert(small.end(), finish.begin(), finish.end());
    // For 1 MiB the high half is 1048576 modulo 65521, or 240.
    for (int shift : {24, 16, 8, 0}) small.push_back(uint8_t(((uint32_t((1u << 20) % 65521) << 16) | 1) >> shift));
    const Inflated ok = inflateLogged(small);
    EXPECT_EQ(ok.length, 1 << 20);
    std::free(ok.out);

    // 260 MiB passes the 256 MiB limit by 4 MiB, and a hint of four times the limit must not raise
    // it.
    const Inflated r = inflateLogged(packed, ZipUtils::kMaxInflatedSize * 4);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.out, nullptr);
    EXPECT_EQ(r.log, "tern: ZipUtils: inflated data exceeds the limit of 268435456 bytes; data dropped\n");
}

// Length counts as well as magic: gzip needs two bytes and CCZ the full 16-byte header, so 15
// bytes with a correct magic fail.
TEST(ZipUtils, MagicTests) {
    const unsigned char gz[] = {0x1F, 0x8B};
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gz, 2));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gz, 1));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(nullptr, 2));
    const Bytes ccz = cczHeader("CCZ!", 0, 0, 0, 0);
    const Bytes cczp = cczHeader("CCZp", 0, 0, 0, 0);
    EXPECT_TRUE(ZipUtils::isCCZBuffer(ccz.data(), 16));
    EXPECT_TRUE(ZipUtils::isCCZBuffer(cczp.data(), 16));
    EXPECT_FALSE(ZipUtils::isCCZBuffer(ccz.data(), 15));
    EXPECT_FALSE(ZipUtils::isCCZBuffer(ccz.data(), -1));
    EXPECT_FALSE(ZipUtils::isCCZBuffer(gz, 2));
}

TEST(ZipUtils, CCZHeadersAndStreams) {
    const Bytes data = pattern(3000);
    const Bytes packed = deflateBytes(data);
    const uint32_t n = uint32_t(data.size());
    Bytes fifteen = cczHeader("CCZ!", 0, 0, 0, 0);
    fifteen.pop_back();
    const std::string invalid = "tern: Invalid CCZ file\n";
    const std::string format = "tern: Unsupported CCZ header format\n";
    const std::string method = "tern: CCZ Unsupported compression method\n";
    const std::string uncompressFailed = "tern: CCZ: Failed to uncompress data\n";
    struct Case {
        const char* name;
        Bytes in;
        int expected;
        std::string log;
    };
    // The length field must match the inflated size exactly: n is 3000, and claims of 3001 and
    // 2999 both fail. 200 MiB is under the 256 MiB limit but can't come from so few compressed
    // bytes. "CCZ!" is accepted at version 2, while "CCZp" is refused at version 1. The case
    // without a key relies on none being set when this test runs.
    const std::vector<Case> cases = {
        {"plain", concat(cczHeader("CCZ!", 0, 0, 0, n), packed), int(n), ""},
        {"version 2", concat(cczHeader("CCZ!", 0, 2, 7, n), packed), int(n), ""},
        {"version 3", concat(cczHeader("CCZ!", 0, 3, 0, n), packed), -1, format},
        {"bzip2 method", concat(cczHeader("CCZ!", 1, 0, 0, n), packed), -1, method},
        {"15 bytes", fifteen, -1, invalid},
        {"bad magic", concat(cczHeader("CCZ?", 0, 0, 0, n), packed), -1, invalid},
        {"header longer than data", concat(cczHeader("CCZ!", 0, 0, 0, n + 1), packed), -1, uncompressFailed},
        {"header shorter than data", concat(cczHeader("CCZ!", 0, 0, 0, n - 1), packed), -1, uncompressFailed},
        {"no stream", cczHeader("CCZ!", 0, 0, 0, 10), -1, uncompressFailed},
        {"truncated stream", concat(cczHeader("CCZ!", 0, 0, 0, n), Bytes(packed.begin(), packed.begin() + 40)), -1,
         uncompressFailed},
        {"huge claim", concat(cczHeader("CCZ!", 0, 0, 0, 0xFFFFFFFF), packed), -1,
         "tern: CCZ: header length 4294967295 exceeds the limit of 268435456 bytes; data dropped\n"},
        {"claim beyond deflate ratio", concat(cczHeader("CCZ!", 0, 0, 0, 200 * 1024 * 1024), packed), -1,
         "tern: CCZ: header length 209715200 cannot come from " + std::to_string(packed.size()) +
             " compressed bytes; data dropped\n"},
        {"enciphered without key", concat(cczHeader("CCZp", 0, 0, 0, n), packed), -1,
         "tern: CCZ file is encrypted but key part 0 is not set. Did you call "
         "ZipUtils::setPvrEncryptionKeyPart(...)?\n"},
        {"enciphered version 1", concat(cczHeader("CCZp", 0, 1, 0, n), packed), -1, format},
    };
    for (const Case& c : cases) {
        unsigned char* out = reinterpret_cast<unsigned char*>(&out);  // must be overwritten
        testing::internal::CaptureStdout();
        const int result = ZipUtils::inflateCCZBuffer(c.in.data(), int64_t(c.in.size()), &out);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.name;
        // Has to stop on a mismatch, because the comparison below reads result bytes from out.
        ASSERT_EQ(result, c.expected) << c.name;
        if (result < 0) {
            EXPECT_EQ(out, nullptr) << c.name;
        } else {
            EXPECT_EQ(Bytes(out, out + result), data) << c.name;
            std::free(out);
        }
    }
}

TEST(ZipUtils, EncipheredCCZNeedsEveryKeyPartAndTheRightKey) {
    const Bytes data = pattern(2000);
    // Plain form of the enciphered words: the length field and the stream, checksummed, then enciphered.
    Bytes body = concat(cczHeader("CCZp", 0, 0, 0, uint32_t(data.size())), deflateBytes(data));
    ZipUtils::setPvrEncryptionKey(0x11111111, 0x22222222, 0x33333333, 0x44444444);
    // Enciphering starts at the length field, offset 12, and covers whole words. With a 1021-byte
    // body, 1009 / 4 gives 252 words, or 1008 bytes, and the last byte stays plain.
    std::vector<unsigned int> words((body.size() - 12) / 4);
    std::memcpy(words.data(), body.data() + 12, words.size() * 4);
    // Taken over the plain words, so it has to be computed before they are enciphered.
    const unsigned int checksum = ZipUtils::checksumPvr(words.data(), int64_t(words.size()));
    // The decoder also enciphers: the test relies on a second pass with the same key undoing the
    // first.
    ZipUtils::decodeEncodedPvr(words.data(), int64_t(words.size()));
    std::memcpy(body.data() + 12, words.data(), words.size() * 4);
    // Stores the checksum big-endian in the reserved field at offset 8, which cczHeader left at 0.
    for (int i = 0; i < 4; ++i) body[8 + i] = uint8_t(checksum >> (24 - 8 * i));

    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::inflateCCZBuffer(body.data(), int64_t(body.size()), &out), int(data.size()));
    EXPECT_EQ(Bytes(out, out + data.size()), data);
    std::free(out);

    struct Case {
        int part;
        unsigned int value;
        std::string log;
    };
    for (const Case& c : {Case{2, 0,
                               "tern: CCZ file is encrypted but key part 2 is not set. Did you call "
                               "ZipUtils::setPvrEncryptionKeyPart(...)?\n"},
                          Case{3, 0x55555555, "tern: Can't decrypt image file. Is the decryption key valid?\n"}}) {
        // Sets all four parts again, undoing the change made by the previous case. A part of 0
        // counts as not set, while a wrong non-zero part is reported as a failed decryption.
        ZipUtils::setPvrEncryptionKey(0x11111111, 0x22222222, 0x33333333, 0x44444444);
        ZipUtils::setPvrEncryptionKeyPart(c.part, c.value);
        testing::internal::CaptureStdout();
        EXPECT_EQ(ZipUtils::inflateCCZBuffer(body.data(), int64_t(body.size()), &out), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        // In the first case out still holds the pointer freed above, so null shows that a failure
        // overwrites it.
        EXPECT_EQ(out, nullptr);
    }
    // Leaves no key behind for tests that expect none, whatever order they run in.
    ZipUtils::setPvrEncryptionKey(0, 0, 0, 0);
}

// Word 127 is the last one counted: its 5 is the result, while the 9 in word 128 is ignored. With
// a length of 127 both are outside and the result is 0.
TEST(ZipUtils, ChecksumCoversTheFirst128Words) {
    std::vector<unsigned int> words(200, 0);
    words[127] = 5;
    words[128] = 9;
    EXPECT_EQ(ZipUtils::checksumPvr(words.data(), 200), 5u);
    EXPECT_EQ(ZipUtils::checksumPvr(words.data(), 127), 0u);
}

namespace {
class ZipUtilsFileTest : public test::SharedFileUtilsTest {
protected:
    std::string write(const std::string& name, const Bytes& bytes) {
        test::writeFile(tmp / name, std::string(bytes.begin(), bytes.end()));
        return tmp / name;
    }
};

std::string capture(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}
}  // namespace

// The larger sizes lie on 512 KiB, one past it, and 7 past three times it. A gzip file of no bytes
// gives a non-null buffer, unlike an empty stream passed to inflateMemoryWithHint.
TEST_F(ZipUtilsFileTest, GZipFilesOfChunkBoundarySizesReadWhole) {
    for (size_t size : {size_t(0), size_t(1000), size_t(512 * 1024), size_t(512 * 1024 + 1), size_t(1536 * 1024 + 7)}) {
        const Bytes data = pattern(size);
        const std::string path = write("data.gz", deflateBytes(data, 31));
        unsigned char* out = nullptr;
        const int n = ZipUtils::inflateGZipFile(path.c_str(), &out);
        ASSERT_EQ(n, int(size));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(Bytes(out, out + n), data);
        std::free(out);
    }
}

TEST_F(ZipUtilsFileTest, BrokenGZipFilesFail) {
    const Bytes packed = deflateBytes(pattern(20000), 31);
    Bytes badCrc = packed;
    badCrc[packed.size() - 6] ^= 1;
    struct Case {
        const char* name;
        std::string path;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"missing", tmp / "none.gz", "tern: ZipUtils: error open gzip file: " + (tmp / "none.gz") + "\n"},
        {"truncated", write("cut.gz", Bytes(packed.begin(), packed.begin() + packed.size() / 2)),
         "tern: ZipUtils: gzip file " + (tmp / "cut.gz") + " ends early; data dropped\n"},
        {"bad crc", write("crc.gz", badCrc), "tern: ZipUtils: error in gzread\n"},
    };
    for (const Case& c : cases) {
        unsigned char* out = reinterpret_cast<unsigned char*>(&out);
        int n = 0;
        EXPECT_EQ(capture([&] { n = ZipUtils::inflateGZipFile(c.path.c_str(), &out); }), c.log) << c.name;
        // Failure is -1 here, since 0 is the valid length of an empty file.
        EXPECT_EQ(n, -1) << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
    }
}

TEST_F(ZipUtilsFileTest, FileMagicTestsAndCCZFiles) {
    files->setPopupNotify(false);
    const Bytes data = pattern(3000);
    const std::string gz = write("a.gz", deflateBytes(data, 31));
    const std::string ccz =
        write("a.ccz", concat(cczHeader("CCZ!", 0, 0, 0, uint32_t(data.size())), deflateBytes(data)));
    const std::string empty = write("empty.ccz", Bytes{});
    const std::string missing = tmp / "missing.ccz";

    EXPECT_TRUE(ZipUtils::isGZipFile(gz.c_str()));
    EXPECT_FALSE(ZipUtils::isGZipFile(ccz.c_str()));
    EXPECT_TRUE(ZipUtils::isCCZFile(ccz.c_str()));
    EXPECT_FALSE(ZipUtils::isCCZFile(gz.c_str()));
    for (const std::string& path : {empty, missing}) {
        // Starts true so that the false has to come from the call. A file that exists but is empty
        // is reported like one that can't be loaded.
        bool result = true;
        EXPECT_EQ(capture([&] { result = ZipUtils::isCCZFile(path.c_str()); }),
                  "tern: ZipUtils: loading file failed\n");
        EXPECT_FALSE(result);
        EXPECT_EQ(capture([&] { result = ZipUtils::isGZipFile(path.c_str()); }),
                  "tern: ZipUtils: loading file failed\n");
        EXPECT_FALSE(result);
        unsigned char* out = nullptr;
        int n = 0;
        EXPECT_EQ(capture([&] { n = ZipUtils::inflateCCZFile(path.c_str(), &out); }),
                  "tern: Error loading CCZ compressed file\n");
        EXPECT_EQ(n, -1);
    }

    unsigned char* out = nullptr;
    ASSERT_EQ(ZipUtils::inflateCCZFile(ccz.c_str(), &out), int(data.size()));
    EXPECT_EQ(Bytes(out, out + data.size()), data);
    std::free(out);
}
