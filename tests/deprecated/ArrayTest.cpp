/*
 * Exercises the reference-counted array through its element order, its capacity and the reference
 * counts of what it holds. The first fixture owns four bare objects. Its tests build autoreleased
 * arrays from them, drain the pool so those arrays die, and leave TearDown to prove that each
 * object is back to its single own reference. That makes the drain before the end of a test part
 * of the check. The second fixture covers loading from property list files, where elements arrive
 * as strings and the questions are what gets skipped and who owns the result.
 */
#include "tern/deprecated/Array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "deprecated/RecordingVisitor.h"
#include "platform/FileTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Value.h"
#include "tern/base/tnArray.h"
#include "tern/deprecated/String.h"

using namespace tern;

namespace {
// Adds nothing to Ref, in particular no way to be cloned, which the clone test relies on to get an
// element that is left out.
struct Plain : Ref {};

// x, y, z, w are plain objects owned by the fixture (count 1 each outside any array).
class DeprecatedArray : public testing::Test {
protected:
    // Runs after the test body, so arrays must already be drained. A failed ASSERT leaves the body
    // before its drain, and the counts reported here are then too high as a consequence, not as a
    // second fault.
    void TearDown() override {
        for (Plain* o : {x, y, z, w}) {
            EXPECT_EQ(o->getReferenceCount(), 1u) << "an array kept or lost a reference";
            o->release();
        }
    }
    // A new autoreleased array of the objects, in order.
    __Array* of(const std::vector<Ref*>& objects) {
        __Array* array = __Array::create();
        for (Ref* o : objects) array->addObject(o);
        return array;
    }
    // Copies bare pointers without retaining them, so the result is good only while the array or
    // the fixture keeps the objects alive.
    static std::vector<Ref*> elements(__Array* array) { return std::vector<Ref*>(array->begin(), array->end()); }
    // Releases the arrays the test made before TearDown checks the counts.
    void drain() { pool.clear(); }

    // Holds what the create functions autorelease. Arrays left over when a test stops early are
    // released when this member is destroyed, and their own references keep the elements valid
    // until then.
    AutoreleasePool pool;
    Plain* x = new Plain;
    Plain* y = new Plain;
    Plain* z = new Plain;
    Plain* w = new Plain;
};
}  // namespace

// The list ends at the first null, so a null first argument means no objects and yields a null
// array instead of an empty one. x is listed twice and ends at 3: its own reference plus one per
// occurrence.
TEST_F(DeprecatedArray, CreateFromANullTerminatedListRetainsEachOccurrence) {
    __Array* array = __Array::create(x, y, x, nullptr);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 3);
    EXPECT_EQ(array->capacity(), 7);
    EXPECT_EQ(elements(array), (std::vector<Ref*>{x, y, x}));
    EXPECT_EQ(x->getReferenceCount(), 3u);
    EXPECT_EQ(__Array::create(static_cast<Ref*>(nullptr), nullptr), nullptr);
    drain();
}

// These arrays come from new and are not in the pool, so the test releases them by hand and needs
// no drain. One object gives capacity 1, and the second add grows it to 2.
TEST_F(DeprecatedArray, InitWithObjectsStartsAtCapacityOneAndDoubles) {
    __Array* empty = new __Array;
    EXPECT_FALSE(empty->initWithObjects(static_cast<Ref*>(nullptr), nullptr));
    EXPECT_EQ(empty->data, nullptr);
    EXPECT_EQ(empty->count(), 0);
    empty->release();

    __Array* array = new __Array;
    ASSERT_TRUE(array->initWithObjects(x, nullptr));
    EXPECT_EQ(array->capacity(), 1);
    EXPECT_EQ(array->count(), 1);
    array->addObject(y);
    EXPECT_EQ(array->capacity(), 2);
    array->release();
}

// A requested capacity of 0 becomes 7, while 3 is kept as given. Shrinking fits the storage to the
// three elements, and emptying the array afterwards leaves that capacity at 3.
TEST_F(DeprecatedArray, CapacityOfCreateFunctions) {
    EXPECT_EQ(__Array::createWithCapacity(0)->capacity(), 7);
    EXPECT_EQ(__Array::createWithCapacity(3)->capacity(), 3);
    __Array* single = __Array::createWithObject(x);
    EXPECT_EQ(single->capacity(), 7);
    EXPECT_EQ(elements(single), std::vector<Ref*>{x});
    __Array* full = of({x, y, z});
    full->reduceMemoryFootprint();
    EXPECT_EQ(full->capacity(), 3);
    full->removeAllObjects();
    EXPECT_EQ(full->capacity(), 3);
    EXPECT_EQ(full->count(), 0);
    drain();
}

