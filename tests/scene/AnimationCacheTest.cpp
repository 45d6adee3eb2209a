/*
 * Feeds property lists to the animation cache and checks which animations are stored, with what
 * timing, and what is logged. The small text helpers nest into XML, which add() parses and hands
 * to the cache, while the file tests write lists to the test folder and go through the loading
 * entry point. Stored animations point at frames in the sprite frame cache, so those frames have
 * to be registered before a list naming them is read. Both caches are shared singletons, which is
 * why the fixture destroys the animation cache around each test.
 */
#include "tern/scene/AnimationCache.h"

#include <gtest/gtest.h>

#include "scene/SpriteTestSupport.h"
#include "tern/scene/Animation.h"
#include "tern/scene/SpriteFrame.h"

using namespace tern;
using namespace tern::test;

namespace {

// The body goes in as raw markup, so the same helper takes names from strings(), dictionaries from
// frame2() or a deliberately wrong element.
std::string array(const std::string& k, const std::string& body) { return key(k) + "<array>" + body + "</array>"; }
// Yields bare sibling elements with no enclosing array, so the result is meant as the body of
// array().
std::string strings(std::initializer_list<const char*> items) {
    std::string body;
    for (const char* item : items) body += std::string("<string>") + item + "</string>";
    return body;
}
// One frame entry in the dictionary form that layout 2 uses. The extra markup lands inside the
// same dictionary, which is how a notification is attached.
std::string frame2(const std::string& name, float units, const std::string& extra = "") {
    return "<dict>" + str("spriteframe", name) + real("delayUnits", units) + extra + "</dict>";
}
// The empty sheet list has to be there: a properties dictionary with a format but no
// "spritesheets" array makes the whole list fail, as the malformed cases show.
std::string layout2(const std::string& animations) {
    return plist(dict("animations", animations) +
                 dict("properties", integer("format", 2) + key("spritesheets") + "<array/>"));
}

// Gives each test an empty animation cache and a frame cache that knows "a" and "c" but not "b",
// so a list can name both present and absent frames.
class AnimationCacheTest : public HeadlessSpriteTest {
protected:
    // The base setup has to run first, since the texture and the frame cache entries are made on
    // top of it.
    void SetUp() override {
        HeadlessSpriteTest::SetUp();
        // Drops whatever an earlier user of the singleton left behind; the next getInstance() then
        // starts with no animations.
        AnimationCache::destroyInstance();
        texture = makeTexture(32, 32);
        for (const char* name : {"a", "c"}) {
            SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8)),
                                                            name);
        }
    }
    // Runs in the reverse order of SetUp, so the cached animations let go of their frames before
    // the base fixture is taken down.
    void TearDown() override {
        AnimationCache::destroyInstance();
        HeadlessSpriteTest::TearDown();
    }
    static AnimationCache* cache() { return AnimationCache::getInstance(); }
    // The text is parsed in memory and the fixture writes no file of that name. The name still
    // matters because it appears in messages, for example "properties" in anims.plist is a scalar.
    void add(const std::string& text, const std::string& file = "anims.plist") {
        cache()->addAnimationsWithDictionary(readPlist(text), file);
    }
    Texture2D* texture = nullptr;
};

}  // namespace

