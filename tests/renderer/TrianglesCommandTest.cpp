/*
 * Checks how draw commands derive their batching key, index count and shared quad indices, without
 * drawing anything. Triangle commands are initialised with a headless program state and then asked
 * for the values they computed, while wrong arguments must end in an assertion. Quad commands
 * share one static index array that outlives each test, so its starting capacity depends on what
 * ran before in the same process. The quad test therefore measures growth from the capacity it
 * finds.
 */
#include "tern/renderer/TrianglesCommand.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include "RendererTestSupport.h"
#include "tern/renderer/QuadCommand.h"

namespace tern {
namespace {

using test::headlessProgramState;
using test::TriangleData;

class TrianglesCommandTest : public ::testing::Test {
protected:
    // Empties the autorelease pool after each test, so pooled objects do not pile up from one test
    // to the next.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// Uses a fresh command for each call, so nothing from an earlier init can leak into the id. Only
// the number leaves the function; the triangle data ends with it.
uint32_t materialOf(GLProgramState* state, uint32_t texture, BlendFunc blend) {
    TriangleData data;
    TrianglesCommand cmd;
    cmd.init(0, texture, state, blend, data.triangles(), Mat4());
    return cmd.getMaterialID();
}

TEST_F(TrianglesCommandTest, MaterialIdIsTheHashOfProgramTextureAndBlendFactors) {
    GLProgramState* state = headlessProgramState();
    // A second state object around the same program: the id has to follow the program, or sprites
    // with separate states could not be batched together.
    GLProgramState* otherStateSameProgram = GLProgramState::create(state->getGLProgram());
    const BlendFunc premultiplied = BlendFunc::ALPHA_PREMULTIPLIED;

    const uint32_t id = materialOf(state, 5, premultiplied);
    // Four 32-bit words, 16 bytes without padding, hashed with seed 0. The order is program,
    // texture, source factor, destination factor, and the headless program contributes 0.
    const uint32_t key[4] = {0, 5, premultiplied.src, premultiplied.dst};
    EXPECT_EQ(id, XXH32(key, sizeof(key), 0));
    EXPECT_EQ(materialOf(otherStateSameProgram, 5, premultiplied), id);
    // From here each check changes a single input: the texture, then the destination factor, then
    // the source factor.
    EXPECT_NE(materialOf(state, 6, premultiplied), id);
    EXPECT_NE(materialOf(state, 5, BlendFunc{premultiplied.src, GL_ONE}), id);
    EXPECT_NE(materialOf(state, 5, BlendFunc{GL_SRC_ALPHA, premultiplied.dst}), id);
}

TEST_F(TrianglesCommandTest, CustomUniformsGiveIdZeroAndSkipBatchingForGood) {
    TriangleData data;
    TrianglesCommand cmd;
    cmd.init(0, 5, headlessProgramState(true), BlendFunc::ALPHA_PREMULTIPLIED, data.triangles(), Mat4());
    EXPECT_EQ(cmd.getMaterialID(), 0u);
    EXPECT_TRUE(cmd.isSkipBatching());

    // Initialises the same command again, now without custom uniforms. The id is computed afresh,
    // but the skip flag stays set from the first init.
    cmd.init(0, 5, headlessProgramState(false), BlendFunc::ALPHA_PREMULTIPLIED, data.triangles(), Mat4());
    EXPECT_NE(cmd.getMaterialID(), 0u);
    EXPECT_TRUE(cmd.isSkipBatching());
}

TEST_F(TrianglesCommandTest, IndexCountIsLoweredToAMultipleOfThreeAndLogged) {
    TriangleData data(2);
    auto triangles = data.triangles();
    // 7 is not a whole number of triangles: 7 / 3 = 2, and 2 * 3 = 6 indices remain. The vertex
    // count is left at 8.
    triangles.indexCount = 7;
    TrianglesCommand cmd;
    testing::internal::CaptureStdout();
    cmd.init(0, 1, headlessProgramState(), BlendFunc::DISABLE, triangles, Mat4());
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("Resize indexCount from 7 to 6, size must be multiple times of 3"),
        std::string::npos);
    EXPECT_EQ(cmd.getIndexCount(), 6);
    EXPECT_EQ(cmd.getVertexCount(), 8);
    EXPECT_EQ(cmd.getType(), RenderCommand::Type::TRIANGLES_COMMAND);
}

// EXPECT_DEATH runs its statement in a child process, so the command here stays untouched between
// cases. Each case breaks one argument and keeps the others valid.
TEST_F(TrianglesCommandTest, CallerErrorsAreAssertions) {
    TriangleData data;
    TrianglesCommand cmd;
    EXPECT_DEATH(cmd.init(0, 1, nullptr, BlendFunc::DISABLE, data.triangles(), Mat4()), "Invalid GLProgramState");
    auto negative = data.triangles();
    negative.vertCount = -4;
    EXPECT_DEATH(cmd.init(0, 1, headlessProgramState(), BlendFunc::DISABLE, negative, Mat4()), "negative count");
    auto missing = data.triangles();
    missing.verts = nullptr;
    EXPECT_DEATH(cmd.init(0, 1, headlessProgramState(), BlendFunc::DISABLE, missing, Mat4()), "no data");
}

TEST_F(TrianglesCommandTest, QuadCommandsShareOneIndexArrayThatGrowsExactlyAndOnlyWhenNeeded) {
    const int before = QuadCommand::getSharedIndexCapacity();
    // Picks a count that must force growth whatever the capacity is now. A negative capacity
    // counts as 0 and gives 10 quads, or 60 indices; a capacity of 60 gives 20 quads, or 120
    // indices.
    const int quads = std::max(before, 0) / 6 + 10;
    std::vector<V3F_C4B_T2F_Quad> storage(size_t(quads) + 1);
    GLProgramState* state = headlessProgramState();

    QuadCommand first;
    testing::internal::CaptureStdout();
    first.init(0, 1, state, BlendFunc::DISABLE, storage.data(), quads, Mat4());
    const std::string expected = "tern: QuadCommand: resizing index size from [" + std::to_string(before) + "] to [" +
                                 std::to_string(quads * 6) + "]";
    EXPECT_NE(testing::internal::GetCapturedStdout().find(expected), std::string::npos) << expected;
    EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), quads * 6);
    EXPECT_EQ(first.getVertexCount(), quads * 4);
    EXPECT_EQ(first.getIndexCount(), quads * 6);
    // The indices come from the shared array, whereas the vertices point straight into the
    // caller's storage, which has to outlive the command.
    EXPECT_EQ(first.getIndices(), QuadCommand::getSharedIndices());
    EXPECT_EQ(first.getVertices(), &storage[0].topLeft);

