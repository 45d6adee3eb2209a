/*
 * Covers object ids, the autorelease pool and the checks that stop on misuse of a count. An
 * autorelease leaves the count alone and queues one release, which the next clear carries out.
 * Objects count their deaths so that the tests can tell when this happens.
 */
#include "tern/base/Ref.h"

#include <gtest/gtest.h>

#include "tern/base/AutoreleasePool.h"

using namespace tern;

namespace {
struct Tracked : Ref {
    explicit Tracked(int* deathCount) : deaths(deathCount) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

// Autoreleases a new object from its destructor, which runs during a clear.
struct Spawner : Ref {
    explicit Spawner(int* deathCount) : deaths(deathCount) {}
    ~Spawner() override { (new Tracked(deaths))->autorelease(); }
    int* deaths;
};

// Asked for afresh each time, since a stored pointer would dangle after destroyInstance.
AutoreleasePool* pool() { return PoolManager::getInstance()->getCurrentPool(); }
}  // namespace

TEST(Ref, ObjectIdsIncreaseByOne) {
    int deaths = 0;
    auto* a = new Tracked(&deaths);
    auto* b = new Tracked(&deaths);
    // Holds only while no other Ref is created between the two.
    EXPECT_EQ(b->_ID, a->_ID + 1);
    a->release();
    b->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, AutoreleaseCountsAndClear) {
    int deaths = 0;
    auto* plain = new Tracked(&deaths);
    EXPECT_EQ(plain->getReferenceCount(), 1u);
    EXPECT_FALSE(PoolManager::getInstance()->isObjectInPools(plain));
    plain->autorelease();
    EXPECT_TRUE(pool()->contains(plain));

    auto* twice = new Tracked(&deaths);
    twice->retain();
    // Two references and two autoreleases make two pool entries, so one clear takes the count from
    // 2 to 0.
    twice->autorelease();
    twice->autorelease();

    auto* kept = new Tracked(&deaths);
    kept->autorelease();
    // With the extra reference the clear brings kept from 2 to 1, and it survives outside the
    // pool.
    kept->retain();

    pool()->clear();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_FALSE(pool()->contains(kept));
    kept->release();
    EXPECT_EQ(deaths, 3);
}

TEST(Ref, AutoreleaseDuringClearWaitsForNextClear) {
    int deaths = 0;
    (new Spawner(&deaths))->autorelease();
    // Deletes the Spawner, whose destructor queues a Tracked; that one must wait, so no death is
    // counted until the second clear.
    pool()->clear();
    EXPECT_EQ(deaths, 0);
    pool()->clear();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, DestroyInstanceReleasesAndStartsAfresh) {
    int deaths = 0;
    (new Tracked(&deaths))->autorelease();
    PoolManager::destroyInstance();
    EXPECT_EQ(deaths, 1);
    // The pool comes from a new manager here and must not look as if the old clear were still
    // running.
    EXPECT_FALSE(pool()->isClearing());
}

TEST(RefDeathTest, ReleasingToZeroWhileInPoolStops) {
    if (!TERN_POOL_CHECK) GTEST_SKIP() << "the pool check is built into debug and sanitizer builds only";
    EXPECT_DEATH(
        {
            int deaths = 0;
            auto* obj = new Tracked(&deaths);
            obj->autorelease();
            obj->release();
        },
        "still in autorelease pool");
}

TEST(RefDeathTest, RetainAfterDeathStops) {
    EXPECT_DEATH(
        {
            struct Zero : Ref {
                // Sets the count by hand, because an object really released to zero would already
                // be deleted when retain is called.
                Zero() { _referenceCount = 0; }
            };
            Zero z;
            z.retain();
        },
        "reference count should be greater than 0");
}
