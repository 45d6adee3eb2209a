/*
 * Feeds lines and contact points to the debug drawer and reads its vertex buffer back without any
 * graphics context. A line adds two vertices, and the buffer grows when the next pair does not
 * fit. A drawer whose reallocation fails shows that the lines already stored survive.
 */
#include "tern/physics3d/Physics3DDebugDrawer.h"

#include <gtest/gtest.h>

namespace tern {
namespace {

// A drawer whose buffer cannot grow past its first allocation.
class StarvedDrawer : public Physics3DDebugDrawer {
protected:
    // Null stands for a failed allocation. The first buffer is not affected: a virtual call made
    // while the base class is being constructed would not reach this override.
    void* reallocBuffer(void*, size_t) override { return nullptr; }
};

TEST(Physics3DDebugDrawer, LinesGrowTheBufferByDoubling) {
    Physics3DDebugDrawer drawer;
    EXPECT_EQ(drawer.getBufferCapacity(), 512);
    EXPECT_EQ(drawer.getBufferCount(), 0);
    EXPECT_EQ(drawer.getDebugMode(), 6145);
    // 256 lines of two vertices fill the 512 places exactly, so growth must wait for the next
    // line.
    for (int i = 0; i < 256; ++i) drawer.drawLine(btVector3(0, 0, 0), btVector3(1, 1, 1), btVector3(1, 0, 0));
    EXPECT_EQ(drawer.getBufferCapacity(), 512);
    drawer.drawLine(btVector3(2, 3, 4), btVector3(5, 6, 7), btVector3(0.5f, 0.25f, 1));
    EXPECT_EQ(drawer.getBufferCapacity(), 1024);
    EXPECT_EQ(drawer.getBufferCount(), 514);
    const auto& last = drawer.getBuffer()[513];
    EXPECT_EQ(last.position[2], 7.0f);
    EXPECT_EQ(last.color[1], 0.25f);
    EXPECT_EQ(last.color[3], 1.0f);

    drawer.clear();
    EXPECT_EQ(drawer.getBufferCount(), 0);
    EXPECT_EQ(drawer.getBufferCapacity(), 1024);
    // 1024 + 3000 = 4024 is more than the doubled 2048, so the larger size wins.
    drawer.ensureCapacity(3000);  // more than doubling: as much as asked
    EXPECT_EQ(drawer.getBufferCapacity(), 4024);
}

TEST(Physics3DDebugDrawer, AFailedGrowthKeepsTheOldBufferAndDropsTheLines) {
    StarvedDrawer drawer;
    for (int i = 0; i < 256; ++i) drawer.drawLine(btVector3(float(i), 0, 0), btVector3(0, 0, 0), btVector3(1, 1, 1));
    const auto* buffer = drawer.getBuffer();
    drawer.drawLine(btVector3(9, 9, 9), btVector3(9, 9, 9), btVector3(1, 1, 1));
    EXPECT_EQ(drawer.getBuffer(), buffer);
    EXPECT_EQ(drawer.getBufferCapacity(), 512);
    EXPECT_EQ(drawer.getBufferCount(), 512);
    // Line i starts at x = i and at index 2 * i, so index 510 belongs to the last line that was
    // kept, 255.
    EXPECT_EQ(drawer.getBuffer()[510].position[0], 255.0f);
    // The buffer is still full, so room for even one more vertex needs the growth that fails.
    EXPECT_FALSE(drawer.ensureCapacity(1));
}

TEST(Physics3DDebugDrawer, ContactPointsAreLinesAlongTheNormal) {
    Physics3DDebugDrawer drawer;
    drawer.drawContactPoint(btVector3(1, 2, 3), btVector3(0, 1, 0), 0.5f, 7, btVector3(0, 1, 0));
    drawer.drawContactPoint(btVector3(4, 4, 4), btVector3(1, 0, 0), 0, 7, btVector3(0, 1, 0));
    ASSERT_EQ(drawer.getBufferCount(), 4);
    // The far end is the point plus normal times distance: 2 + 1 * 0.5 = 2.5.
    EXPECT_EQ(drawer.getBuffer()[1].position[1], 2.5f);
    EXPECT_EQ(drawer.getBuffer()[3].position[0], drawer.getBuffer()[2].position[0]);  // zero length
    drawer.draw3dText(btVector3(0, 0, 0), "ignored");
    EXPECT_EQ(drawer.getBufferCount(), 4);
    drawer.setDebugMode(1);
    EXPECT_EQ(drawer.getDebugMode(), 1);
    testing::internal::CaptureStdout();
    drawer.reportErrorWarning("solver gave up");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("solver gave up"), std::string::npos);
}

}  // namespace
}  // namespace tern
