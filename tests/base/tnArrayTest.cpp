/*
 * Exercises two growable pointer arrays: one that retains the Ref objects put into it, and one
 * that holds bare pointers. For the first, contents and reference counts are checked together,
 * counting from the one reference the fixture holds on each object. Some append calls grow the
 * array and others need a free slot, so the tests choose their starting capacities with care.
 * Broken preconditions stop the process, which the last test observes in child processes.
 */
#include "tern/base/tnArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "tern/base/Ref.h"

using namespace tern;

namespace {
struct Obj : Ref {};

// Owns a retaining array; the objects are kept alive by the fixture's own references.
class TnArray : public testing::Test {
protected:
    void TearDown() override {
        // The array gives up its references first, then the fixture its own, so a test has to
        // leave the counts balanced.
        tnArrayFree(arr);
        for (Obj* o : {x, y, z}) o->release();
    }
    // Copies only the num entries in use, not the spare capacity behind them.
    std::vector<Ref*> entries() const { return std::vector<Ref*>(arr->arr, arr->arr + arr->num); }
    // Appends to whatever the array already holds; it does not start afresh.
    _tnArray* fill(std::initializer_list<Ref*> objects) {
        for (Ref* o : objects) tnArrayAppendObjectWithResize(arr, o);
        return arr;
    }

    Obj* x = new Obj;
    Obj* y = new Obj;
    Obj* z = new Obj;
    _tnArray* arr = tnArrayNew(0);
};

std::vector<void*> values(const _tnCArray* a) { return std::vector<void*>(a->arr, a->arr + a->num); }
}  // namespace

TEST(TnArrayNew, ZeroCapacityBecomesSeven) {
    struct Case {
        int64_t asked, expected;
    };
    for (Case c : {Case{0, 7}, Case{1, 1}, Case{5, 5}}) {
        _tnArray* a = tnArrayNew(c.asked);
        _tnCArray* ca = tnCArrayNew(c.asked);
        EXPECT_EQ(a->max, c.expected);
        EXPECT_EQ(ca->max, c.expected);
        EXPECT_EQ(a->num, 0);
        EXPECT_EQ(a->arr[0], nullptr);
        tnArrayFree(a);
        // Freeing also resets the caller's pointer, which is why the call needs a variable and not
        // a temporary.
        EXPECT_EQ(a, nullptr);
        tnCArrayFree(ca);
    }
    _tnArray* none = nullptr;
    tnArrayFree(none);
    tnCArrayFree(nullptr);
}

TEST_F(TnArray, AppendWithResizeDoublesAndRetains) {
    // Eight appends overflow the capacity of 7 once, giving 14. Each object goes in four times, so
    // its count is 1 + 4 = 5.
    for (int i = 0; i < 8; ++i) tnArrayAppendObjectWithResize(arr, i % 2 ? y : x);
    EXPECT_EQ(arr->max, 14);
    EXPECT_EQ(arr->num, 8);
    EXPECT_EQ(x->getReferenceCount(), 5u);
    EXPECT_EQ(y->getReferenceCount(), 5u);
    tnArrayRemoveAllObjects(arr);
    // Removing all objects releases them but keeps the storage.
    EXPECT_EQ(arr->max, 14);
    EXPECT_EQ(x->getReferenceCount(), 1u);
}

TEST_F(TnArray, LookupAndOrderedRemoval) {
    EXPECT_EQ(tnArrayGetIndexOfObject(arr, x), TN_INVALID_INDEX);
    fill({x, y, x});
    EXPECT_EQ(tnArrayGetIndexOfObject(arr, x), 0);
    EXPECT_EQ(tnArrayGetIndexOfObject(arr, z), -1);
    EXPECT_TRUE(tnArrayContainsObject(arr, y));
    EXPECT_FALSE(tnArrayContainsObject(arr, z));

    tnArrayRemoveObject(arr, x);
    EXPECT_EQ(entries(), (std::vector<Ref*>{y, x}));
    EXPECT_EQ(x->getReferenceCount(), 2u);
    tnArrayRemoveObject(arr, z);  // absent: nothing
    // With false as the last argument the entry leaves the array without a release, so y keeps a
    // count of 2 until the test releases it below.
    tnArrayRemoveObjectAtIndex(arr, 0, false);
    EXPECT_EQ(entries(), (std::vector<Ref*>{x}));
    EXPECT_EQ(y->getReferenceCount(), 2u);  // not released: the caller takes that reference over
    y->release();
}

