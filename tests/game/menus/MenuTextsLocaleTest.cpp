// The menus' capitalised texts are the same under any locale: a Turkish one must not leave an "i"
// lower-case in them.
#include <gtest/gtest.h>

#include <string>

#include "game/menus/ModeSelectLayer.h"
#include "game/menus/TeamPreselectLayer.h"
#include "support/TurkishLocale.h"

TEST(MenuTextsLocale, ReasonsAreCapitalisedAsInEnglishUnderTheTurkishLocale) {
    tern::test::TurkishLocale turkish;
    if (!turkish.active()) GTEST_SKIP() << turkish.why();
    EXPECT_EQ(ModeSelectLayer::hintText("daemon not running"), "(LAN DISCOVERY IS OFF:\nDAEMON NOT RUNNING)");
    const std::string failed = TeamPreselectLayer::hostFailedText("permission denied");
    EXPECT_NE(failed.find(": PERMISSION DENIED"), std::string::npos) << failed;
    EXPECT_EQ(TeamPreselectLayer::hostFailedText("listening failed").find('i'), std::string::npos);
}
