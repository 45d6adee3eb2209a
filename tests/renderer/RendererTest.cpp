/*
 * Checks how the renderer orders, batches and uploads commands, using a renderer that records its
 * draws, uploads and events instead of comparing pixels. Scene or a local deque keeps the commands
 * and their data alive, addCommand files them into queues, and render() empties the queues into
 * the records the tests compare. The fixture calls initGLView first, because render() draws
 * nothing without it. Records build up over several renders, so tests that render repeatedly clear
 * them or compare differences.
 */
#include "tern/renderer/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>

#include "RendererTestSupport.h"
#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/GroupCommand.h"
#include "tern/renderer/QuadCommand.h"

namespace tern {
namespace {

using test::headlessProgramState;
using test::RecordingRenderer;
using test::RendererHeadless;
using test::TriangleData;

// Commands and the data they point to, kept alive for one render.
class Scene {
public:
    explicit Scene(Renderer& renderer) : _renderer(renderer) {}

    // Each call gets its own vertex data and command. The blend function is fixed, so whether two
    // of these can share a draw depends on the texture and the program state; the transform
    // doesn't matter, because positions are moved to world space before the draw.
    TrianglesCommand* triangles(uint32_t texture, GLProgramState* state, float globalOrder = 0,
                                const Mat4& mv = Mat4()) {
        TriangleData& data = _data.emplace_back();
        TrianglesCommand& cmd = _triangles.emplace_back();
        cmd.init(globalOrder, texture, state, BlendFunc::ALPHA_PREMULTIPLIED, data.triangles(), mv);
        _renderer.addCommand(&cmd);
        return &cmd;
    }
    CustomCommand* custom(std::function<void()> callback, float globalOrder = 0) {
        CustomCommand& cmd = _customs.emplace_back();
        cmd.init(globalOrder);
        cmd.drawCallback = std::move(callback);
        _renderer.addCommand(&cmd);
        return &cmd;
    }

private:
    Renderer& _renderer;
    // Deques, because the renderer and the commands are given addresses of elements, and these
    // must stay valid while more are added.
    std::deque<TriangleData> _data;
    std::deque<TrianglesCommand> _triangles;
    std::deque<CustomCommand> _customs;
};

class RendererTest : public RendererHeadless {
protected:
    // The base set-up comes first, then initGLView, then the program state that the tests share.
    void SetUp() override {
        RendererHeadless::SetUp();
        renderer.initGLView();
        state = headlessProgramState();
    }

    // Only the draws, callbacks and queue visits, without the group-state entries.
    std::vector<std::string> drawsAndCallbacks() const {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start, so this drops entries beginning with
        // "group" and keeps "save" and "restore", which mark the visits to queues.
        for (const auto& event : renderer.events)
            if (event.rfind("group", 0) != 0) out.push_back(event);
        return out;
    }

    GLProgramState* state = nullptr;
};

// One quad has 4 vertices and 6 indices, so the shared draw holds 8 and 12. The second command's
// indices 0, 1, 2, 3, 2, 1 are raised by the 4 vertices before them, and its corner (0, 1, 0)
// moves by (10, 20) to (10, 21, 0).
TEST_F(RendererTest, EqualMaterialsShareOneDrawCallInWorldSpace) {
    Scene scene(renderer);
    Mat4 moved;
    moved.m[12] = 10;
    moved.m[13] = 20;
    scene.triangles(7, state);
    scene.triangles(7, state, 0, moved);
    renderer.render();

    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].indexCount, 12u);
    EXPECT_EQ(renderer.getDrawnBatches(), 1);
    EXPECT_EQ(renderer.getDrawnVertices(), 12);
    ASSERT_EQ(renderer.lastPositions.size(), 8u);
    EXPECT_EQ(renderer.lastPositions[0], Vec3(0, 1, 0));
    EXPECT_EQ(renderer.lastPositions[4], Vec3(10, 21, 0));  // second command's top-left, moved
    EXPECT_EQ(std::vector<unsigned short>(renderer.lastIndices.begin() + 6, renderer.lastIndices.end()),
              (std::vector<unsigned short>{4, 5, 6, 7, 6, 5}));
}

