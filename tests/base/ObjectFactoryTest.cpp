/*
 * Registers creation functions under names and checks which one createObject uses. Constructing a
 * TInfo with a name and a function already registers it, and the first record under a name wins.
 * The registry is shared by the tests, so they use separate names and restore what they destroy.
 */
#include "tern/base/ObjectFactory.h"

#include <gtest/gtest.h>

#include "tern/base/Ref.h"

using namespace tern;

namespace {
struct Made : Ref {
    explicit Made(int madeKind) : kind(madeKind) {}
    int kind;
};

Ref* makeOne() { return new Made(1); }
Ref* makeTwo() { return new Made(2); }

// Takes over the caller's reference: the kind is read first because the release may delete the
// object. Null gives 0.
int kindOf(Ref* object) {
    auto* made = dynamic_cast<Made*>(object);
    int kind = made ? made->kind : 0;
    if (object) object->release();
    return kind;
}

// Registered during start-up, as the widget classes do.
const ObjectFactory::TInfo s_startupType("FactoryTestStartup", &makeOne);
}  // namespace

TEST(ObjectFactory, CreatesFromTheFirstRecordUnderAName) {
    ObjectFactory* factory = ObjectFactory::getInstance();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory, ObjectFactory::getInstance());
    EXPECT_EQ(kindOf(factory->createObject("FactoryTestStartup")), 1);

    ObjectFactory::TInfo both("FactoryTestBoth", &makeOne);
    // The constructor has already registered makeOne under this name, so registering the record
    // again with a second callable still gives kind 1.
    both._func = [] { return makeTwo(); };
    factory->registerType(both);
    ObjectFactory::TInfo onlyFunc("FactoryTestFunc", ObjectFactory::InstanceFunc([] { return makeTwo(); }));
    ObjectFactory::TInfo again("FactoryTestFunc", &makeOne);  // ignored: the name is taken
    factory->registerType(ObjectFactory::TInfo());            // an empty record under ""

    struct Case {
        const char* name;
        int kind;
    };
    for (Case c : {Case{"FactoryTestBoth", 1}, Case{"FactoryTestFunc", 2}, Case{"", 0}, Case{"Unknown", 0}}) {
        // Asked twice because a lookup must neither use up a record nor change the answer for an
        // unknown name.
        EXPECT_EQ(kindOf(factory->createObject(c.name)), c.kind) << c.name;
        EXPECT_EQ(kindOf(factory->createObject(c.name)), c.kind) << c.name;
    }
}

TEST(ObjectFactory, AskingBeforeRegistrationDoesNotBlockIt) {
    ObjectFactory* factory = ObjectFactory::getInstance();
    // A failed lookup must not leave an empty record, which would hold the name against the later
    // registration.
    EXPECT_EQ(factory->createObject("FactoryTestLate"), nullptr);
    ObjectFactory::TInfo late("FactoryTestLate", &makeTwo);
    EXPECT_EQ(kindOf(factory->createObject("FactoryTestLate")), 2);
}

TEST(ObjectFactory, DestroyInstanceStartsAnEmptyRegistry) {
    ObjectFactory::TInfo temp("FactoryTestTemp", &makeOne);
    ObjectFactory::destroyInstance();
    EXPECT_EQ(ObjectFactory::getInstance()->createObject("FactoryTestTemp"), nullptr);
    // The static record registered itself once at start-up, so without this the first test would
    // fail if it ran later.
    ObjectFactory::getInstance()->registerType(s_startupType);  // leave the start-up record for other tests
}
