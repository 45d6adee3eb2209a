/*
 * Checks a base64 encoder and decoder through two helpers, decode() and encode(), which call the
 * library, copy its output into strings and free the buffer it allocated, so the tests compare
 * plain values. A failed decode shows in several places together: a null buffer, length 0, one
 * text on stdout and another on stderr. The tests therefore capture both streams around a call.
 * The log switch is shared by the whole process, and the one test that turns it off turns it on
 * again before it ends.
 */
#include "tern/base/base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tern/base/Log.h"

using namespace tern;

namespace {
struct Decoded {
    int length = 0;
    bool hasBuffer = false;
    std::string bytes;
};

Decoded decode(const std::string& text) {
    // The value 1 is neither null nor a real buffer, so a failing decode that left the pointer
    // alone would show up as hasBuffer instead of passing for a clean failure.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);  // must be overwritten
    Decoded d;
    d.length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()), &out);
    d.hasBuffer = out != nullptr;
    // Copies by the reported length and not up to a zero byte, since decoded data may hold zeros,
    // as "AP/+" does.
    if (out) d.bytes.assign(reinterpret_cast<char*>(out), size_t(d.length));
    std::free(out);
    return d;
}

std::string encode(const std::string& bytes, int* length = nullptr) {
    char* out = nullptr;
    int n = base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()), &out);
    if (length) *length = n;
    std::string text = out ? std::string(out) : std::string("<null>");
    // The string was built up to its terminator, so equal sizes prove that the text is
    // zero-terminated and that the returned length leaves the terminator out.
    EXPECT_EQ(text.size(), size_t(n));
    std::free(out);
    return text;
}
}  // namespace

TEST(Base64, EncodesAndDecodesStandardVectors) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe", 3), "AP/+"},
        {std::string("\xfb\xff", 2), "+/8="},
    };
    for (const Case& c : cases) {
        int length = -1;
        EXPECT_EQ(encode(c.bytes, &length), c.text);
        // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) =
        // 8, and 0 bytes give 0.
        EXPECT_EQ(length, int(4 * ((c.bytes.size() + 2) / 3)));
        Decoded d = decode(c.text);
        // Empty text must also give a buffer, because a null one means failure.
        EXPECT_TRUE(d.hasBuffer) << c.text;
        EXPECT_EQ(d.bytes, c.bytes) << c.text;
    }
}

TEST(Base64, DecodingSkipsForeignBytesAndStopsAtPadding) {
    struct Case {
        std::string text;
        bool ok;
        std::string bytes;
    };
    // The entry with a zero byte needs its explicit length of 7. Its literal is split because the
    // 9 after \xff would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {" Zm9v\nYm\r\nFy\t", true, "foobar"},
        {std::string("Zm\0\x80\xff"
                     "9v",
                     7),
         true, "foo"},            // zero and high bytes are skipped too
        {"Zg==Zm9v", true, "f"},  // nothing after "=" counts
        {"Zm9=", true, "fo"},
        {"Zg=", true, "f"},
        {"====", true, ""},
        {"!*-_", true, ""},
        {"", true, ""},
        {"Z=", false, ""},      // one character cannot make a byte
        {"Zm9vY=", false, ""},  // five: the same, after a whole group
        {"Zm9vY", false, ""},   // cut off without padding: a group is missing
        {"Zm9vYm", false, ""},
        {"Zm9vYmF", false, ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Decoded d = decode(c.text);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(d.hasBuffer, c.ok) << c.text;
        EXPECT_EQ(d.bytes, c.bytes) << c.text;
        // Failing cases expect empty bytes, so this also demands length 0 from them.
        EXPECT_EQ(d.length, int(c.bytes.size())) << c.text;
        EXPECT_EQ(out, c.ok ? "" : "Base64Utils: error decoding") << c.text;
        EXPECT_EQ(err.empty(), c.ok) << c.text;
    }
}

TEST(Base64, FailureMessagesNameTheMissingBits) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A character carries 6 bits. One character before "=" lacks 8 - 6 = 2 bits of its first byte.
    // Without padding the count runs to the end of the group of four: after "Y" three characters
    // are missing, 3 * 6 = 18 bits, then 12, then 6.
    const Case cases[] = {
        {"Zm9vY=", "base64Decode: encoding incomplete: at least 2 bits missing"},
        {"Zm9vY", "base64 encoding incomplete: at least 18 bits truncated"},
        {"Zm9vYm", "base64 encoding incomplete: at least 12 bits truncated"},
        {"Zm9vYmF", "base64 encoding incomplete: at least 6 bits truncated"},
    };
    // With logging off (a fuzz target) the decode still fails, but writes nothing.
    for (bool logging : {true, false}) {
        setLogEnabled(logging);
        for (const Case& c : cases) {
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            const Decoded d = decode(c.text);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_FALSE(d.hasBuffer) << c.text;
            EXPECT_EQ(out, logging ? "Base64Utils: error decoding" : "") << c.text;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), logging ? c.message : "") << c.text;
        }
    }
    // Later tests in the same process expect the messages again.
    setLogEnabled(true);
}

TEST(Base64, RoundTripsEveryLengthAndByte) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(decode(encode(bytes)).bytes, bytes) << "length " << i;
        // 167 is odd, so i * 167 + 13 takes all 256 byte values in the first 256 steps (13, 180,
        // 91, ...), and the longer strings contain every byte.
        bytes.push_back(static_cast<char>((i * 167 + 13) & 0xFF));
    }
}

TEST(Base64, InnerDecoderReportsLengthAndErrors) {
    const unsigned char text[] = "QUJD RA==";
    unsigned char out[8] = {};
    unsigned int length = 99;
    // The length passed leaves out the literal's terminator. The result goes to the caller's own
    // array, and length starts at 99 to show that it is overwritten.
    EXPECT_EQ(_base64Decode(text, sizeof(text) - 1, out, &length), 0);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::memcmp(out, "ABCD", 4), 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(_base64Decode(reinterpret_cast<const unsigned char*>("QUJDR="), 6, out, &length), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(length, 3u);  // the whole group before the fault was still written
}
