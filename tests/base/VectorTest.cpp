/*
 * Tests Vector, a container of pointers that holds one reference on its object for each position
 * it occupies. Most tests store objects, change the vector and then compare reference counts,
 * where an object starts with one reference of its own. Small helper types make other effects
 * visible: a count of destroyed objects, a Ref base that is not at the start of the object, and a
 * destructor that looks back into the vector. Death tests at the end check wrong indexes and null
 * pointers.
 */
#include "tern/base/Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "tern/base/Ref.h"

using namespace tern;

namespace {
// Tests use it in two ways: on the stack, where the count must be back at 1 at the end, and on the
// heap with a counter that shows when release destroyed it.
struct Obj : Ref {
    explicit Obj(int* deathCount = nullptr) : deaths(deathCount) {}
    ~Obj() override {
        if (deaths) ++*deaths;
    }
    int* deaths;
};

// Ref is not the first base: the stored pointer and its Ref part differ.
struct Interface {
    virtual ~Interface() = default;
    int payload = 7;
};
// The Interface part comes first, so reaching Ref needs a pointer adjustment. Treating the stored
// address as a Ref without it would change the wrong memory.
struct Mixed : Interface, Ref {};

// Records whether it is still stored in the vector when it dies.
struct Witness : Ref {
    Witness(const Vector<Witness*>* container, bool* storedFlag) : owner(container), storedAtDeath(storedFlag) {}
    // The container must still be alive when the witness dies, since the destructor searches it.
    ~Witness() override { *storedAtDeath = owner->contains(this); }
    const Vector<Witness*>* owner;
    bool* storedAtDeath;
};

unsigned rc(const Ref* r) { return r->getReferenceCount(); }
}  // namespace

TEST(Vector, PushBackRetainsPerPositionAndEraseObjectReleasesOnce) {
    Obj a, b;
    {
        Vector<Obj*> v;
        v.pushBack(&a);
        v.pushBack(&b);
        v.pushBack(&a);
        // Two positions plus the test's own reference make 3.
        EXPECT_EQ(rc(&a), 3u);
        EXPECT_EQ(v.getIndex(&a), 0);
        EXPECT_EQ(v.find(&a), v.begin());
        // This removes the first match and leaves the second: a, b, a becomes b, a.
        v.eraseObject(&a);
        EXPECT_EQ(rc(&a), 2u);
        EXPECT_EQ(v.at(0), &b);
        EXPECT_EQ(v.at(1), &a);
        v.eraseObject(&a);
        EXPECT_EQ(rc(&a), 1u);
        EXPECT_FALSE(v.contains(&a));
        v.eraseObject(&a);  // absent: nothing
        EXPECT_EQ(rc(&a), 1u);
        EXPECT_EQ(v.size(), 1);
        EXPECT_EQ(v.getIndex(nullptr), -1);
    }
    EXPECT_EQ(rc(&b), 1u);
}

TEST(Vector, EraseObjectRemoveAllKeepsOthersInOrder) {
    Obj a, b, c;
    Vector<Obj*> v;
    // Two copies of a stand side by side, so a loop that steps forward after each removal would
    // skip the second.
    for (Obj* o : {&a, &b, &a, &a, &c}) v.pushBack(o);
    EXPECT_EQ(rc(&a), 4u);
    v.eraseObject(&a, true);
    EXPECT_EQ(rc(&a), 1u);
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v.at(0), &b);
    EXPECT_EQ(v.at(1), &c);
    v.clear();
}

TEST(Vector, ReplaceRetainsBeforeReleasing) {
    int deaths = 0;
    Vector<Obj*> v;
    auto* only = new Obj(&deaths);
    v.pushBack(only);
    only->release();  // the vector holds the only reference
    // The new object is the old one. Releasing first would drop the count to 0 and destroy the
    // object just before it is stored again.
    v.replace(0, only);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(rc(only), 1u);

    auto* other = new Obj(&deaths);
    v.replace(0, other);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(rc(other), 2u);
    EXPECT_EQ(v.size(), 1);
    other->release();
    v.clear();
    EXPECT_EQ(deaths, 2);
}

TEST(Vector, InsertAtSizeAppends) {
    Obj a, b, c;
    Vector<Obj*> v;
    v.insert(0, &a);
    // An index equal to the size is valid and appends; the next insert then pushes c back to
    // position 2.
    v.insert(1, &c);
    v.insert(1, &b);
    EXPECT_EQ(v.at(0), &a);
    EXPECT_EQ(v.at(1), &b);
    EXPECT_EQ(v.back(), &c);
    EXPECT_EQ(rc(&b), 2u);
    v.clear();
}