TEST_F(AnimationCacheTest, StoresReplacesAndRemovesByName) {
    EXPECT_EQ(cache()->getAnimation("run"), nullptr);
    Animation* first = Animation::create();
    cache()->addAnimation(first, "run");
    EXPECT_EQ(cache()->getAnimation("run"), first);
    // One reference from creation and one held by the cache. Adding the same object under the same
    // name again must leave the count at 2, neither leaking a reference nor freeing the object
    // during the swap.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    cache()->addAnimation(first, "run");
    EXPECT_EQ(first->getReferenceCount(), 2u);

    Animation* second = Animation::create();
    cache()->addAnimation(second, "run");
    // Replacing an entry releases the old animation, so only the creation reference is left.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(cache()->getAnimation("run"), second);
    // Names are compared with case.
    EXPECT_EQ(cache()->getAnimation("Run"), nullptr);

    // The empty string is accepted as a name when adding and looking up, yet removing it does
    // nothing, and removing an unknown name is harmless too. Hence the entry is still found below.
    cache()->addAnimation(first, "");
    cache()->removeAnimation("");
    cache()->removeAnimation("never");
    EXPECT_EQ(cache()->getAnimation(""), first);
    cache()->removeAnimation("run");
    EXPECT_EQ(cache()->getAnimation("run"), nullptr);

    // Destroying the cache releases what it still holds: the animation under the empty name falls
    // from 2 references to 1. The lookup after it goes to a new, empty instance.
    AnimationCache::destroyInstance();
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(cache()->getAnimation(""), nullptr);
}

// The check for animations comes before sheet loading. The list names a sheet that does not exist,
// and the absence of a "can not find" line shows that it was not even tried.
TEST_F(AnimationCacheTest, DictionaryWithoutAnimationsLoadsNothing) {
    LogCapture logs;
    add(plist(dict("properties", integer("format", 1) + array("spritesheets", strings({"sheet.plist"})))));
    EXPECT_EQ(logs.count("No animations were found in provided dictionary."), 1);
    EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_FALSE(logs.contains("can not find"));
}

// A list without properties is read as layout 1: an array of frame names plus one delay in
// seconds. A missing frame costs one line for itself and one summary line for the animation, and
// the rest is kept.
TEST_F(AnimationCacheTest, LayoutOneSkipsMissingFramesAndWarns) {
    LogCapture logs;
    add(plist(dict("animations", dict("walk", array("frames", strings({"a", "b", "c"})) + real("delay", 0.1f)))));
    EXPECT_EQ(logs.count("Animation 'walk' refers to frame 'b' which is not currently in the SpriteFrameCache"), 1);
    EXPECT_EQ(logs.count("Some or all of the frames for the animation 'walk' may be missing."), 1);
    Animation* walk = cache()->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    // The remaining frames close up, so "c", third in the list, sits at index 1.
    ASSERT_EQ(walk->getFrames().size(), 2);
    EXPECT_EQ(walk->getFrames().at(1)->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName("c"));
    EXPECT_EQ(walk->getFrames().at(0)->getDelayUnits(), 1.0f);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(walk->getLoops(), 1u);
    // Two frames of one unit each at 0.1 seconds per unit make 0.2; the skipped frame takes no
    // time.
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.2f);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
}

