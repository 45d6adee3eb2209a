// The umbrella header compiles on its own and brings in every folder of the engine, bottom to top.
#include "tern/tern.h"

#include <gtest/gtest.h>

#include <string>

using namespace tern;

TEST(Umbrella, ReachesEveryFolder) {
    // One name from each folder, used so that the umbrella's declarations also link.
    EXPECT_EQ(utils::atof("1.5"), 1.5);                                            // base
    EXPECT_EQ(Vec2(1, 2) + Vec2(3, 4), Vec2(4, 6));                                // math
    EXPECT_EQ(EventCustom("x").getEventName(), "x");                               // runtime
    EXPECT_EQ(FileUtils::getInstance()->getFileExtension("a/b.PNG"), ".png");      // platform
    EXPECT_EQ(__String::create("s")->getCString(), std::string("s"));              // deprecated
    EXPECT_EQ(Texture2D::getPixelFormatInfoMap().size(), 12u);                     // renderer
    EXPECT_STREQ(Director::EVENT_AFTER_DRAW, "director_after_draw");               // scene
    EXPECT_FLOAT_EQ(MoveBy::create(2, Vec2(1, 1))->getDuration(), 2);              // action
    EXPECT_EQ(FontAtlasCache::keyForFNT("f.fnt", Vec2::ZERO), "0.00 0.00 f.fnt");  // text
    PoolManager::getInstance()->getCurrentPool()->clear();
}
