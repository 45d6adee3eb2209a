/*
 * Checks how render commands are filed into the queue's groups, how each group is sorted and how a
 * command gets its depth. The command helper makes commands under a short-lived renderer
 * environment, and the tests push them and read the groups back. Storage belongs to the test,
 * since the queue is handed plain pointers. The last tests look at RenderCommand itself, where
 * init depends on whether a camera is visiting, and at the bit printer.
 */
#include "tern/renderer/RenderQueue.h"

#include <gtest/gtest.h>

#include <deque>

#include "RendererTestSupport.h"
#include "tern/renderer/CustomCommand.h"

namespace tern {
namespace {

using test::TestRendererEnvironment;

Mat4 translation(float x, float y, float z) {
    // Mat4 keeps its columns one after another, so elements 12 to 14 are the translation.
    Mat4 m;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

CustomCommand* command(std::deque<CustomCommand>& storage, float globalOrder, bool is3D = false,
                       bool transparent = true, float depthZ = 0) {
    // This environment lives only for the call, so it is unset again before the return; otherwise
    // the global pointer would dangle.
    TestRendererEnvironment env;
    env.cameraVisiting = true;
    RendererEnvironment::set(&env);
    // A deque keeps its elements in place when it grows at the end, so pointers returned earlier
    // stay valid. A vector could move them.
    CustomCommand& cmd = storage.emplace_back();
    // The camera looks along negative z, so a depth of 5 needs z = -5. Without the 3D flag the
    // depth is 0 whatever depthZ says.
    cmd.init(globalOrder, translation(0, 0, -depthZ), is3D ? RenderCommand::FLAGS_RENDER_AS_3D : 0);
    cmd.setTransparent(transparent);
    RendererEnvironment::set(nullptr);
    return &cmd;
}

TEST(RenderQueue, FilesEachCommandIntoTheGroupOfItsGlobalOrderAndKind) {
    struct Case {
        float globalOrder;
        bool is3D;
        bool transparent;
        RenderQueue::QUEUE_GROUP expected;
    };
    // The sign of the global order decides first, and 0.5 counts as positive rather than being
    // rounded to 0. The 3D flag and then transparency matter at order 0.
    const Case cases[] = {
        {-1, false, true, RenderQueue::GLOBAL_ORDER_NEGATIVE},
        {-1, true, false, RenderQueue::GLOBAL_ORDER_NEGATIVE},  // only order 0 looks at the 3D flag
        {2, true, true, RenderQueue::GLOBAL_ORDER_POSITIVE},
        {0.5f, false, true, RenderQueue::GLOBAL_ORDER_POSITIVE},
        {0, false, false, RenderQueue::GLOBAL_ORDER_ZERO},
        {0, true, false, RenderQueue::OPAQUE_3D},
        {0, true, true, RenderQueue::TRANSPARENT_3D},
    };
    for (const Case& c : cases) {
        std::deque<CustomCommand> storage;
        RenderQueue queue;
        RenderCommand* cmd = command(storage, c.globalOrder, c.is3D, c.transparent);
        queue.push_back(cmd);
        // Looking into every group also catches a command that is filed twice.
        for (int group = 0; group < RenderQueue::QUEUE_COUNT; ++group) {
            const auto& list = queue.getSubQueue(RenderQueue::QUEUE_GROUP(group));
            EXPECT_EQ(list.size(), group == c.expected ? 1u : 0u)
                << "order " << c.globalOrder << " 3D " << c.is3D << " group " << group;
        }
    }
}

TEST(RenderQueue, AFresh3DCommandIsTransparent) {
    CustomCommand cmd;
    // setTransparent is not called, so the default decides between the two 3D groups.
    cmd.init(0, Mat4(), RenderCommand::FLAGS_RENDER_AS_3D);
    RenderQueue queue;
    queue.push_back(&cmd);
    EXPECT_EQ(queue.getSubQueueSize(RenderQueue::TRANSPARENT_3D), 1);
}

TEST(RenderQueue, SortsTransparentFarToNearAndNonZeroOrdersAscendingButKeepsTheVisitOrderElsewhere) {
    std::deque<CustomCommand> storage;
    RenderQueue queue;
    // Filed out of order on purpose.
    for (float depth : {1.0f, 5.0f, 3.0f}) queue.push_back(command(storage, 0, true, true, depth));
    for (float order : {-1.0f, -3.0f, -2.0f}) queue.push_back(command(storage, order));
    for (float order : {7.0f, 2.0f, 4.0f}) queue.push_back(command(storage, order));
    std::vector<RenderCommand*> zero, opaque;
    // The opaque depths 9, 1, 5 are in neither order, so a sort by depth would show. The 2D
    // commands all have depth 0, and only their pointers can show a changed order.
    for (float depth : {9.0f, 1.0f, 5.0f}) {
        zero.push_back(command(storage, 0, false, true, depth));
        queue.push_back(zero.back());
        opaque.push_back(command(storage, 0, true, false, depth));
        queue.push_back(opaque.back());
    }

    queue.sort();

    auto depths = [&](RenderQueue::QUEUE_GROUP group) {
        std::vector<float> values;
        for (auto* cmd : queue.getSubQueue(group)) values.push_back(cmd->getDepth());
        return values;
    };
    auto orders = [&](RenderQueue::QUEUE_GROUP group) {
        std::vector<float> values;
        for (auto* cmd : queue.getSubQueue(group)) values.push_back(cmd->getGlobalOrder());
        return values;
    };
    EXPECT_EQ(depths(RenderQueue::TRANSPARENT_3D), (std::vector<float>{5, 3, 1}));
    EXPECT_EQ(orders(RenderQueue::GLOBAL_ORDER_NEGATIVE), (std::vector<float>{-3, -2, -1}));
    EXPECT_EQ(orders(RenderQueue::GLOBAL_ORDER_POSITIVE), (std::vector<float>{2, 4, 7}));
    EXPECT_EQ(queue.getSubQueue(RenderQueue::GLOBAL_ORDER_ZERO), zero);
    EXPECT_EQ(queue.getSubQueue(RenderQueue::OPAQUE_3D), opaque);
    EXPECT_EQ(queue.size(), 15);
}

TEST(RenderQueue, IndexCountsAcrossGroupsInGroupOrderAndClearKeepsCapacity) {
    std::deque<CustomCommand> storage;
    RenderQueue queue;
    RenderCommand* positive = command(storage, 1);
    RenderCommand* zero = command(storage, 0);
    RenderCommand* negative = command(storage, -1);
    // Pushed in the reverse of the group order, so the indices below cannot simply follow the
    // order of pushing.
    for (auto* cmd : {positive, zero, negative}) queue.push_back(cmd);
    EXPECT_EQ(queue[0], negative);
    EXPECT_EQ(queue[1], zero);
    EXPECT_EQ(queue[2], positive);
    // Index 3 equals the size and is the first one outside.
    EXPECT_DEATH(queue[3], "invalid index");

    // Pushing one pointer repeatedly is enough to make the group's vector grow well past its first
    // allocation.
    for (int i = 0; i < 100; ++i) queue.push_back(zero);
    const size_t capacity = queue.getSubQueue(RenderQueue::GLOBAL_ORDER_ZERO).capacity();
    const RenderCommand* const* storageBefore = queue.getSubQueue(RenderQueue::GLOBAL_ORDER_ZERO).data();
    queue.clear();
    EXPECT_EQ(queue.size(), 0);
    EXPECT_EQ(queue.getSubQueue(RenderQueue::GLOBAL_ORDER_ZERO).capacity(), capacity);
    queue.push_back(zero);
    // The same data pointer shows that clear kept the memory for the next frame's commands.
    EXPECT_EQ(queue.getSubQueue(RenderQueue::GLOBAL_ORDER_ZERO).data(), storageBefore);  // no new allocation

    queue.realloc(8);
    EXPECT_EQ(queue.size(), 0);
    EXPECT_GE(queue.getSubQueue(RenderQueue::OPAQUE_3D).capacity(), 8u);
}

TEST(RenderCommand, InitTakesTheVisitingCameraDepthOnlyFor3DAndResetsItFor2D) {
    TestRendererEnvironment env;
    RendererEnvironment::set(&env);
    // One command goes through init three times, so each step starts from the values the last one
    // left.
    CustomCommand cmd;
    env.cameraVisiting = true;
    cmd.init(0, translation(0, 0, -12), RenderCommand::FLAGS_RENDER_AS_3D);
    EXPECT_TRUE(cmd.is3D());
    EXPECT_FLOAT_EQ(cmd.getDepth(), 12);

    env.cameraVisiting = false;  // no camera: the depth stays, the command is still 3D
    // With a camera this would give 40; the 12 from the first init shows that the depth was not
    // touched.
    cmd.init(3, translation(0, 0, -40), RenderCommand::FLAGS_RENDER_AS_3D);
    EXPECT_TRUE(cmd.is3D());
    EXPECT_FLOAT_EQ(cmd.getDepth(), 12);
    EXPECT_FLOAT_EQ(cmd.getGlobalOrder(), 3);

    env.cameraVisiting = true;
    // The camera is visiting again, so it is the missing 3D flag that sets the depth to 0.
    cmd.init(0, translation(0, 0, -40), 0);
    EXPECT_FALSE(cmd.is3D());
    EXPECT_FLOAT_EQ(cmd.getDepth(), 0);
    RendererEnvironment::set(nullptr);
}

TEST(RenderCommand, PrintBitsWritesTheLastByteFirstAndBitSevenFirst) {
    // 0x80 is the last byte and prints first as 10000000, then 0x01 follows as 00000001.
    const unsigned char bytes[2] = {0x01, 0x80};
    testing::internal::CaptureStdout();
    printBits(2, bytes);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1000000000000001\n");
}

}  // namespace
}  // namespace tern