    QuadCommand smaller;
    testing::internal::CaptureStdout();
    // 5 quads need 30 indices and the array already holds at least 60, so it neither grows nor
    // shrinks.
    smaller.init(0, 1, state, BlendFunc::DISABLE, storage.data(), 5, Mat4());
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("resizing"), std::string::npos);
    EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), quads * 6);

    QuadCommand larger;
    larger.init(0, 1, state, BlendFunc::DISABLE, storage.data(), quads + 1, Mat4());
    EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), (quads + 1) * 6);

    // Fetched after the last growth, since growing may move the array. Quad 2 starts at index 2 *
    // 6 = 12 and at vertex 2 * 4 = 8; its triangles are 8, 9, 10 and 11, 10, 9.
    const unsigned short* quad2 = QuadCommand::getSharedIndices() + 2 * 6;
    EXPECT_EQ(std::vector<unsigned short>(quad2, quad2 + 6), (std::vector<unsigned short>{8, 9, 10, 11, 10, 9}));
    // The first slot past the previous capacity, which shows that the added part was filled too.
    const unsigned short* last = QuadCommand::getSharedIndices() + quads * 6;
    EXPECT_EQ(last[0], quads * 4);
    EXPECT_EQ(last[5], quads * 4 + 1);
}

// One quad of storage is enough because the count must be refused before any vertex is read. With
// four vertices per quad, 16-bit indices reach at most 65536 / 4 = 16384 quads.
TEST_F(TrianglesCommandTest, QuadCountBeyondSixteenBitIndicesIsRefused) {
    V3F_C4B_T2F_Quad quad{};
    QuadCommand cmd;
    EXPECT_DEATH(cmd.init(0, 1, headlessProgramState(), BlendFunc::DISABLE, &quad, QuadCommand::MAX_QUADS + 1, Mat4()),
                 "Invalid quad count");
    EXPECT_DEATH(cmd.init(0, 1, headlessProgramState(), BlendFunc::DISABLE, &quad, -1, Mat4()), "Invalid quad count");
}

}  // namespace
}  // namespace tern
