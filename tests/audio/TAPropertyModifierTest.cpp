// Fades along their curves, and groups that mute and enable their members together.
#include "tern/audio/TAPropertyModifier.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tern/audio/TAAudioInterruptTargetGroup.h"
#include "tern/audio/TALongAudioSource.h"

namespace {

// Drives a fade by hand, passing progress to modify() instead of waiting on a clock, and checks
// the volume that reaches the source; the curves are checked alone first. The group test follows
// the mute and enabled flags from the group to its members as these join and leave. Objects are
// reference counted: make() hands its caller one reference, which the test releases itself, and
// the fader holds another on its target.
template <class T>
T* make() {
    T* object = new T();
    object->init();
    return object;
}

}  // namespace

TEST(TAFloatInterpolator, FollowsItsCurve) {
    struct Case {
        const char* what;
        int type;
        float start, end, t, expected;
    };
    // The s-curve rows fit t*t*(3 - 2t): 0.0625 * 2.5 = 0.15625. Halfway, the falling exponential
    // is 2^-5 = 0.03125 and the rising one 0.001 less. The same sum at t = 0, 2^-10 - 0.001, is
    // about -0.00002, which the tolerance would reject, so that row pins the start at 0.
    const Case cases[] = {
        {"linear falling", kTAInterpolationLinear, 1.0f, 0.0f, 0.25f, 0.75f},
        {"s-curve middle", kTAInterpolationSCurve, 0.0f, 1.0f, 0.5f, 0.5f},
        {"s-curve quarter", kTAInterpolationSCurve, 0.0f, 1.0f, 0.25f, 0.15625f},
        {"exponential rising starts at exactly 0", kTAInterpolationExponential, 0.0f, 1.0f, 0.0f, 0.0f},
        {"exponential rising middle", kTAInterpolationExponential, 0.0f, 1.0f, 0.5f, 0.03025f},
        {"exponential falling drops fast", kTAInterpolationExponential, 1.0f, 0.0f, 0.5f, 0.03125f},
        {"unknown type gives 0", 3, 0.2f, 0.8f, 0.5f, 0.0f},
        {"at 1 the end, whatever the type", 3, 0.2f, 0.8f, 1.0f, 0.8f},
        {"past 1 the end", kTAInterpolationLinear, 0.0f, 1.0f, 7.0f, 1.0f},
        {"not a number the end", kTAInterpolationLinear, 0.0f, 1.0f, std::nanf(""), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAFloatInterpolator interpolator;
        interpolator.init(c.type, c.start, c.end);
        EXPECT_NEAR(interpolator.interpolate(c.t), c.expected, 1e-6f);
    }
}

TEST(TAPropertyModifier, FadeSetsTheTargetAndStopsItAtTheEndWhenAsked) {
    TALongAudioSource* music = make<TALongAudioSource>();
    auto* fader = new TALongAudioSourceFader();
    fader->init(music, kTAInterpolationLinear, 1.0f, 0.0f);
    fader->modify(0.25f);
    EXPECT_FLOAT_EQ(music->volume(), 0.75f);
    fader->modify(1.5f);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    // Reaching the end does not stop the source by itself: the flag is still off here.
    EXPECT_FALSE(music->paused());

    fader->setStopTargetWhenComplete(true);
    // A new end value counts from the next modify(), even after the fade has run to its old end.
    fader->setEndValue(0.1f);
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(music->volume(), 0.1f);
    EXPECT_TRUE(music->paused());  // a long source stops by pausing
    music->release();              // the fader keeps its target alive
    // The count can still be read after the test's own release only because the fader's reference
    // is left.
    EXPECT_EQ(music->getReferenceCount(), 1u);
    fader->release();
}

TEST(TAAudioInterruptTargetGroup, PassesItsSettingsToEveryMember) {
    TAAudioInterruptTargetGroup* group = make<TAAudioInterruptTargetGroup>();
    TALongAudioSource* before = make<TALongAudioSource>();
    group->addAudioInterruptTarget(before);
    group->setMute(true);
    EXPECT_TRUE(before->mute());

    // A member added to a muted group is muted at once.
    TALongAudioSource* after = make<TALongAudioSource>();
    group->addAudioInterruptTarget(after);
    EXPECT_TRUE(after->mute());

    // The same flag again does nothing, even to a member changed behind the group's back.
    after->setMute(false);
    group->setMute(true);
    EXPECT_FALSE(after->mute());

    group->setEnabled(false);
    EXPECT_FALSE(before->enabled());
    EXPECT_FALSE(after->enabled());

    TALongAudioSource* stranger = make<TALongAudioSource>();
    group->removeAudioInterruptTarget(stranger);
    group->removeAudioInterruptTarget(after);
    // The group's flag is still true, so this is a real change and reaches the remaining member;
    // the removed one is back to the test's single reference.
    group->setMute(false);
    EXPECT_FALSE(before->mute());
    EXPECT_EQ(after->getReferenceCount(), 1u);
    for (tern::Ref* object : {static_cast<tern::Ref*>(group), static_cast<tern::Ref*>(before),
                              static_cast<tern::Ref*>(after), static_cast<tern::Ref*>(stranger)})
        object->release();
}