// A skipping command gets a draw of its own and also ends the run before it: 7, 0, 7, 7 gives
// draws of 6, 6 and 12 indices.
TEST_F(RendererTest, RunsSplitAtMaterialChangesAndAroundCommandsThatSkipBatching) {
    struct Case {
        const char* name;
        std::vector<int> textures;  // 0 marks a command with a custom uniform (skips batching)
        std::vector<uint32_t> drawIndexCounts;
    };
    const Case cases[] = {
        {"one material", {7, 7, 7}, {18}},
        {"other texture in the middle", {7, 8, 7}, {6, 6, 6}},
        {"skipping command in the middle", {7, 0, 7, 7}, {6, 6, 12}},
        {"skipping command first", {0, 7, 7}, {6, 12}},
    };
    GLProgramState* skipping = headlessProgramState(true);
    for (const Case& c : cases) {
        // The renderer is shared by the cases, so the draws of the previous one are removed first.
        renderer.draws.clear();
        Scene scene(renderer);
        // A skipping command uses texture 7 like its neighbours, so the split comes from its
        // program state alone.
        for (int texture : c.textures) scene.triangles(texture ? uint32_t(texture) : 7u, texture ? state : skipping);
        renderer.render();
        std::vector<uint32_t> counts;
        for (const auto& draw : renderer.draws) counts.push_back(draw.indexCount);
        EXPECT_EQ(counts, c.drawIndexCounts) << c.name;
        // Draw ranges follow each other in the shared index array.
        uint32_t next = 0;
        // For draws of 6, 6 and 12 indices the ranges must start at 0, 6 and 12. A gap or an
        // overlap would draw another run's triangles.
        for (const auto& draw : renderer.draws) {
            EXPECT_EQ(draw.firstIndex, next) << c.name;
            next += draw.indexCount;
        }
    }
}

// Filling the arrays exactly must not cause a flush; the first command that no longer fits must.
// The seventeenth is then alone in the second upload, with 1024 * 4 = 4096 vertices and 1024 * 6
// indices.
TEST_F(RendererTest, FullSharedArraysDrawWhatIsQueuedBeforeTheCommandThatWouldOverflow) {
    // 16 commands of 1024 quads fill the 65536 vertices and 98304 indices exactly.
    std::vector<V3F_C4B_T2F_Quad> quads(1024);
    // The commands can all point to the same quads, since only the amounts matter here.
    std::deque<QuadCommand> commands(17);
    for (auto& cmd : commands) {
        cmd.init(0, 7, state, BlendFunc::DISABLE, quads.data(), 1024, Mat4());
        renderer.addCommand(&cmd);
    }
    renderer.render();
    ASSERT_EQ(renderer.uploads, 2);
    EXPECT_EQ(renderer.draws[0].indexCount, uint32_t(Renderer::INDEX_VBO_SIZE));
    EXPECT_EQ(renderer.draws[1].indexCount, 1024u * 6);
    EXPECT_EQ(renderer.lastFilledVertices, 4096);

    // Indices alone can overflow too: 4 vertices, 49152 indices each.
    renderer.uploads = 0;
    // Two of these commands hold 2 * 49152 = 98304 indices, exactly the limit, so the third forces
    // a second upload, although the three together have just 12 vertices.
    TriangleData data;
    std::vector<unsigned short> manyIndices(Renderer::INDEX_VBO_SIZE / 2, 0);
    TrianglesCommand::Triangles heavy{data.vertices.data(), manyIndices.data(), 4, int(manyIndices.size())};
    std::deque<TrianglesCommand> heavyCommands(3);
    for (auto& cmd : heavyCommands) {
        cmd.init(0, 7, state, BlendFunc::DISABLE, heavy, Mat4());
        renderer.addCommand(&cmd);
    }
    renderer.render();
    EXPECT_EQ(renderer.uploads, 2);
}

TEST_F(RendererTest, TheIndexArrayIsUploadedOnlyWhenTheIndexBufferDoesNotHoldItAlready) {
    // Frames in order; each draws commands of that many quads (a negative count: that many quads with
    // their corners in another order).
    struct Frame {
        std::vector<int> commands;
        bool uploadsIndices;
    };
    // The frames depend on each other, because each is compared with what the ones before it left
    // in the index buffer. Commands of 3 and 2 quads give the same indices as one of 5, and those
    // for 2 quads are the beginning of that list. Reordering the first two quads changes the
    // contents without changing the count, so comparing sizes alone would miss it.
    const Frame frames[] = {
        {{3, 2}, true},                    // the first frame
        {{3, 2}, false},                   // the same quads
        {{5}, false},                      // the same indices from one command
        {{2}, false},                      // fewer
        {{6}, true},                       // more than the buffer holds
        {{-2, 4}, true},                   // as many, in another order
        {{-2, 4}, false}, {{2, 4}, true},  // the order back
    };
    for (size_t f = 0; f < std::size(frames); ++f) {
        std::deque<TriangleData> data;
        std::deque<TrianglesCommand> commands;
        for (int quads : frames[f].commands) {
            TriangleData& d = data.emplace_back(quads < 0 ? -quads : quads);
            // Reversing the whole index list keeps the count and the vertices but changes the
            // order of the indices.
            if (quads < 0) std::reverse(d.indices.begin(), d.indices.end());
            commands.emplace_back().init(0, 7, state, BlendFunc::DISABLE, d.triangles(), Mat4());
            renderer.addCommand(&commands.back());
        }
        // The counter runs on over the frames, so each frame is judged by how much it rises.
        const int before = renderer.indexUploads;
        renderer.render();
        EXPECT_EQ(renderer.indexUploads - before, frames[f].uploadsIndices ? 1 : 0) << "frame " << f;
    }
}