TEST_F(TnArray, FullRemoveTakesEveryOccurrence) {
    fill({x, y, x, z});
    _tnArray* minus = tnArrayNew(2);
    // This append does not grow the array, so the capacity of 2 must cover both objects.
    tnArrayAppendObject(minus, x);
    tnArrayAppendObject(minus, z);
    tnArrayFullRemoveArray(arr, minus);
    EXPECT_EQ(entries(), (std::vector<Ref*>{y}));
    EXPECT_EQ(x->getReferenceCount(), 2u);  // fixture + minus
    tnArrayFree(minus);
    EXPECT_EQ(x->getReferenceCount(), 1u);

    // y is still there from above, so the array now reads y, x, x, z.
    fill({x, x, z});
    _tnArray* once = tnArrayNew(1);
    tnArrayAppendObject(once, x);
    tnArrayRemoveArray(arr, once);  // first occurrence only
    EXPECT_EQ(entries(), (std::vector<Ref*>{y, x, z}));
    tnArrayFree(once);
    // Source and target are the same array, which shrinks while it is being walked; it must still
    // end up empty.
    tnArrayRemoveArray(arr, arr);
    EXPECT_EQ(arr->num, 0);
    EXPECT_EQ(z->getReferenceCount(), 1u);
}

TEST_F(TnArray, FastRemovalMovesTheLastEntry) {
    fill({x, y, z});
    // The last entry, z, fills the hole instead of everything moving down, so the order is not
    // kept.
    tnArrayFastRemoveObjectAtIndex(arr, 0);
    EXPECT_EQ(entries(), (std::vector<Ref*>{z, y}));
    EXPECT_EQ(x->getReferenceCount(), 1u);
    tnArrayFastRemoveObject(arr, y);
    EXPECT_EQ(entries(), (std::vector<Ref*>{z}));
}

TEST_F(TnArray, InsertSwapAndAppendArray) {
    fill({x, z});
    tnArrayInsertObjectAtIndex(arr, y, 1);
    // An index equal to the count, here 3, is allowed and appends; one beyond it stops the
    // process.
    tnArrayInsertObjectAtIndex(arr, z, 3);
    EXPECT_EQ(entries(), (std::vector<Ref*>{x, y, z, z}));
    tnArraySwapObjectsAtIndexes(arr, 0, 2);
    EXPECT_EQ(entries(), (std::vector<Ref*>{z, y, x, z}));
    tnArrayAppendArrayWithResize(arr, arr);  // appending itself doubles it
    EXPECT_EQ(entries(), (std::vector<Ref*>{z, y, x, z, z, y, x, z}));
    // z appears twice in each half: 4 references from the array and 1 from the fixture.
    EXPECT_EQ(z->getReferenceCount(), 5u);
}

TEST_F(TnArray, ShrinkFitsTheCount) {
    tnArrayShrink(arr);
    // An empty array shrinks to one slot, not to none.
    EXPECT_EQ(arr->max, 1);
    tnArrayShrink(arr);
    EXPECT_EQ(arr->max, 1);
    tnArrayEnsureExtraCapacity(arr, 5);
    // Doubling from 1 passes 2 and 4 before five entries fit, so the capacity ends at 8 and not at
    // 5.
    EXPECT_EQ(arr->max, 8);
    fill({x, y, z});
    tnArrayShrink(arr);
    EXPECT_EQ(arr->max, 3);
    tnArrayShrink(arr);  // full: unchanged
    EXPECT_EQ(arr->max, 3);
    EXPECT_EQ(entries(), (std::vector<Ref*>{x, y, z}));
}