// The two layouts treat an animation with no usable frame differently: layout 1 refuses it, layout
// 2 stores it empty. Callers therefore cannot take a non-null animation to have frames.
TEST_F(AnimationCacheTest, AnimationWithoutAnyCachedFrameDependsOnTheLayout) {
    LogCapture logs;
    add(plist(dict("animations", dict("ghost", array("frames", strings({"x", "y"})) + real("delay", 0.1f)))));
    EXPECT_EQ(cache()->getAnimation("ghost"), nullptr);
    EXPECT_EQ(logs.count("None of the frames for animation 'ghost' were found"), 1);

    // The counts below must cover the second load only.
    logs.clear();
    add(layout2(dict("ghost", array("frames", frame2("x", 1) + frame2("y", 1)))));
    Animation* ghost = cache()->getAnimation("ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->getFrames().empty());
    // One warning each for "x" and "y"; the summary lines of layout 1 do not appear in layout 2.
    EXPECT_EQ(logs.count("refers to frame"), 2);
    EXPECT_FALSE(logs.contains("None of the frames"));
    EXPECT_FALSE(logs.contains("may be missing"));
}

TEST_F(AnimationCacheTest, LayoutTwoReadsUnitsLoopsRestoreAndNotifications) {
    // The three frames differ in their notification: none, a dictionary, and a string. Only the
    // dictionary becomes user info; the string is ignored and its frame is still kept.
    const std::string frames =
        array("frames", frame2("a", 1) + frame2("c", 2.5f, dict("notification", str("event", "step"))) +
                            frame2("a", 0.5f, str("notification", "not a dictionary")));
    add(layout2(dict(
        "jump", frames + real("delayPerUnit", 0.2f) + boolean("restoreOriginalFrame", true) + integer("loops", 4))));
    Animation* jump = cache()->getAnimation("jump");
    ASSERT_NE(jump, nullptr);
    ASSERT_EQ(jump->getFrames().size(), 3);
    // 1 + 2.5 + 0.5 = 4 units, exact in binary and so compared exactly. Times 0.2 seconds per unit
    // this gives 0.8, which needs the tolerant comparison.
    EXPECT_EQ(jump->getTotalDelayUnits(), 4.0f);
    EXPECT_FLOAT_EQ(jump->getDuration(), 0.8f);
    EXPECT_EQ(jump->getLoops(), 4u);
    EXPECT_TRUE(jump->getRestoreOriginalFrame());
    EXPECT_TRUE(jump->getFrames().at(0)->getUserInfo().empty());
    EXPECT_EQ(jump->getFrames().at(1)->getUserInfo().at("event").asString(), "step");
    EXPECT_TRUE(jump->getFrames().at(2)->getUserInfo().empty());

    struct LoopCase {
        const char* label;
        std::string loops;
        unsigned int expected;
    };
    // A missing count means one loop, but an explicit 0 is kept as 0 and not replaced by that
    // default. Text is converted to a number, and a real loses its fraction, so 2.75 becomes 2.
    const LoopCase loopCases[] = {
        {"absent", "", 1},
        {"zero", integer("loops", 0), 0},
        {"text", str("loops", "3"), 3},
        {"real", real("loops", 2.75f), 2},
    };
    for (const auto& c : loopCases) {
        // Each pass stores under the same name and so replaces the previous animation. The four
        // expected counts all differ, so a load that failed and left the old entry in place would
        // show up.
        add(layout2(dict("l", array("frames", frame2("a", 1)) + c.loops)));
        ASSERT_NE(cache()->getAnimation("l"), nullptr) << c.label;
        EXPECT_EQ(cache()->getAnimation("l")->getLoops(), c.expected) << c.label;
    }
}

// With a capital F the key is not recognised and the name reads as empty, which is why the warning
// quotes ''. As in any layout 2 list without usable frames, the animation is stored empty.
TEST_F(AnimationCacheTest, LayoutTwoFrameKeyIsLowerCase) {
    LogCapture logs;
    add(layout2(dict("odd", array("frames", "<dict>" + str("spriteFrame", "a") + "</dict>"))));
    EXPECT_EQ(logs.count("Animation 'odd' refers to frame '' which"), 1);
    ASSERT_NE(cache()->getAnimation("odd"), nullptr);
    EXPECT_TRUE(cache()->getAnimation("odd")->getFrames().empty());
}

// Sheets are loaded before the format number is judged, so a list with an unsupported format still
// leaves its sprite frames in the frame cache.
TEST_F(AnimationCacheTest, UnknownLayoutLoadsTheSheetsButAddsNothing) {
    std::vector<unsigned char> pixels(8 * 8 * 4, 0xFF);
    std::filesystem::create_directories(folder / "anim");
    ASSERT_TRUE(writePng((folder / "anim" / "chars.png").string(), pixels, 8, 8));
    writeFile("anim/chars.plist", sheet(1, dict("z", str("frame", "{{0,0},{8,8}}"))));
    // The list names just "chars.plist", while the sheet lies in the "anim" folder next to it. The
    // sheet is found because its name is resolved against the folder of the list.
    const std::string listPath =
        writeFile("anim/walk.plist",
                  plist(dict("animations", dict("w", array("frames", strings({"z"})) + real("delay", 0.1f))) +
                        dict("properties", integer("format", 3) + array("spritesheets", strings({"chars.plist"})))));
    LogCapture logs;
    cache()->addAnimationsWithFile(listPath);
    EXPECT_EQ(logs.count("walk.plist: Invalid animation format 3; nothing added"), 1);
    EXPECT_EQ(cache()->getAnimation("w"), nullptr);
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded((folder / "anim/chars.plist").string()));
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("z"), nullptr);
}