TEST_F(RendererTest, BatchRecordsGrowByOnePointFour) {
    EXPECT_EQ(renderer.batchCapacity(), 500);
    // The pairs build on each other, since the capacity reached in one round is where the next
    // starts. 499 draws fit in 500 records, but 500 draws already make them grow, so one record
    // stays spare. 500 grows to 700, and 700 to 979 rather than 980, which fits a product with
    // binary 1.4 falling just short and being cut to an integer.
    for (auto [commands, capacity] : {std::pair{499, 500}, std::pair{500, 700}, std::pair{700, 979}}) {
        renderer.clearDrawStats();
        Scene scene(renderer);
        // Textures 1 and 2 take turns, so no two neighbouring commands can be merged and the
        // number of draws equals the number of commands.
        for (int i = 0; i < commands; ++i) scene.triangles(uint32_t(1 + i % 2), state);  // every command a new material
        renderer.render();
        EXPECT_EQ(renderer.getDrawnBatches(), commands);
        EXPECT_EQ(renderer.batchCapacity(), capacity) << commands << " draw calls";
    }
}

TEST_F(RendererTest, CustomAndGroupCommandsRunInPlaceAndNestedQueuesAreVisitedWhereTheirGroupIs) {
    Scene scene(renderer);
    // Makes a callback that adds its label to the same event list as the draws, so that their
    // relative order can be compared. The label is captured by value because the callback runs
    // later, in render().
    auto note = [this](std::string what) { return [this, what] { renderer.events.push_back(what); }; };
    scene.triangles(7, state);
    scene.custom(note("custom A"));
    scene.triangles(7, state);

    GroupCommand group;
    group.init(0);
    renderer.addCommand(&group);
    renderer.pushGroup(group.getRenderQueueID());
    scene.custom(note("nested positive"), 2);
    scene.custom(note("nested zero"));
    scene.triangles(7, state);
    scene.custom(note("nested negative"), -1);
    renderer.popGroup();

    scene.custom(note("custom B"));
    scene.custom(note("first of all"), -5);
    renderer.render();

    // Within a queue, negative orders run first, then zero in filing order, then positive,
    // whatever the order of filing: "first of all" was filed last and "nested positive" first in
    // its queue. The group's queue has its own save and restore, and these sit between the flushed
    // draw and "custom B", where the group was filed.
    const std::vector<std::string> expected = {
        "save",   "first of all",    "draw 6",      "custom A",
        "draw 6",  // flushed before the group's queue
        "save",   "nested negative", "nested zero", "draw 6",   "nested positive", "restore", "custom B", "restore",
    };
    EXPECT_EQ(drawsAndCallbacks(), expected);
    EXPECT_EQ(renderer.getRenderQueue(0).size(), 0);
    EXPECT_EQ(renderer.getRenderQueue(group.getRenderQueueID()).size(), 0);
}

TEST_F(RendererTest, EachNonEmptyGroupGetsItsStateOnceInGroupOrder) {
    std::deque<CustomCommand> commands;
    auto file = [&](float order, bool is3D, bool transparent) {
        CustomCommand& cmd = commands.emplace_back();
        cmd.init(order, Mat4(), is3D ? RenderCommand::FLAGS_RENDER_AS_3D : 0);
        cmd.setTransparent(transparent);
        renderer.addCommand(&cmd);
    };
    // Five commands fall into four groups, because the two 2D commands of order 0 share one. They
    // are filed out of order, so the sequence of events comes from the groups and not from the
    // filing. Nothing has a negative order, and that empty group leaves no entry.
    file(1, false, true);
    file(0, false, true);
    file(0, true, true);
    file(0, true, false);
    file(0, false, true);
    renderer.render();
    EXPECT_EQ(renderer.events,
              (std::vector<std::string>{"save", "group 1", "group 2", "group 3", "group 4", "restore"}));
}