TEST(TnCArray, GrowsBeforeItFillsUp) {
    int a = 0, b = 0, c = 0, d = 0;
    _tnCArray* arr = tnCArrayNew(2);
    // Growth comes as soon as the new count would reach the capacity: 1 of 2 stays, 2 of 2 doubles
    // to 4, and 3 of 4 stays.
    tnCArrayAppendValue(arr, &a);
    EXPECT_EQ(arr->max, 2);
    tnCArrayAppendValue(arr, &b);
    EXPECT_EQ(arr->num, 2);
    EXPECT_EQ(arr->max, 4);
    tnCArrayAppendValue(arr, &c);
    EXPECT_EQ(arr->max, 4);
    tnCArrayInsertValueAtIndex(arr, &d, 0);  // count + 1 reaches the capacity: doubles first
    EXPECT_EQ(arr->max, 8);
    EXPECT_EQ(values(arr), (std::vector<void*>{&d, &a, &b, &c}));
    EXPECT_EQ(tnCArrayGetIndexOfValue(arr, &b), 2);
    EXPECT_FALSE(tnCArrayContainsValue(arr, nullptr));
    tnCArrayFree(arr);
}

TEST(TnCArray, Removals) {
    int a = 0, b = 0, c = 0;
    _tnCArray* arr = tnCArrayNew(0);
    for (void* v : {&a, &b, &a, &c, &b}) tnCArrayAppendValueWithResize(arr, v);
    tnCArrayRemoveValue(arr, &a);
    EXPECT_EQ(values(arr), (std::vector<void*>{&b, &a, &c, &b}));
    // The last b replaces the first one, so the list only looks as if its end had been cut off.
    tnCArrayFastRemoveValueAtIndex(arr, 0);
    EXPECT_EQ(values(arr), (std::vector<void*>{&b, &a, &c}));
    tnCArrayRemoveValueAtIndex(arr, 1);
    EXPECT_EQ(values(arr), (std::vector<void*>{&b, &c}));

    _tnCArray* other = tnCArrayNew(4);
    tnCArrayAppendValue(other, &b);
    // The array becomes b, c, b, a, b. The plain removal then takes the first b, the full removal
    // the other two.
    for (void* v : {&b, &a, &b}) tnCArrayAppendValue(arr, v);
    tnCArrayRemoveArray(arr, other);
    EXPECT_EQ(values(arr), (std::vector<void*>{&c, &b, &a, &b}));
    tnCArrayFullRemoveArray(arr, other);
    EXPECT_EQ(values(arr), (std::vector<void*>{&c, &a}));
    tnCArrayAppendArrayWithResize(arr, other);
    EXPECT_EQ(values(arr), (std::vector<void*>{&c, &a, &b}));
    tnCArrayRemoveAllValues(arr);
    EXPECT_EQ(arr->num, 0);
    tnCArrayFree(other);
    tnCArrayFree(arr);
}

// EXPECT_DEATH runs each call in a child process, so what the calls allocate does not matter to
// this one. The messages are regular expressions matched against stderr, hence the escaped
// parentheses.
TEST(TnArrayDeathTest, ContractViolationsStop) {
    struct Case {
        void (*call)();
        const char* message;
    };
    const Case cases[] = {
        {[] { tnArrayAppendObject(tnArrayNew(1), nullptr); }, "Invalid parameter!"},
        {[] {
             _tnArray* a = tnArrayNew(1);
             Obj o;
             tnArrayAppendObject(a, &o);
             tnArrayAppendObject(a, &o);  // no free slot left
         },
         "no free slot"},
        {[] { tnArrayRemoveObjectAtIndex(tnArrayNew(1), 0); }, "Invalid index. Out of bounds"},
        {[] { tnArraySwapObjectsAtIndexes(tnArrayNew(1), 0, 0); }, "\\(1\\) Invalid index"},
        {[] { tnArrayInsertObjectAtIndex(tnArrayNew(1), new Obj, 1); }, "Invalid index. Out of bounds"},
        {[] { tnCArrayInsertValueAtIndex(tnCArrayNew(8), nullptr, 3); }, "tnCArrayInsertValueAtIndex: invalid index"},
        {[] { tnCArrayRemoveValueAtIndex(tnCArrayNew(8), 0); }, "Invalid index. Out of bounds"},
    };
    for (const Case& c : cases) EXPECT_DEATH(c.call(), c.message);
}