TEST(Vector, PopBackDestroysAfterLeavingEraseBeforeLeaving) {
    bool stored = false;
    Vector<Witness*> v;
    auto* w = new Witness(&v, &stored);
    v.pushBack(w);
    w->release();
    // The element has left the vector before its destructor runs, so the witness doesn't find
    // itself.
    v.popBack();
    EXPECT_FALSE(stored);

    auto* x = new Witness(&v, &stored);
    v.pushBack(x);
    x->release();
    // Here the release comes before the removal, so a destructor that reads the vector still finds
    // the dying element. The int64_t selects the overload that takes an index.
    auto next = v.erase(int64_t{0});
    EXPECT_EQ(next, v.end());
    EXPECT_TRUE(stored);
    EXPECT_TRUE(v.empty());
}

TEST(Vector, ErasingWhileWalkingReleasesEveryElementOnce) {
    int deaths = 0;
    Vector<Obj*> v(4);
    for (int i = 0; i < 4; ++i) {
        auto* o = new Obj(&deaths);
        v.pushBack(o);
        o->release();
    }
    // Removal shifts the later elements down, so the loop must go on from the returned iterator.
    // Incrementing as well would skip elements.
    for (auto it = v.begin(); it != v.end();) it = v.erase(it);
    EXPECT_EQ(deaths, 4);
    EXPECT_TRUE(v.empty());
}

TEST(Vector, ClearKeepsStorage) {
    Obj a;
    Vector<Obj*> v;
    v.clear();
    // Clearing a vector that was never filled allocates nothing.
    EXPECT_EQ(v.capacity(), 0);
    v.pushBack(&a);
    v.pushBack(&a);
    const int64_t capacity = v.capacity();
    v.clear();
    EXPECT_EQ(rc(&a), 1u);
    EXPECT_EQ(v.size(), 0);
    EXPECT_EQ(v.capacity(), capacity);
}

TEST(Vector, CopiesRetainMovesHandOver) {
    Obj a, b, c;
    Vector<Obj*> v;
    v.pushBack(&a);
    v.pushBack(&b);
    {
        Vector<Obj*> copy(v);
        EXPECT_EQ(rc(&a), 3u);
        copy = copy;  // self-assignment changes nothing
        EXPECT_EQ(rc(&a), 3u);

        Vector<Obj*> sharing;
        sharing.pushBack(&b);
        sharing.pushBack(&c);
        sharing = v;  // b stands in both and survives the clear
        // The four references on b are its own and those of v, copy and sharing. The old content
        // of sharing was released, which leaves c with its own reference.
        EXPECT_EQ(rc(&b), 4u);
        EXPECT_EQ(rc(&c), 1u);

        Vector<Obj*> moved;
        moved.pushBack(&c);
        moved = std::move(copy);
        EXPECT_TRUE(copy.empty());
        // The move hands over the references of copy without adding new ones: a has its own plus
        // those of v, sharing and moved. The c that moved held before is released.
        EXPECT_EQ(rc(&a), 4u);
        EXPECT_EQ(rc(&c), 1u);
        moved = std::move(moved);
        EXPECT_EQ(moved.size(), 2);

        Vector<Obj*> constructed(std::move(moved));
        EXPECT_TRUE(moved.empty());
        EXPECT_EQ(rc(&a), 4u);
    }
    // The vectors of the inner block are gone and have released their elements, so the test's own
    // reference and that of v remain.
    EXPECT_EQ(rc(&a), 2u);
    EXPECT_EQ(rc(&b), 2u);
    v.clear();
}

TEST(Vector, PushBackOfItselfDoublesAndRetainsEach) {
    Obj a, b;
    Vector<Obj*> v;
    v.pushBack(&a);
    v.pushBack(&b);
    // The source grows while it is being read, so the call must append the two original elements
    // and then stop, even if the storage moves.
    v.pushBack(v);
    ASSERT_EQ(v.size(), 4);
    EXPECT_EQ(v.at(2), &a);
    EXPECT_EQ(v.at(3), &b);
    EXPECT_EQ(rc(&a), 3u);

    Vector<Obj*> other;
    other.pushBack(v);
    // In v, a stands twice, so the copy adds two references: 3 + 2 = 5.
    EXPECT_EQ(rc(&a), 5u);
    other.clear();
    v.clear();
    EXPECT_EQ(rc(&a), 1u);
}

