// The contract of every two-phase create: autoreleased when its init answers true, else deleted and null.
#include "tern/base/Create.h"

#include <gtest/gtest.h>

#include "tern/base/AutoreleasePool.h"
#include "tern/base/Ref.h"

using namespace tern;

namespace {

int deaths = 0;

struct Made : Ref {
    ~Made() override { ++deaths; }
    bool init(bool succeeds) { return succeeds; }
};

}  // namespace

TEST(Create, AnObjectWhoseInitFailsIsDeletedAndTheCallerGetsNull) {
    deaths = 0;
    EXPECT_EQ(createWith<Made>([](Made* made) { return made->init(false); }), nullptr);
    EXPECT_EQ(deaths, 1);
    Made* made = createWith<Made>([](Made* object) { return object->init(true); });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getReferenceCount(), 1u);
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(made));
    EXPECT_EQ(deaths, 1);
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(deaths, 2);
}
