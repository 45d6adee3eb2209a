/*
 * Follows reference counts through copies, moves, resets and detach of RefPtr. Construction from a
 * raw pointer retains, while adopt takes over the reference the object was created with. The death
 * counter shows when the last holder lets go.
 */
#include "tern/base/RefPtr.h"

#include <gtest/gtest.h>

#include <utility>

#include "tern/base/Ref.h"

using namespace tern;

namespace {
struct Counted : Ref {
    explicit Counted(int* deathCount) : deaths(deathCount) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};
struct Derived : Counted {
    using Counted::Counted;
};
}  // namespace

TEST(RefPtr, CopiesRetainAndEachHolderReleasesOnce) {
    int deaths = 0;
    auto* object = new Counted(&deaths);
    {
        RefPtr<Counted> first(object);
        EXPECT_EQ(object->getReferenceCount(), 2u);
        RefPtr<Counted> second = first;
        RefPtr<Counted> third;
        third = second;
        // The creation reference plus three holders make 4; the block's end takes back three.
        EXPECT_EQ(object->getReferenceCount(), 4u);
        EXPECT_EQ(third.get(), object);
    }
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, MovesHandTheReferenceOverWithoutCounting) {
    int deaths = 0;
    RefPtr<Counted> source = RefPtr<Counted>::adopt(new Counted(&deaths));
    // A plain pointer that adds no reference, kept to check the object after source is emptied.
    Counted* object = source;
    RefPtr<Counted> moved = std::move(source);
    EXPECT_EQ(source.get(), nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u);

    RefPtr<Counted> other = RefPtr<Counted>::adopt(new Counted(&deaths));
    other = std::move(moved);  // the object other held goes, the moved one stays at 1
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(other.get(), object);
    EXPECT_EQ(object->getReferenceCount(), 1u);

    // Moving from a pointer to a derived type also passes the reference on uncounted.
    RefPtr<Counted> base = RefPtr<Derived>::adopt(new Derived(&deaths));
    EXPECT_EQ(base->getReferenceCount(), 1u);
    other = nullptr;
    base.reset();
    EXPECT_EQ(deaths, 3);
}

TEST(RefPtr, ResetToTheHeldObjectKeepsItAndDetachKeepsTheCount) {
    int deaths = 0;
    RefPtr<Counted> held = RefPtr<Counted>::adopt(new Counted(&deaths));
    // The count is 1, so releasing before retaining would delete the object here.
    held.reset(held.get());
    held = held.get();
    auto& alias = held;
    held = alias;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(held->getReferenceCount(), 1u);

    // The reference now belongs to the caller, who must release it.
    Counted* owned = held.detach();
    EXPECT_EQ(held.get(), nullptr);
    EXPECT_EQ(owned->getReferenceCount(), 1u);
    owned->release();
    EXPECT_EQ(deaths, 1);
}