TEST_F(RendererTest, GroupIdsAreRecycledLastFreedFirst) {
    RecordingRenderer fresh;
    // A renderer of its own makes the numbering start afresh. Queue 0 is the default one, so the
    // first group gets 1, and three groups make four queues.
    env.renderer = &fresh;
    auto first = std::make_unique<GroupCommand>();
    auto second = std::make_unique<GroupCommand>();
    auto third = std::make_unique<GroupCommand>();
    EXPECT_EQ(first->getRenderQueueID(), 1);
    EXPECT_EQ(second->getRenderQueueID(), 2);
    EXPECT_EQ(third->getRenderQueueID(), 3);
    second.reset();
    auto fourth = std::make_unique<GroupCommand>();
    EXPECT_EQ(fourth->getRenderQueueID(), 2);
    EXPECT_EQ(fresh.getRenderQueueCount(), 4);
    // init sets the order and leaves the id that the group got on construction unchanged.
    third->init(1);
    EXPECT_EQ(third->getRenderQueueID(), 3);
    EXPECT_FLOAT_EQ(third->getGlobalOrder(), 1);
    EXPECT_EQ(third->getType(), RenderCommand::Type::GROUP_COMMAND);
    // The groups are destroyed while fresh is still installed, before the fixture's renderer takes
    // its place again.
    first.reset();
    third.reset();
    fourth.reset();
    env.renderer = &renderer;
}

TEST_F(RendererTest, RenderWithoutAViewDrawsNothingButEmptiesTheQueues) {
    // initGLView is deliberately not called on this renderer. The queue must be emptied all the
    // same, or it would keep pointers to commands that are about to go out of scope.
    RecordingRenderer noView;
    TriangleData data;
    TrianglesCommand cmd;
    cmd.init(0, 7, state, BlendFunc::DISABLE, data.triangles(), Mat4());
    bool ran = false;
    CustomCommand custom;
    custom.drawCallback = [&] { ran = true; };
    noView.addCommand(&cmd);
    noView.addCommand(&custom);
    noView.render();
    EXPECT_TRUE(noView.events.empty());
    EXPECT_FALSE(ran);
    EXPECT_EQ(noView.getRenderQueue(0).size(), 0);
}

TEST_F(RendererTest, UnknownCommandKindsAreLoggedAndSkipped) {
    struct Odd : RenderCommand {
        // This type value gets past the check in addCommand, unlike the default type of a bare
        // RenderCommand, so the command reaches render().
        Odd() { _type = Type(1); }
    } odd;
    Scene scene(renderer);
    renderer.addCommand(&odd);
    // Filed after the odd command, so its draw shows that rendering goes on past the one that was
    // skipped.
    scene.triangles(7, state);
    testing::internal::CaptureStdout();
    renderer.render();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unknown commands in renderQueue"), std::string::npos);
    EXPECT_EQ(renderer.draws.size(), 1u);
}

// EXPECT_DEATH runs its statement in a child process, so what happens there doesn't change this
// one. The command filed below therefore remains queued after the first failed render(), and the
// second needs just a new callback.
TEST_F(RendererTest, CallerErrorsAreAssertions) {
    struct Bare : RenderCommand {
    } bare;
    CustomCommand custom;
    EXPECT_DEATH(renderer.addCommand(&bare), "Invalid Command Type");
    EXPECT_DEATH(renderer.addCommand(&custom, -1), "Invalid render queue");
    EXPECT_DEATH(renderer.addCommand(&custom, 5), "Invalid render queue");
    EXPECT_DEATH(renderer.popGroup(), "Cannot pop the default render queue");

    custom.drawCallback = [&] { renderer.addCommand(&custom); };
    renderer.addCommand(&custom);
    EXPECT_DEATH(renderer.render(), "Cannot add command while rendering");
    custom.drawCallback = [&] { renderer.pushGroup(0); };
    EXPECT_DEATH(renderer.render(), "Cannot change render queue while rendering");
    // The command is still queued here, so clean() empties the queue before the local object is
    // destroyed.
    renderer.clean();
}

TEST_F(RendererTest, OnlyTheDefaultCameraCullsAgainstTheGrownVisibleRectangle) {
    env.visibleRect = Rect(0, 0, 100, 100);
    struct Case {
        bool defaultCamera;
        float x, y;
        bool visible;
    };
    // The object is 20 x 20, so its centre lies 10 beyond its position. Half its size is added on
    // each side of the rectangle from 0 to 100, which gives -10 to 110 for the centre; the edge
    // counts as inside. At x = 95 the centre is 105 and visible, at x = 105 it is 115 and culled.
    const Case cases[] = {
        {false, 500, 500, true},  // another camera visiting: never culled
        {true, 50, 50, true},    {true, 200, 50, false},
        {true, 95, 50, true},    // centre at 105, inside the right edge grown by half the width to 110
        {true, 105, 50, false},  // centre at 115
        {true, -20, 50, true},   // centre at -10, on the grown left edge
        {true, -25, 50, false},  // centre at -15
    };
    for (const Case& c : cases) {
        env.defaultCameraVisiting = c.defaultCamera;
        Mat4 transform;
        transform.m[12] = c.x;
        transform.m[13] = c.y;
        EXPECT_EQ(renderer.checkVisibility(transform, Size(20, 20)), c.visible) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace tern