TEST(Vector, ElementsWhoseRefIsNotTheFirstBase) {
    Mixed m;
    {
        Vector<Mixed*> v;
        v.pushBack(&m);
        v.insert(0, &m);
        EXPECT_EQ(rc(&m), 3u);
        // An intact payload shows that the counting did not write into the Interface part.
        EXPECT_EQ(v.at(1)->payload, 7);
        v.eraseObject(&m);
        EXPECT_EQ(rc(&m), 2u);
    }
    EXPECT_EQ(rc(&m), 1u);
}

TEST(Vector, SortingThroughIteratorsKeepsCounts) {
    Obj objs[3];
    Vector<Obj*> v;
    v.pushBack(&objs[2]);
    v.pushBack(&objs[0]);
    v.pushBack(&objs[1]);
    // Sorting swaps plain pointers and calls neither retain nor release, so the counts stay right.
    // Pointers into one array order by index, which makes the expected result fixed.
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v.at(0), &objs[0]);
    EXPECT_EQ(*v.crbegin(), &objs[2]);
    v.clear();
    for (Obj& o : objs) EXPECT_EQ(rc(&o), 1u);
}

TEST(Vector, RandomObject) {
    Vector<Obj*> v;
    EXPECT_EQ(v.getRandomObject(), nullptr);
    Obj objs[4];
    v.pushBack(&objs[0]);
    EXPECT_EQ(v.getRandomObject(), &objs[0]);
    for (int i = 1; i < 4; ++i) v.pushBack(&objs[i]);
    std::map<Obj*, int> seen;
    // With 4000 draws over 4 elements, about 1000 each are expected. The limit of 800 is some
    // seven standard deviations below that, so an even draw will practically not fail by chance.
    for (int i = 0; i < 4000; ++i) ++seen[v.getRandomObject()];
    ASSERT_EQ(seen.size(), 4u);
    for (auto& [obj, count] : seen) EXPECT_GT(count, 800) << "element drawn too rarely";
    v.clear();
}

TEST(VectorDeathTest, ContractViolationsStop) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing and get the
        // vector as an argument.
        void (*call)(Vector<Obj*>&);
        const char* message;
    };
    // The loop below puts one element in the vector first, so size() is 1: insert is refused at 2,
    // but replace and at are already refused at 1.
    const Case cases[] = {
        {"pushBack null", [](Vector<Obj*>& v) { v.pushBack(nullptr); }, "The object should not be nullptr"},
        {"insert past size", [](Vector<Obj*>& v) { v.insert(v.size() + 1, new Obj); }, "Invalid index!"},
        {"insert at -1", [](Vector<Obj*>& v) { v.insert(-1, new Obj); }, "Invalid index!"},
        {"insert null", [](Vector<Obj*>& v) { v.insert(0, nullptr); }, "The object should not be nullptr"},
        {"replace at size", [](Vector<Obj*>& v) { v.replace(v.size(), new Obj); }, "Invalid index!"},
        {"at -1", [](Vector<Obj*>& v) { v.at(-1); }, "index out of range in getObjectAtIndex\\(\\)"},
        {"at size", [](Vector<Obj*>& v) { v.at(v.size()); }, "index out of range in getObjectAtIndex\\(\\)"},
        {"eraseObject null", [](Vector<Obj*>& v) { v.eraseObject(nullptr); }, "The object should not be nullptr"},
        {"erase at end", [](Vector<Obj*>& v) { v.erase(v.end()); }, "Invalid position!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The vector is built inside the statement, so it exists just in the child process that
        // the failed check ends.
        EXPECT_DEATH(
            {
                Vector<Obj*> v;
                v.pushBack(new Obj);
                c.call(v);
            },
            c.message);
    }
    // These calls need an empty vector, so they have their own loop, which adds no element first.
    const Case emptyCases[] = {
        {"popBack", [](Vector<Obj*>& v) { v.popBack(); }, "no objects added"},
        {"back", [](Vector<Obj*>& v) { v.back(); }, "no objects added"},
        {"erase by index", [](Vector<Obj*>& v) { v.erase(int64_t{0}); }, "Invalid index!"},
    };
    for (const Case& c : emptyCases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(
            {
                Vector<Obj*> v;
                c.call(v);
            },
            c.message);
    }
}
