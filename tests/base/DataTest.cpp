/*
 * Pins who owns the bytes of a Data as it is copied, moved, filled from its own buffer, or handed
 * a raw block and asked to give it back.
 */
#include "tern/base/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace tern;

namespace {
Data makeData(const char* text) {
    Data d;
    d.copy(reinterpret_cast<const unsigned char*>(text), static_cast<int64_t>(std::strlen(text)));
    return d;
}
}  // namespace

TEST(Data, CopyWithNonPositiveSizeStaysEmpty) {
    const unsigned char bytes[] = {1, 2, 3};
    for (int64_t size : {int64_t{0}, int64_t{-1}, int64_t{-100}}) {
        // Starting with content shows that a size of 0 or less also drops the old bytes.
        Data d = makeData("old");
        d.copy(bytes, size);
        EXPECT_TRUE(d.isNull());
        EXPECT_EQ(d.getBytes(), nullptr);
        EXPECT_EQ(d.getSize(), 0);
    }
}

TEST(Data, CopiesAreIndependentAndMovesEmptyTheSource) {
    Data a = makeData("abc");
    Data b(a);
    b.getBytes()[0] = 'x';
    EXPECT_EQ(a.getBytes()[0], 'a');

    Data c(std::move(a));
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(c.getSize(), 3);

    // The target already holds a buffer, which the move has to replace.
    Data d = makeData("holds a buffer");
    d = std::move(c);
    EXPECT_EQ(d.getSize(), 3);
    EXPECT_TRUE(c.isNull());

    Data e = makeData("zz");
    e = Data();
    EXPECT_TRUE(e.isNull());
}

TEST(Data, CopyFromItsOwnBufferReadsLiveMemory) {
    Data d = makeData("hello world");
    // The source lies inside the buffer being replaced, so the bytes must be read before that
    // buffer is freed.
    d.copy(d.getBytes() + 6, 5);
    ASSERT_EQ(d.getSize(), 5);
    EXPECT_EQ(std::memcmp(d.getBytes(), "world", 5), 0);
    d = d;  // self-assignment keeps the bytes
    EXPECT_EQ(std::memcmp(d.getBytes(), "world", 5), 0);
}

TEST(Data, FastSetAndTakeBufferPassOwnership) {
    Data d;
    int64_t size = 42;
    EXPECT_EQ(d.takeBuffer(&size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(d.takeBuffer(nullptr), nullptr);

    auto* raw = static_cast<unsigned char*>(std::malloc(4));
    // With size 0 the object counts as null yet still holds the pointer.
    d.fastSet(raw, 0);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(d.getBytes(), raw);
    // Setting the held pointer again must not free it, since takeBuffer hands out the same block
    // and the caller then frees it.
    d.fastSet(raw, 4);
    unsigned char* taken = d.takeBuffer(&size);
    EXPECT_EQ(taken, raw);
    EXPECT_EQ(size, 4);
    EXPECT_TRUE(d.isNull());
    std::free(taken);
}
