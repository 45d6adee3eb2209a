/*
 * Checks that Map holds one reference for each stored value, and gives it back on replace, erase,
 * clear and destruction. Reference counts and a death counter make a missing or doubled release
 * visible. Keys and lookups must leave the counts as they are.
 */
#include "tern/base/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tern/base/Ref.h"

using namespace tern;

namespace {
// Counts its destruction when given a counter. Objects on the stack keep their starting reference
// of 1, so a balanced map never deletes them.
struct Obj : Ref {
    explicit Obj(int* deathCount = nullptr) : deaths(deathCount) {}
    ~Obj() override {
        if (deaths) ++*deaths;
    }
    int* deaths;
};

unsigned rc(const Ref* r) { return r->getReferenceCount(); }
}  // namespace

TEST(Map, InsertingTheStoredObjectAgainKeepsItAlive) {
    int deaths = 0;
    Map<std::string, Obj*> m;
    auto* only = new Obj(&deaths);
    m.insert("a", only);
    // From here the map holds the last reference, so releasing the old value before retaining the
    // new one would delete the object on the next insert.
    only->release();
    m.insert("a", only);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(rc(only), 1u);
    EXPECT_EQ(m.size(), 1);

    // The key may be the stored entry's own key.
    m.insert(m.begin()->first, only);
    EXPECT_EQ(m.at("a"), only);
    EXPECT_EQ(rc(only), 1u);
}

TEST(Map, ReplacingReleasesTheOldValue) {
    int deaths = 0;
    Map<int, Obj*> m;
    auto* first = new Obj(&deaths);
    m.insert(1, first);
    first->release();
    Obj second;
    m.insert(1, &second);
    EXPECT_EQ(deaths, 1);
    // One reference is the object's own, the other the map's.
    EXPECT_EQ(rc(&second), 2u);
    EXPECT_EQ(m.size(), 1);
    // second was declared after m and is destroyed before it, so the map must let go of it first.
    m.clear();
    EXPECT_EQ(rc(&second), 1u);
}

TEST(Map, OneObjectUnderTwoKeysAndEraseForms) {
    Obj a, b;
    Map<std::string, Obj*> m;
    m.insert("x", &a);
    m.insert("y", &a);
    m.insert("z", &b);
    EXPECT_EQ(rc(&a), 3u);
    EXPECT_EQ(m.erase(std::string("x")), 1);
    EXPECT_EQ(m.erase(std::string("x")), 0);
    EXPECT_EQ(rc(&a), 2u);

    EXPECT_EQ(m.at("absent"), nullptr);
    EXPECT_EQ(m.find("absent"), m.end());
    EXPECT_EQ(m.size(), 2);

    // Repeated and absent keys are passed over: a falls from 2 to 1 for the first "y", and the
    // second finds nothing.
    m.erase(std::vector<std::string>{"y", "y", "absent", "z"});
    EXPECT_EQ(rc(&a), 1u);
    EXPECT_EQ(rc(&b), 1u);
    EXPECT_EQ(m.size(), 0);
}

TEST(Map, ErasingWhileWalkingReleasesEveryValueOnce) {
    int deaths = 0;
    Map<int, Obj*> m;
    m.reserve(20);
    for (int i = 0; i < 10; ++i) {
        auto* o = new Obj(&deaths);
        m.insert(i, o);
        o->release();
    }
    // Erasing invalidates the iterator, so the walk continues from the one erase returns.
    for (auto it = m.cbegin(); it != m.cend();) it = m.erase(it);
    EXPECT_EQ(deaths, 10);
    EXPECT_EQ(m.size(), 0);
}

TEST(Map, ClearAndDestructionReleaseOnce) {
    Obj a, b;
    {
        Map<int, Obj*> m;
        m.clear();
        m.insert(1, &a);
        m.insert(2, &b);
        m.clear();
        EXPECT_EQ(rc(&a), 1u);
        EXPECT_EQ(m.size(), 0);
        // Left in place so that the destructor has a value to release; the values cleared earlier
        // must not be released again.
        m.insert(3, &a);
    }
    EXPECT_EQ(rc(&a), 1u);
}

TEST(Map, KeysAndLookupsLeaveCountsAlone) {
    Obj a, b;
    Map<std::string, Obj*> m;
    EXPECT_TRUE(m.keys().empty());
    m.insert("one", &a);
    m.insert("two", &b);
    auto keys = m.keys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(m.at("one"), &a);
    EXPECT_NE(m.find("two"), m.end());
    int walked = 0;
    for (auto it = m.cbegin(); it != m.cend(); ++it) ++walked;
    EXPECT_EQ(walked, 2);
    EXPECT_EQ(rc(&a), 2u);
    EXPECT_EQ(rc(&b), 2u);
    m.clear();
}

TEST(Map, PointerKeysAreNotRetained) {
    Obj key, value;
    Map<Obj*, Obj*> m;
    m.insert(&key, &value);
    // Only the value gains a reference, so a key object has to outlive its entry by other means.
    EXPECT_EQ(rc(&key), 1u);
    EXPECT_EQ(m.erase(&key), 1);
    EXPECT_EQ(rc(&key), 1u);
    EXPECT_EQ(rc(&value), 1u);
}

TEST(Map, CopiesRetainMovesHandOver) {
    Obj a;
    Map<int, Obj*> m;
    m.insert(1, &a);
    {
        Map<int, Obj*> copy(m);
        EXPECT_EQ(rc(&a), 3u);
        Map<int, Obj*> moved(std::move(copy));
        // The count is a itself, m and one more holder: the move passes the copy's reference on,
        // and leaving the block drops just that one.
        EXPECT_EQ(rc(&a), 3u);
        EXPECT_EQ(copy.size(), 0);
    }
    EXPECT_EQ(rc(&a), 2u);
    m.clear();
}

TEST(MapDeathTest, ContractViolationsStop) {
    using IntMap = Map<int, Obj*>;
    // The statement runs in a child process, so the stop does not end the test run.
    EXPECT_DEATH(
        {
            IntMap m;
            m.insert(1, nullptr);
        },
        "Object is nullptr!");
    EXPECT_DEATH(
        {
            IntMap m;
            m.erase(m.cend());
        },
        "Invalid iterator!");
}
