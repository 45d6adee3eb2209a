/*
 * Checks that __Integer keeps its value, clones into a separate autoreleased object, and hands
 * itself to the integer overload of a visitor.
 */
#include "tern/deprecated/Integer.h"

#include <gtest/gtest.h>

#include <climits>

#include "deprecated/RecordingVisitor.h"
#include "tern/base/AutoreleasePool.h"

using namespace tern;

TEST(DeprecatedInteger, HoldsTheValueAndClonesIntoAnAutoreleasedCopy) {
    AutoreleasePool pool;
    for (int value : {0, -7, INT_MAX, INT_MIN}) {
        __Integer* integer = __Integer::create(value);
        ASSERT_NE(integer, nullptr);
        EXPECT_EQ(integer->getValue(), value);
        __Integer* copy = integer->clone();
        EXPECT_NE(copy, integer);
        EXPECT_EQ(copy->getValue(), value);
        // A count of 1 together with membership in a pool shows that clone() leaves the caller no
        // extra reference to release.
        EXPECT_EQ(copy->getReferenceCount(), 1u);
        EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(copy));
    }
}

TEST(DeprecatedInteger, AcceptVisitorCallsTheIntegerOperation) {
    test::RecordingVisitor visitor;
    __Integer integer(3);
    integer.acceptVisitor(visitor);
    EXPECT_STREQ(visitor.kind, "integer");
    EXPECT_EQ(visitor.seen, &integer);
}