// A second load is not skipped: the list is read again and a new animation takes the place of the
// old one. Both use the same cached sprite frame.
TEST_F(AnimationCacheTest, LoadingAFileAgainReplacesItsAnimations) {
    const std::string listPath = writeFile(
        "walk.plist", plist(dict("animations", dict("w", array("frames", strings({"a"})) + real("delay", 0.1f)))));
    cache()->addAnimationsWithFile(listPath);
    Animation* first = cache()->getAnimation("w");
    ASSERT_NE(first, nullptr);
    // Keeps the first animation alive once the cache lets go of it. Otherwise the comparisons
    // below could read freed memory, or meet a new object at the old address.
    first->retain();
    cache()->addAnimationsWithFile(listPath);
    EXPECT_NE(cache()->getAnimation("w"), first);
    EXPECT_EQ(cache()->getAnimation("w")->getFrames().at(0)->getSpriteFrame(),
              first->getFrames().at(0)->getSpriteFrame());
    // Balances the retain above.
    first->release();
}

TEST_F(AnimationCacheTest, AMissingFileIsReportedOnce) {
    LogCapture logs;
    cache()->addAnimationsWithFile((folder / "none.plist").string());
    EXPECT_EQ(logs.count("none.plist: File could not be found; nothing added"), 1);
    // Counting line breaks counts the log lines, so this also rules out a second message, under
    // whatever wording, about the same file.
    EXPECT_EQ(logs.count("\n"), 1) << logs.text();
}

using AnimationCacheDeathTest = AnimationCacheTest;

// The alias reuses the fixture under a suite name ending in DeathTest, which GoogleTest runs ahead
// of the other suites. An empty name ends the process, in contrast to a missing file, which is
// only logged.
TEST_F(AnimationCacheDeathTest, AnEmptyFileNameIsACallerError) {
    EXPECT_DEATH(cache()->addAnimationsWithFile(""), "Invalid texture file name");
}