TEST_F(DeprecatedArray, QueriesByPointer) {
    __Array* array = of({x, y, x});
    EXPECT_EQ(array->getIndexOfObject(x), 0);
    EXPECT_EQ(array->getIndexOfObject(y), 1);
    EXPECT_EQ(array->getIndexOfObject(z), TN_INVALID_INDEX);
    EXPECT_TRUE(array->containsObject(y));
    EXPECT_FALSE(array->containsObject(z));
    EXPECT_EQ(array->getObjectAtIndex(2), x);
    drain();
}

// Elements are compared by position, so {x, y} differs from {y, x}. A null argument is unequal
// even to an empty array.
TEST_F(DeprecatedArray, IsEqualToArrayNeedsTheSameCountAndPointers) {
    struct Case {
        std::vector<Ref*> left, right;
        bool expected;
    };
    const std::vector<Case> cases = {
        {{x, y}, {x, y}, true}, {{x, y}, {x, y, z}, false}, {{x, y, z}, {x, y}, false}, {{x, y}, {y, x}, false},
        {{}, {}, true},         {{}, {x}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(of(c.left)->isEqualToArray(of(c.right)), c.expected)
            << c.left.size() << " against " << c.right.size();
    }
    EXPECT_FALSE(of({})->isEqualToArray(nullptr));
    drain();
}

TEST_F(DeprecatedArray, AddInsertAndRemoveKeepOrderAndCounts) {
    __Array* array = of({x, y});
    // An index equal to the count is valid and appends: 2 in a two-element array.
    array->insertObject(z, 2);
    array->insertObject(w, 0);
    EXPECT_EQ(elements(array), (std::vector<Ref*>{w, x, y, z}));
    array->addObjectsFromArray(of({x}));
    EXPECT_EQ(x->getReferenceCount(), 4u);  // own, two arrays, and the copy in the first

    array->removeObject(x);  // first occurrence only
    EXPECT_EQ(elements(array), (std::vector<Ref*>{w, y, z, x}));
    array->removeObjectAtIndex(0);
    EXPECT_EQ(elements(array), (std::vector<Ref*>{y, z, x}));
    array->removeLastObject();
    EXPECT_EQ(elements(array), (std::vector<Ref*>{y, z}));
    array->removeObject(w);  // absent: nothing
    // w left the array with removeObjectAtIndex(0) above, so this too must change nothing.
    array->fastRemoveObject(w);
    array->addObject(w);
    // The array is {y, z, w} here. w moves into slot 0, giving {w, z}, where an ordered removal
    // would have given {z, w}.
    array->fastRemoveObjectAtIndex(0);  // the last element fills the hole
    EXPECT_EQ(elements(array), (std::vector<Ref*>{w, z}));
    array->fastRemoveObject(w);
    EXPECT_EQ(elements(array), (std::vector<Ref*>{z}));
    drain();
}

// Passing false drops the pointer but not the reference, so the counts stay at 2 and the caller
// has to release. Without the two releases below, TearDown would find 2 instead of 1.
TEST_F(DeprecatedArray, RemovalWithoutReleaseHandsTheReferenceBack) {
    __Array* array = of({x, y});
    array->removeObject(x, false);
    array->removeLastObject(false);
    EXPECT_EQ(x->getReferenceCount(), 2u);
    EXPECT_EQ(y->getReferenceCount(), 2u);
    x->release();
    y->release();
    drain();
}

// The single x in the argument removes only the first x, z goes, and the absent w is ignored,
// leaving {y, x}.
TEST_F(DeprecatedArray, RemoveObjectsInArrayTakesOneOccurrenceEach) {
    __Array* array = of({x, y, x, z});
    array->removeObjectsInArray(of({x, z, w}));
    EXPECT_EQ(elements(array), (std::vector<Ref*>{y, x}));
    // The array is its own argument and shrinks while being read. A plain forward index would
    // remove y, then stop at index 1 with x still inside; the count of 0 rules that out.
    array->removeObjectsInArray(array);
    EXPECT_EQ(array->count(), 0);
    drain();
}

TEST_F(DeprecatedArray, ExchangeAndReverse) {
    __Array* array = of({x, y, z});
    array->exchangeObject(x, w);  // w absent: nothing
    EXPECT_EQ(elements(array), (std::vector<Ref*>{x, y, z}));
    array->exchangeObject(x, z);
    EXPECT_EQ(elements(array), (std::vector<Ref*>{z, y, x}));
    array->exchangeObjectAtIndex(0, 1);
    EXPECT_EQ(elements(array), (std::vector<Ref*>{y, z, x}));

    struct Case {
        std::vector<Ref*> in, out;
    };
    // Odd, even, single and empty lengths, so that both the untouched middle element and the lack
    // of one are covered.
    const std::vector<Case> cases = {{{x, y, z}, {z, y, x}}, {{x, y, z, w}, {w, z, y, x}}, {{x}, {x}}, {{}, {}}};
    for (const Case& c : cases) {
        __Array* a = of(c.in);
        a->reverseObjects();
        EXPECT_EQ(elements(a), c.out);
    }
    drain();
}

// Unlike removal with false, the flag hands nothing back: y drops to its own reference either way,
// so a caller must not release it again. The first pass's array is still in the pool during the
// second, but it no longer holds y.
TEST_F(DeprecatedArray, ReplaceAlwaysReleasesTheReplacedElement) {
    for (bool flag : {true, false}) {
        __Array* array = of({x, y, z});
        array->replaceObjectAtIndex(1, w, flag);
        EXPECT_EQ(elements(array), (std::vector<Ref*>{x, w, z}));
        EXPECT_EQ(y->getReferenceCount(), 1u);
    }
    drain();
}

TEST_F(DeprecatedArray, SetObjectSwapsReferencesUnlessTheSame) {
    __Array* array = of({x, y});
    // Storing the object already in the slot must leave its count at 2, neither leaking a
    // reference nor dropping one.
    array->setObject(x, 0);
    EXPECT_EQ(x->getReferenceCount(), 2u);
    array->setObject(z, 0);
    EXPECT_EQ(elements(array), (std::vector<Ref*>{z, y}));
    EXPECT_EQ(x->getReferenceCount(), 1u);
    EXPECT_EQ(z->getReferenceCount(), 2u);
    drain();
}

// An empty array gives null. The repeated draws make an index past the end likely to show up,
// though they cannot prove its absence.
TEST_F(DeprecatedArray, RandomObjectStaysInside) {
    EXPECT_EQ(of({})->getRandomObject(), nullptr);
    __Array* single = of({x});
    for (int i = 0; i < 50; ++i) EXPECT_EQ(single->getRandomObject(), x);
    __Array* three = of({x, y, z});
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(three->containsObject(three->getRandomObject()));
    drain();
}

TEST_F(DeprecatedArray, CloneCopiesClonableElementsAndLogsTheRest) {
    __String* text = __String::create("hello");
    __Array* array = of({text, x});
    testing::internal::CaptureStdout();
    __Array* copy = array->clone();
    // Ends the capture before the first ASSERT, since an early return with it still open would
    // upset the next test that captures output.
    const std::string logged = testing::internal::GetCapturedStdout();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->count(), 1);
    auto* copied = dynamic_cast<__String*>(copy->getObjectAtIndex(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, text);
    EXPECT_EQ(copied->_string, "hello");
    EXPECT_EQ(copied->getReferenceCount(), 2u);  // the copy's and the pool's
    EXPECT_EQ(logged.rfind("clone : ", 0), 0u) << logged;
    EXPECT_NE(logged.find("isn't clonable.\n"), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1);
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(copy));
    // A clone of an empty array has capacity 1, not the default 7.
    EXPECT_EQ(of({})->clone()->capacity(), 1);
    drain();
}

