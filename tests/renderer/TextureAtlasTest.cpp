/*
 * Exercises the bookkeeping of TextureAtlas without drawing: the order of quads after edits, the
 * number in use, the capacity and the dirty flag. Quads carry a number in one coordinate, so a
 * whole atlas can be compared as a list of floats. Edits that leave the valid range must stop the
 * program, while a capacity beyond the index limit is logged and refused. Ownership of the quad
 * array and of the texture is checked as well.
 */
#include "tern/renderer/TextureAtlas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "RendererTestSupport.h"
#include "tern/renderer/Texture2D.h"

namespace tern {
namespace {

// Quads are told apart by a tag in the top-left x; 0 is an empty quad.
V3F_C4B_T2F_Quad quad(float tag) {
    // The braces zero all fields, so a quad with tag 0 equals the empty quads the atlas creates
    // itself.
    V3F_C4B_T2F_Quad q{};
    q.topLeft.position.x = tag;
    return q;
}

std::vector<float> tags(TextureAtlas& atlas, ssize_t count = -1) {
    // A negative count stands for the quads in use; a larger count looks at slots behind them, up
    // to the capacity.
    if (count < 0) count = atlas.getTotalQuads();
    // getQuads marks the atlas dirty, so the flag is saved and put back; otherwise reading the
    // tags would spoil later checks of it.
    const bool dirty = atlas.isDirty();
    const V3F_C4B_T2F_Quad* quads = atlas.getQuads();
    atlas.setDirty(dirty);
    std::vector<float> out;
    for (ssize_t i = 0; i < count; ++i) out.push_back(quads[i].topLeft.position.x);
    return out;
}

class TextureAtlasTest : public ::testing::Test {
protected:
    // createWithTexture returns autoreleased atlases, and clearing the pool after each test
    // destroys them.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // An atlas of the given capacity holding quads tagged 1, 2, 3, ...; not dirty.
    TextureAtlas* atlasWith(int count, ssize_t capacity = 10) {
        // A null texture is accepted here, since these tests never draw a quad.
        TextureAtlas* atlas = TextureAtlas::createWithTexture(nullptr, capacity);
        EXPECT_NE(atlas, nullptr);
        for (int i = 0; i < count; ++i) {
            const V3F_C4B_T2F_Quad q = quad(float(i + 1));
            atlas->updateQuad(&q, i);
        }
        // updateQuad sets the flag; clearing it lets a test see whether its own edit sets it.
        atlas->setDirty(false);
        return atlas;
    }
};

TEST_F(TextureAtlasTest, EditOperationsMoveQuadsAsExpected) {
    const V3F_C4B_T2F_Quad x = quad(10), y = quad(11);
    const V3F_C4B_T2F_Quad pair[2] = {x, y};
    struct Case {
        const char* name;
        int start;  // quads 1..start before the edit
        std::function<void(TextureAtlas&)> edit;
        std::vector<float> expected;  // the quads in use afterwards
        bool dirty;
    };
    // moveQuadsFromIndex takes the old index, the amount and the new index, which counts in the
    // finished list: moving two from 1 to 3 turns 1 2 3 4 5 into 1 4 5 2 3. An update at index 5
    // with two quads in use raises the total to 6 and leaves zeroed quads between. Raising the
    // total, filling with empty quads, removing all and moving a block onto itself leave the flag
    // unset, so a caller that needs an upload after them must set it.
    const Case cases[] = {
        {"update beyond the total", 2, [&](TextureAtlas& a) { a.updateQuad(&x, 5); }, {1, 2, 0, 0, 0, 10}, true},
        {"insert", 3, [&](TextureAtlas& a) { a.insertQuad(&x, 1); }, {1, 10, 2, 3}, true},
        {"insert at the end", 3, [&](TextureAtlas& a) { a.insertQuad(&x, 3); }, {1, 2, 3, 10}, true},
        {"insert two", 3, [&](TextureAtlas& a) { a.insertQuads(pair, 1, 2); }, {1, 10, 11, 2, 3}, true},
        {"insert two at the front", 3, [&](TextureAtlas& a) { a.insertQuads(pair, 0, 2); }, {10, 11, 1, 2, 3}, true},
        {"insert two at the end", 3, [&](TextureAtlas& a) { a.insertQuads(pair, 3, 2); }, {1, 2, 3, 10, 11}, true},
        {"take quad 0 to 2", 3, [](TextureAtlas& a) { a.insertQuadFromIndex(0, 2); }, {2, 3, 1}, true},
        {"take quad 2 to 0", 3, [](TextureAtlas& a) { a.insertQuadFromIndex(2, 0); }, {3, 1, 2}, true},
        {"move one block down", 5, [](TextureAtlas& a) { a.moveQuadsFromIndex(3, 1, 1); }, {1, 4, 2, 3, 5}, true},
        {"move two block up", 5, [](TextureAtlas& a) { a.moveQuadsFromIndex(1, 2, 3); }, {1, 4, 5, 2, 3}, true},
        {"move block onto itself", 5, [](TextureAtlas& a) { a.moveQuadsFromIndex(2, 2, 2); }, {1, 2, 3, 4, 5}, false},
        {"remove one", 3, [](TextureAtlas& a) { a.removeQuadAtIndex(1); }, {1, 3}, true},
        {"remove last", 3, [](TextureAtlas& a) { a.removeQuadAtIndex(2); }, {1, 2}, true},
        {"remove two", 4, [](TextureAtlas& a) { a.removeQuadsAtIndex(1, 2); }, {1, 4}, true},
        {"remove all", 4, [](TextureAtlas& a) { a.removeAllQuads(); }, {}, false},
        {"increase total", 1, [](TextureAtlas& a) { a.increaseTotalQuadsWith(2); }, {1, 0, 0}, false},
        {"fill with empty", 3, [](TextureAtlas& a) { a.fillWithEmptyQuadsFromIndex(1, 2); }, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        TextureAtlas* atlas = atlasWith(c.start);
        c.edit(*atlas);
        EXPECT_EQ(tags(*atlas), c.expected) << c.name;
        EXPECT_EQ(atlas->isDirty(), c.dirty) << c.name;
    }
}

TEST_F(TextureAtlasTest, MovingTheTailShiftsItWithoutChangingTheTotal) {
    TextureAtlas* atlas = atlasWith(3);
    // Without an amount the whole tail from index 1 is copied: tags 2 and 3 go to slots 3 and 4.
    // The total stays 3, so they lie behind the quads in use until the caller raises it.
    atlas->moveQuadsFromIndex(1, 3);
    EXPECT_EQ(atlas->getTotalQuads(), 3);
    EXPECT_FALSE(atlas->isDirty());
    EXPECT_EQ(tags(*atlas, 5), (std::vector<float>{1, 2, 3, 2, 3}));
    atlas->moveQuadsFromIndex(1, 0);  // back down over an overlap
    // Source and target overlap, so the copy must cope with that. Slot 2 keeps its old 3 because
    // the move does not clear what it leaves.
    EXPECT_EQ(tags(*atlas, 3), (std::vector<float>{2, 3, 3}));
}

TEST_F(TextureAtlasTest, EditsOutsideTheCapacityOrTheQuadsInUseAreRefused) {
    const V3F_C4B_T2F_Quad x = quad(10);
    struct Case {
        const char* name;
        std::function<void(TextureAtlas&)> edit;
        const char* message;
    };
    // Each atlas has 3 quads in use and room for 4. Insertions, fills and draws are measured
    // against the capacity, so 3 + 2 = 5 is too much. Removals and block moves are measured
    // against the total: two quads moved to index 2 would end at 4, past 3. The messages are
    // regular expressions, hence the escaped plus sign.
    const Case cases[] = {
        {"update at capacity", [&](TextureAtlas& a) { a.updateQuad(&x, 4); }, "updateQuadWithTexture: Invalid index"},
        {"insert into a full atlas", [&](TextureAtlas& a) { a.increaseTotalQuadsWith(1), a.insertQuad(&x, 0); },
         "invalid totalQuads"},
        {"insert two past capacity", [&](TextureAtlas& a) { a.insertQuads(&x, 3, 2); }, "Invalid index \\+ amount"},
        {"take from past the total", [](TextureAtlas& a) { a.insertQuadFromIndex(3, 0); }, "Invalid index"},
        {"remove at the total", [](TextureAtlas& a) { a.removeQuadAtIndex(3); }, "removeQuadAtIndex: Invalid index"},
        {"remove past the total", [](TextureAtlas& a) { a.removeQuadsAtIndex(2, 2); }, "out of bounds"},
        {"increase past capacity", [](TextureAtlas& a) { a.increaseTotalQuadsWith(2); }, "invalid totalQuads"},
        {"increase by a negative amount", [](TextureAtlas& a) { a.increaseTotalQuadsWith(-1); }, "amount >= 0"},
        {"fill past capacity", [](TextureAtlas& a) { a.fillWithEmptyQuadsFromIndex(3, 2); }, "out of bounds"},
        {"fill from a negative index", [](TextureAtlas& a) { a.fillWithEmptyQuadsFromIndex(-1, 1); },
         "values must be >= 0"},
        {"move a block that runs past the total", [](TextureAtlas& a) { a.moveQuadsFromIndex(2, 3, 0); },
         "Invalid index"},
        {"move a block onto the end", [](TextureAtlas& a) { a.moveQuadsFromIndex(0, 2, 2); }, "Invalid index"},
        {"move the tail past capacity", [](TextureAtlas& a) { a.moveQuadsFromIndex(0, 2); }, "out of bounds"},
        {"move the tail from past the total", [](TextureAtlas& a) { a.moveQuadsFromIndex(4, 0); }, "out of bounds"},
        {"draw past capacity", [](TextureAtlas& a) { a.drawNumberOfQuads(2, 3); }, "out of bounds"},
        {"draw a negative count", [](TextureAtlas& a) { a.drawNumberOfQuads(-1, 0); }, "must be >= 0"},
    };
    for (const Case& c : cases) {
        TextureAtlas* atlas = atlasWith(3, 4);
        // The edit runs in a child process, so the atlas in this process stays unchanged.
        EXPECT_DEATH(c.edit(*atlas), c.message) << c.name;
    }
}

TEST_F(TextureAtlasTest, SetQuadsFreesTheArrayItReplacesAndKeepsTheOneItHolds) {
    TextureAtlas* atlas = atlasWith(2, 4);
    // The arrays taken over are freed by the atlas: the sanitizer build reports one that leaks or
    // is freed twice.
    auto* first = static_cast<V3F_C4B_T2F_Quad*>(std::calloc(4, sizeof(V3F_C4B_T2F_Quad)));
    // The array has room for the full capacity of 4, not just for the two quads in use, because
    // the atlas goes on to use it as its own storage.
    first[0] = quad(7);
    atlas->setQuads(first);
    // Handing over the array it already holds must not free it, or the tags below would be read
    // from freed memory.
    atlas->setQuads(first);
    // setQuads does not mark the atlas dirty; a caller who wants the new array uploaded has to do
    // that.
    EXPECT_FALSE(atlas->isDirty());
    // The total is untouched by the exchange: two quads are still in use, the second one zeroed by
    // calloc.
    EXPECT_EQ(tags(*atlas), (std::vector<float>{7, 0}));
    auto* second = static_cast<V3F_C4B_T2F_Quad*>(std::calloc(4, sizeof(V3F_C4B_T2F_Quad)));
    atlas->setQuads(second);
    EXPECT_EQ(tags(*atlas), (std::vector<float>{0, 0}));
}

TEST_F(TextureAtlasTest, CapacityIsCappedBySixteenBitIndices) {
    TextureAtlas atlas;
    testing::internal::CaptureStdout();
    // Four vertices per quad and 65536 values of a 16-bit index give room for 16384 quads; one
    // more is logged and refused, and the atlas stays empty.
    EXPECT_FALSE(atlas.initWithTexture(nullptr, TextureAtlas::MAX_CAPACITY + 1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("16-bit indices"), std::string::npos);
    EXPECT_EQ(atlas.getCapacity(), 0);

    TextureAtlas* full = atlasWith(3, TextureAtlas::MAX_CAPACITY);
    ASSERT_NE(full, nullptr);
    testing::internal::CaptureStdout();
    // A refused resize must leave the old capacity and quads usable, so the limit is checked
    // before anything is reallocated.
    EXPECT_FALSE(full->resizeCapacity(TextureAtlas::MAX_CAPACITY + 1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("not resized"), std::string::npos);
    EXPECT_EQ(full->getCapacity(), TextureAtlas::MAX_CAPACITY);
    EXPECT_EQ(tags(*full), (std::vector<float>{1, 2, 3}));
    // A negative capacity counts as a programming error and stops the program, unlike one that is
    // too large.
    EXPECT_DEATH(atlasWith(0, -1), "Capacity must be >= 0");
}

TEST_F(TextureAtlasTest, WideIndicesLiftTheCapAndKeepTheQuads) {
    TextureAtlas* atlas = atlasWith(3, 4);
    EXPECT_FALSE(atlas->hasWideIndices());
    ASSERT_TRUE(atlas->useWideIndices());
    EXPECT_TRUE(atlas->hasWideIndices());
    EXPECT_EQ(atlas->getMaxCapacity(), TextureAtlas::MAX_WIDE_CAPACITY);
    // One more than the 16-bit limit, the same size that is refused without wide indices.
    EXPECT_TRUE(atlas->resizeCapacity(TextureAtlas::MAX_CAPACITY + 1));
    EXPECT_EQ(tags(*atlas), (std::vector<float>{1, 2, 3}));
    const V3F_C4B_T2F_Quad last = quad(9);
    // Indices start at 0, so this is the last slot, and writing it raises the total to
    // MAX_CAPACITY + 1.
    atlas->updateQuad(&last, TextureAtlas::MAX_CAPACITY);
    EXPECT_EQ(atlas->getTotalQuads(), TextureAtlas::MAX_CAPACITY + 1);
    testing::internal::CaptureStdout();
    // Wide indices raise the limit but do not remove it, and the message now names the 32-bit one.
    EXPECT_FALSE(atlas->resizeCapacity(TextureAtlas::MAX_WIDE_CAPACITY + 1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("32-bit indices"), std::string::npos);
    EXPECT_EQ(atlas->getCapacity(), TextureAtlas::MAX_CAPACITY + 1);
}

TEST_F(TextureAtlasTest, ResizeKeepsWhatFitsZeroesNewQuadsAndExtendsTheIndexPattern) {
    TextureAtlas* atlas = atlasWith(5, 5);
    EXPECT_TRUE(atlas->resizeCapacity(5));
    EXPECT_FALSE(atlas->isDirty());  // same capacity: nothing happens

    // Shrinking below the total cuts it too: quads 4 and 5 are lost and three remain in use.
    EXPECT_TRUE(atlas->resizeCapacity(3));
    EXPECT_EQ(atlas->getCapacity(), 3);
    EXPECT_EQ(tags(*atlas), (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(atlas->isDirty());

    EXPECT_TRUE(atlas->resizeCapacity(8));
    EXPECT_EQ(atlas->getTotalQuads(), 3);
    // Growing zeroes the new slots but does not count them as used. Tags 4 and 5 do not come back
    // from the earlier, larger array.
    EXPECT_EQ(tags(*atlas, 8), (std::vector<float>{1, 2, 3, 0, 0, 0, 0, 0}));
    const V3F_C4B_T2F_Quad last = quad(9);
    atlas->updateQuad(&last, 7);
    EXPECT_EQ(atlas->getTotalQuads(), 8);

    // Capacity 0 is valid and empties the atlas; growing again from there must work without any
    // old array to copy.
    EXPECT_TRUE(atlas->resizeCapacity(0));
    EXPECT_EQ(atlas->getCapacity(), 0);
    EXPECT_EQ(atlas->getTotalQuads(), 0);
    EXPECT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(tags(*atlas, 2), (std::vector<float>{0, 0}));
}

TEST_F(TextureAtlasTest, HoldsOneReferenceOnItsTextureAndDescribesItself) {
    auto* texture = new Texture2D();
    auto* other = new Texture2D();
    {
        TextureAtlas atlas;
        ASSERT_TRUE(atlas.initWithTexture(texture, 2));
        // One reference from new and one held by the atlas.
        EXPECT_EQ(texture->getReferenceCount(), 2u);
        // The atlas lets go of the old texture and retains the new one, so a change of texture
        // neither leaks nor frees one still in use.
        atlas.setTexture(other);
        EXPECT_EQ(texture->getReferenceCount(), 1u);
        EXPECT_EQ(other->getReferenceCount(), 2u);
        EXPECT_EQ(atlas.getTexture(), other);
        const V3F_C4B_T2F_Quad q = quad(1);
        atlas.updateQuad(&q, 1);
        // Writing index 1 of an empty atlas puts two quads in use, the first of them empty.
        EXPECT_EQ(atlas.getDescription(), "<TextureAtlas | totalQuads = 2>");
        atlas.setDirty(false);
        atlas.getQuads();
        EXPECT_TRUE(atlas.isDirty());  // the caller may write through the pointer
    }
    // The atlas was destroyed at the end of the block and returned its reference, which leaves
    // each texture with the one released below.
    EXPECT_EQ(other->getReferenceCount(), 1u);
    texture->release();
    other->release();
}

TEST_F(TextureAtlasTest, AFileThatCannotBeLoadedGivesNoAtlas) {
    testing::internal::CaptureStdout();
    // A failed load gives a null pointer and a log line, so callers of create have to check the
    // result.
    EXPECT_EQ(TextureAtlas::create("missing.png", 4), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("tern: Could not open file: missing.png"), std::string::npos);
}

}  // namespace
}  // namespace tern