// Animation lists are untrusted: whatever does not fit is dropped with a log line, the rest is read.
TEST_F(AnimationCacheTest, MalformedListsAreDroppedPieceByPiece) {
    // A valid neighbour for the faulty entry, one per layout, since layout 1 needs a "delay" and
    // layout 2 does without one here.
    const std::string good = dict("good", array("frames", strings({"a"})) + real("delay", 0.1f));
    const std::string good2 = dict("good", array("frames", frame2("a", 1)));
    // A row tells two kinds of failure apart: goodStored is false when the whole list is refused,
    // and true when only a sheet, an animation or a frame is dropped.
    struct Case {
        const char* label;
        std::string text;
        const char* message;
        bool goodStored;
        const char* bad;       // an animation expected absent, or null
        size_t badFrames = 0;  // when the bad animation is expected stored: its frame count
    };
    // Some values sit just past a limit. 4294967296 is 2 to the power of 32, one more than a
    // 32-bit unsigned count can hold. Two frames of 2e38 units are each valid floats, but their
    // sum of 4e38 exceeds the float maximum of about 3.4e38, so the total is no longer finite.
    const Case cases[] = {
        {"animations is an array", plist(key("animations") + "<array/>"), "not a dictionary; nothing added", false,
         nullptr},
        {"properties is a string", plist(dict("animations", good) + str("properties", "2")),
         "\"properties\" in anims.plist is a scalar", false, nullptr},
        {"properties without sheets", plist(dict("animations", good) + dict("properties", integer("format", 1))),
         "needs a number \"format\" and an array \"spritesheets\"", false, nullptr},
        {"empty sheet name",
         plist(dict("animations", good) +
               dict("properties", integer("format", 1) + array("spritesheets", "<string></string>"))),
         "is not a file name", true, nullptr},
        {"format out of int range",
         plist(dict("animations", good) + dict("properties", real("format", 1e30f) + array("spritesheets", ""))),
         "Invalid animation format", false, nullptr},
        {"animation is a number", plist(dict("animations", good + integer("bad", 1))), "'bad' is a scalar", true,
         "bad"},
        {"frames is a string", plist(dict("animations", good + dict("bad", str("frames", "a") + real("delay", 1)))),
         "'bad' has no \"frames\" array", true, "bad"},
        {"frames is empty", plist(dict("animations", good + dict("bad", array("frames", "") + real("delay", 1)))),
         "'bad' found in dictionary without any frames", true, "bad"},
        {"delay missing", plist(dict("animations", good + dict("bad", array("frames", strings({"a"}))))),
         "'bad' needs a \"delay\"", true, "bad"},
        {"delay negative",
         plist(dict("animations", good + dict("bad", array("frames", strings({"a"})) + real("delay", -1)))),
         "'bad' needs a \"delay\"", true, "bad"},
        {"delay not finite",
         plist(dict("animations", good + dict("bad", array("frames", strings({"a"})) + str("delay", "inf")))),
         "'bad' needs a \"delay\"", true, "bad"},
        {"frame name is a dictionary",
         plist(dict("animations", good + dict("bad", array("frames", "<dict/>") + real("delay", 1)))),
         "lists a dictionary among its frame names", true, "bad"},
        {"layout 2 loops negative",
         layout2(good2 + dict("bad", array("frames", frame2("a", 1)) + integer("loops", -1))),
         "'bad' has a \"loops\" outside", true, "bad"},
        {"layout 2 loops huge",
         layout2(good2 + dict("bad", array("frames", frame2("a", 1)) + str("loops", "4294967296"))),
         "'bad' has a \"loops\" outside", true, "bad"},
        {"layout 2 loops a dictionary",
         layout2(good2 + dict("bad", array("frames", frame2("a", 1)) + dict("loops", ""))), "'bad' needs numbers", true,
         "bad"},
        {"layout 2 negative delay per unit",
         layout2(good2 + dict("bad", array("frames", frame2("a", 1)) + real("delayPerUnit", -0.5f))),
         "'bad' needs numbers", true, "bad"},
        {"layout 2 frame is a string", layout2(good2 + dict("bad", array("frames", "<string>a</string>"))),
         "'bad' has a frame that is a scalar", true, nullptr, 0},
        {"layout 2 negative delay units",
         layout2(good2 + dict("bad", array("frames", frame2("a", -2) + frame2("c", 1)))),
         "'bad' has a frame without a name or with \"delayUnits\"", true, nullptr, 1},
        {"layout 2 endless animation",
         layout2(good2 +
                 dict("bad", array("frames", frame2("a", 2e38f) + frame2("c", 2e38f)) + real("delayPerUnit", 1))),
         "'bad' lasts longer than can be counted", true, "bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, a "good" stored by the previous row would hide a list that was wrongly
        // refused.
        AnimationCache::destroyInstance();
        LogCapture logs;
        add(c.text);
        // Exactly one match, so a fault that is reported twice fails as well.
        EXPECT_EQ(logs.count(c.message), 1) << logs.text();
        EXPECT_EQ(cache()->getAnimation("good") != nullptr, c.goodStored);
        if (c.bad) {
            EXPECT_EQ(cache()->getAnimation(c.bad), nullptr);
        } else if (c.goodStored && cache()->getAnimation("bad")) {
            // Here the animation survives and only frames are lost. With units of -2 and 1, the
            // first frame is dropped and the second kept, so one frame is expected.
            EXPECT_EQ(size_t(cache()->getAnimation("bad")->getFrames().size()), c.badFrames);
        }
    }
}