// createWithArray holds new strings with equal text, whereas initWithArray holds the same
// pointers. Hence only the shared array is compared with isEqualToArray, which looks at pointers.
TEST_F(DeprecatedArray, CreateWithArrayClonesInitWithArrayShares) {
    __Array* strings = __Array::create(__String::create("a"), __String::create("b"), nullptr);
    __Array* cloned = __Array::createWithArray(strings);
    __Array* shared = new __Array;
    ASSERT_TRUE(shared->initWithArray(strings));
    for (int64_t i = 0; i < 2; ++i) {
        EXPECT_NE(cloned->getObjectAtIndex(i), strings->getObjectAtIndex(i));
        EXPECT_TRUE(cloned->getObjectAtIndex(i)->getReferenceCount() > 0);
        EXPECT_TRUE(static_cast<__String*>(cloned->getObjectAtIndex(i))->isEqual(strings->getObjectAtIndex(i)));
        EXPECT_EQ(shared->getObjectAtIndex(i), strings->getObjectAtIndex(i));
    }
    EXPECT_TRUE(shared->isEqualToArray(strings));
    shared->release();
    drain();
}

TEST_F(DeprecatedArray, AcceptVisitorCallsTheArrayOperation) {
    test::RecordingVisitor visitor;
    __Array* array = __Array::create();
    array->acceptVisitor(visitor);
    EXPECT_STREQ(visitor.kind, "array");
    EXPECT_EQ(visitor.seen, array);
    drain();
}

