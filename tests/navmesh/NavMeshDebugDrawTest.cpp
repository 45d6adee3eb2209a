/*
 * Checks the recorder that turns Detour's debug-draw calls into batches for the renderer. begin(),
 * vertex() and end() append to one shared vertex list, and each finished primitive keeps a range
 * into it together with its type, depth mask and size. The last test goes through the mesh, which
 * records nothing until debug drawing is enabled and then queues a single command.
 */
#include "tern/navmesh/NavMeshDebugDraw.h"

#include <gtest/gtest.h>

#include <DebugDraw.h>

#include "NavMeshTestSupport.h"
#include "tern/navmesh/NavMeshAgent.h"
#include "tern/navmesh/NavMeshObstacle.h"
#include "tern/renderer/RenderQueue.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"

namespace tern {
namespace {

using test::NavMeshSceneTest;

// duRGBA packs red into the lowest byte and alpha into the highest. The factor is 1/255, so 128
// becomes about 0.502.
TEST(NavMeshDebugDraw, ColoursComeFromTheLowByteUp) {
    const Vec4 c = NavMeshDebugDraw::getColor(duRGBA(255, 128, 0, 255));
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_EQ(c.y, 128 * 0.003921569f);
    EXPECT_EQ(c.z, 0.0f);
    EXPECT_EQ(c.w, 1.0f);
}

TEST(NavMeshDebugDraw, PrimitivesRecordTheirKindDepthMaskAndVertices) {
    NavMeshDebugDraw draw;
    const struct {
        duDebugDrawPrimitives kind;
        uint32_t type;
    } kinds[] = {{DU_DRAW_POINTS, 0}, {DU_DRAW_LINES, GL_LINES}, {DU_DRAW_TRIS, GL_TRIANGLES}, {DU_DRAW_QUADS, 0}};
    // Points and quads map to 0, as they have no GL type here.
    for (const auto& k : kinds) EXPECT_EQ(NavMeshDebugDraw::getPrimitiveType(k.kind), k.type);

    draw.vertex(0, 0, 0, 0);  // no primitive open: dropped
    draw.end();               // nothing open: nothing happens
    // The mask is captured by begin(), so it has to be set before the primitive is opened.
    draw.depthMask(false);
    draw.begin(DU_DRAW_TRIS, 3.0f);
    draw.vertex(1, 2, 3, duRGBA(0, 0, 255, 255));
    draw.depthMask(true);       // the open primitive keeps its mask
    draw.begin(DU_DRAW_LINES);  // ignored: the vertices go on into the triangles
    const float p[3] = {4, 5, 6};
    draw.vertex(p, 0);
    const float uv[2] = {0, 0};
    draw.vertex(p, 0, uv);  // textured forms add nothing
    draw.vertex(1, 1, 1, 0, 0, 0);
    draw.end();
    draw.begin(DU_DRAW_LINES, 2.0f);
    draw.vertex(7, 8, 9, 0);
    draw.end();

    ASSERT_EQ(draw.getPrimitives().size(), 2u);
    const auto& tris = draw.getPrimitives()[0];
    EXPECT_EQ(tris.type, uint32_t(GL_TRIANGLES));
    EXPECT_FALSE(tris.depthMask);
    // Ranges are half open and index the shared list: the triangles own vertices 0 and 1, and the
    // lines start at 2, where the triangles end.
    EXPECT_EQ(tris.start, 0u);
    EXPECT_EQ(tris.end, 2u);
    EXPECT_EQ(tris.size, 3.0f);
    const auto& lines = draw.getPrimitives()[1];
    // The mask set while the triangles were open takes effect with the next primitive.
    EXPECT_TRUE(lines.depthMask);
    EXPECT_EQ(lines.start, 2u);
    EXPECT_EQ(lines.end, 3u);
    EXPECT_EQ(draw.getVertices()[1].position, Vec3(4, 5, 6));
    EXPECT_EQ(draw.getVertices()[0].color.z, 1.0f);

    draw.clear();
    EXPECT_TRUE(draw.getVertices().empty());
    EXPECT_TRUE(draw.getPrimitives().empty());
}

// Indices must be wider than 16 bits: in 16 bits, 70000 would wrap to 70000 - 65536 = 4464, and
// the second primitive would point into the first one's vertices.
TEST(NavMeshDebugDraw, MoreThan65535VerticesKeepTheirIndices) {
    NavMeshDebugDraw draw;
    draw.begin(DU_DRAW_LINES);
    for (int i = 0; i < 70000; ++i) draw.vertex(float(i), 0, 0, 0);
    draw.end();
    draw.begin(DU_DRAW_LINES);
    draw.vertex(0, 0, 0, 0);
    draw.vertex(1, 0, 0, 0);
    draw.end();
    ASSERT_EQ(draw.getPrimitives().size(), 2u);
    EXPECT_EQ(draw.getPrimitives()[0].end, 70000u);
    EXPECT_EQ(draw.getPrimitives()[1].start, 70000u);
    EXPECT_EQ(draw.getPrimitives()[1].end, 70002u);
}

TEST_F(NavMeshSceneTest, DebugDrawRecordsOnlyWhenEnabled) {
    place(NavMeshAgent::create(NavMeshAgentParam()), Vec3(4, 0, 4));
    place(NavMeshObstacle::create(1, 2), Vec3(20, 0, 20));
    // One step lets the agent and the obstacle be updated before anything is drawn.
    step(1);
    Renderer renderer;
    mesh->debugDraw(&renderer);
    // While drawing is disabled, neither the vertex list nor the render queue may be touched.
    EXPECT_TRUE(mesh->getDebugDrawer().getVertices().empty());
    EXPECT_EQ(renderer.getRenderQueue(0).size(), 0);

    mesh->setDebugDrawEnable(true);
    mesh->debugDraw(&renderer);
    EXPECT_EQ(renderer.getRenderQueue(0).size(), 1);
    const auto& primitives = mesh->getDebugDrawer().getPrimitives();
    // Obstacle (solid, wire) with depth writes, then the mesh without, agents (two passes) and the
    // connections' lines.
    ASSERT_GE(primitives.size(), 8u);
    EXPECT_EQ(primitives[0].type, uint32_t(GL_TRIANGLES));
    EXPECT_TRUE(primitives[0].depthMask);
    EXPECT_EQ(primitives[1].type, uint32_t(GL_LINES));
    EXPECT_FALSE(primitives[2].depthMask);
    // The connections come last. At two vertices per segment, the sum below is 4 + 160 + 16 + 8 =
    // 188.
    EXPECT_EQ(primitives.back().type, uint32_t(GL_LINES));
    // Two short lines, two circles of 40 segments, an arc of 8 with heads at both ends (both ways).
    EXPECT_EQ(primitives.back().end - primitives.back().start, 4u + 2 * 80 + 16 + 2 * 4);
    // The mesh was drawn without depth writes, so the mask has to be switched back on by the end.
    EXPECT_TRUE(mesh->getDebugDrawer().getCurrentDepthMask());
    renderer.clean();
}

}  // namespace
}  // namespace tern