// Each death statement runs in a child process, so the parent's array and counts are untouched and
// the final drain still balances. Index 1 is the first invalid one for a single element.
TEST_F(DeprecatedArray, ProgrammingErrorsStopTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    __Array* array = of({x});
    EXPECT_DEATH(array->getObjectAtIndex(1), "index out of range in getObjectAtIndex");
    EXPECT_DEATH(array->setObject(y, 1), "Invalid index");
    EXPECT_DEATH(array->init(), "Array cannot be re-initialized");
    EXPECT_DEATH(__Array::createWithCapacity(-1), "Invalid capacity");
    EXPECT_DEATH(of({})->removeLastObject(), "no objects added");
    // Constructed without any init call, which is the state the last check needs. It lives on the
    // stack, so it must not be released or autoreleased.
    __Array uninitialised;
    EXPECT_DEATH(uninitialised.addObject(x), "Array not initialized");
    drain();
}

class DeprecatedArrayFile : public test::SharedFileUtilsTest {
protected:
    AutoreleasePool pool;
};

// The root array has eight entries. The dictionary and the inner array are skipped and counted in
// one log message, which leaves six strings; the empty string is kept as an element.
TEST_F(DeprecatedArrayFile, ReadsTheRootArrayAsStrings) {
    test::writeFile(res("list.plist"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<plist version=\"1.0\"><array>"
                    "<string>first</string><integer>-12</integer><true/><false/><real>2.5</real>"
                    "<dict><key>k</key><string>v</string></dict><array><string>in</string></array>"
                    "<string></string></array></plist>\n");
    testing::internal::CaptureStdout();
    __Array* array = __Array::createWithContentsOfFile("list.plist");
    const std::string logged = testing::internal::GetCapturedStdout();
    ASSERT_NE(array, nullptr);
    std::vector<std::string> got;
    for (Ref* o : *array) got.push_back(static_cast<__String*>(o)->_string);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], "first");
    EXPECT_EQ(got[1], "-12");
    EXPECT_EQ(got[2], "true");
    EXPECT_EQ(got[3], "false");
    // Only the start is compared, leaving room for trailing digits in the text form of the real
    // number.
    EXPECT_EQ(got[4].rfind("2.5", 0), 0u) << got[4];
    EXPECT_EQ(got[5], "");
    EXPECT_NE(logged.find("2 nested arrays or dictionaries; skipped"), std::string::npos) << logged;
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(array));
}

// The result is in no pool and has a count of 1, so the caller owns it and must release it, unlike
// the array from createWithContentsOfFile.
TEST_F(DeprecatedArrayFile, ThreadSafeReaderHandsOverItsReference) {
    files->writeValueVectorToFile(ValueVector{Value("a"), Value(7)}, res("two.plist"));
    __Array* array = __Array::createWithContentsOfFileThreadSafe("two.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_FALSE(PoolManager::getInstance()->isObjectInPools(array));
    EXPECT_EQ(array->getReferenceCount(), 1u);
    EXPECT_EQ(static_cast<__String*>(array->getObjectAtIndex(1))->_string, "7");
    array->release();
}

// A missing file, a root that is a dictionary and malformed XML all give a valid array with no
// elements, so a null check does not tell a caller that reading failed.
TEST_F(DeprecatedArrayFile, UnreadableFilesGiveAnEmptyArray) {
    files->setPopupNotify(false);
    test::writeFile(res("dict.plist"), "<plist version=\"1.0\"><dict/></plist>");
    test::writeFile(res("broken.plist"), "<plist><array><string>unclosed");
    for (const char* name : {"missing.plist", "dict.plist", "broken.plist"}) {
        testing::internal::CaptureStdout();
        __Array* array = __Array::createWithContentsOfFile(name);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(array, nullptr) << name;
        EXPECT_EQ(array->count(), 0) << name;
        EXPECT_EQ(array->capacity(), 7) << name;
    }
}
