/*
 * Draws a coloured cube through the renderer along several paths and compares pixels read back
 * from a small target, with and without vertex array objects. The cube's vertices and indices go
 * into a vertex and an index buffer, a binding, a set of streams or attribute pointers describes
 * their layout, and a command carries them to the renderer, which draws on render(). The paths
 * differ in where the program state comes from: the pass, the material's target or the command
 * itself. Further tests cover buffer bounds, reference counts of stream buffers, and the bytes
 * hashed into a material ID.
 */
#include "RendererGLTestSupport.h"  // epoxy and GLFW first

#include "tern/renderer/Material.h"
#include "tern/renderer/MeshCommand.h"
#include "tern/renderer/MeshData.h"
#include "tern/renderer/Pass.h"
#include "tern/renderer/PrimitiveCommand.h"
#include "tern/renderer/VertexAttribBinding.h"
#include "tern/renderer/VertexBuffer.h"
#include "tern/renderer/VertexData.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/LogCapture.h"

using namespace tern;
using tern::test::ColourTarget;
using tern::test::describe;

namespace {

// Side of the square target in pixels. Clip space from -1 to 1 covers it, so one unit is 32
// pixels; the sample coordinates in the tests are worked out for this size.
constexpr int kSize = 64;

// The normal is there for the binding to skip: the colour program has no such attribute.
struct CubeVertex {
    float position[3];
    float normal[3];
    float colour[4];
};
// Ten floats of 4 bytes, with position at 0, normal at 12 and colour at 24. Some layouts below
// write these numbers by hand, so a changed field means changing them too.
static_assert(sizeof(CubeVertex) == 40, "the attribute offsets below assume this");

// One side of the cube: its outward normal and two unit axes, u and v, that span it.
struct Face {
    Vec3 normal, u, v;
    Color4F colour;
};

// Faces wound counter-clockwise seen from outside (u x v = normal). The faces turned away from the
// camera come last, so they would paint over the visible ones if culling did not drop them.
const std::vector<Face> kFaces = {
    {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0), Color4F(1, 0, 0, 1)},   // front: red
    {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), Color4F(1, 1, 0, 1)},  // left: yellow
    {Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0), Color4F(0, 1, 0, 1)},  // back: green
    {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Color4F(0, 0, 1, 1)},   // right: blue
    {Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0), Color4F(1, 0, 1, 1)},   // top
    {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), Color4F(0, 1, 1, 1)},  // bottom
};

// Appends the cube's 24 vertices and 36 indices. Corners aren't shared between faces, because a
// vertex carries the colour of its own face.
void cubeData(std::vector<CubeVertex>* vertices, std::vector<uint16_t>* indices) {
    // Offsets along u and v, in counter-clockwise order, so the triangles keep the winding that
    // culling relies on.
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const Face& face : kFaces) {
        const auto base = uint16_t(vertices->size());
        for (const auto& c : corners) {
            // For the front face and the first corner: (0, 0, 0.5) + (-0.5, 0, 0) + (0, -0.5, 0)
            // gives (-0.5, -0.5, 0.5).
            const Vec3 p = face.normal * 0.5f + face.u * c[0] + face.v * c[1];
            vertices->push_back(
                {{p.x, p.y, p.z}, {0, 0, 0}, {face.colour.r, face.colour.g, face.colour.b, face.colour.a}});
        }
        // Two triangles split along the diagonal from corner 0 to corner 2. The second face starts
        // at base 4 and gets 4, 5, 6, 4, 6, 7.
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices->push_back(uint16_t(base + i));
    }
}

// The parameter says whether the renderer works with vertex array objects; the pictures expected
// are the same either way.
class MeshGL : public test::RendererGLTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        RendererGLTest::SetUp();
        useRenderer(GetParam());
        // The renderer reads this matrix through the environment. Depth from -2 to 2 leaves room
        // for the turned cube, whose corners reach about 0.71 from the y axis.
        Mat4::createOrthographicOffCenter(-1, 1, -1, 1, -2, 2, &env.projection);
    }
};

// Turned 45 degrees about y: the front face shows on the right half, the left face on the left.
Mat4 cubeModelView() {
    Mat4 mv;
    // A front face corner at x = 0.5, z = 0.5 moves to x = 0.707, and one at x = -0.5 moves to 0.
    // The front face therefore covers pixels 32 to about 54, and the left face about 9 to 32.
    Mat4::createRotationY(float(M_PI) / 4, &mv);
    return mv;
}

}  // namespace

TEST_P(MeshGL, CubeWithAMaterialPassDrawsItsFrontFaces) {
    std::vector<CubeVertex> vertices;
    std::vector<uint16_t> indices;
    cubeData(&vertices, &indices);
    VertexBuffer* vb = VertexBuffer::create(sizeof(CubeVertex), int(vertices.size()));
    IndexBuffer* ib = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, int(indices.size()));
    ASSERT_NE(vb, nullptr);
    ASSERT_NE(ib, nullptr);
    ASSERT_TRUE(vb->updateVertices(vertices.data(), int(vertices.size()), 0));
    ASSERT_TRUE(ib->updateIndices(indices.data(), int(indices.size()), 0));
    // The last number of an entry is the bytes it takes up in the vertex, and offsets follow from
    // the entries before it. The normal must be listed even though no attribute takes it, or
    // colour would be read from byte 12.
    MeshVertexData* vertexData = MeshVertexData::create(vb, {{3, GL_FLOAT, GLProgram::VERTEX_ATTRIB_POSITION, 12},
                                                             {3, GL_FLOAT, GLProgram::VERTEX_ATTRIB_NORMAL, 12},
                                                             {4, GL_FLOAT, GLProgram::VERTEX_ATTRIB_COLOR, 16}});
    MeshIndexData* indexData = MeshIndexData::create(ib, vertexData);
    // Opened before the binding is created, since that is when the missing attribute is logged.
    test::LogCapture log;

    GLProgramState* state =
        GLProgramState::create(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR));
    ASSERT_NE(state, nullptr);
    Material* material = Material::create();
    Technique* technique = Technique::create(material);
    material->addTechnique(technique);
    Pass* pass = Pass::createWithGLProgramState(technique, state);
    technique->addPass(pass);
    VertexAttribBinding* binding = VertexAttribBinding::create(indexData, state);
    ASSERT_NE(binding, nullptr);
    EXPECT_TRUE(log.contains("tern: warning: Attribute not found: a_normal"));
    EXPECT_EQ(VertexAttribBinding::create(indexData, state), binding);  // shared per pair
    EXPECT_EQ(binding->getVAO() != 0, GetParam());
    // Bits 0 and 1 are position and colour; the skipped normal adds no bit.
    EXPECT_EQ(binding->getVertexAttribsFlags(), 0b11u);
    pass->setVertexAttribBinding(binding);
    // The index order draws the hidden faces last, so the pixel checks fail if this state doesn't
    // reach GL.
    pass->getStateBlock()->setCullFace(true);
    pass->getStateBlock()->setCullFaceSide(RenderState::CULL_FACE_SIDE_BACK);
    pass->getStateBlock()->setBlend(false);

    ColourTarget target(kSize);
    // The renderer is handed the command's address, so the command has to live until render()
    // returns.
    MeshCommand command;
    command.init(0, material, vb->getVBO(), ib->getVBO(), GL_TRIANGLES, GL_UNSIGNED_SHORT, ssize_t(indices.size()),
                 cubeModelView(), 0);
    // Clears the counters so that the numbers checked below belong to this draw alone.
    renderer->clearDrawStats();
    renderer->addCommand(&command);
    renderer->render();

    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    // Counts the indices submitted, 6 faces of 6, including those of the faces GL culls.
    EXPECT_EQ(renderer->getDrawnVertices(), 36);
    // The cube spans pixels 16 to 48 in y and about 9 to 54 in x. Samples at x 43 and 21 lie near
    // the middle of the two visible faces, while y 56 and x 60 fall outside and must show the
    // background.
    const struct {
        int x, y;
        Color4B colour;
    } samples[] = {
        {43, 32, Color4B(255, 0, 0, 255)},                                     // front
        {21, 32, Color4B(255, 255, 0, 255)},                                   // left
        {43, 20, Color4B(255, 0, 0, 255)},   {32, 56, Color4B(0, 0, 0, 255)},  // above the cube
        {60, 32, Color4B(0, 0, 0, 255)},                                       // beside it
    };
    for (const auto& s : samples) {
        const Color4B actual = target.pixel(s.x, s.y);
        EXPECT_EQ(describe(actual), describe(s.colour)) << "at (" << s.x << ", " << s.y << ")";
    }
    // The pass put culling back to its default off.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_P(MeshGL, PrimitiveCommandDrawsTheCubeFromItsStreams) {
    std::vector<CubeVertex> vertices;
    std::vector<uint16_t> indices;
    cubeData(&vertices, &indices);
    VertexBuffer* vb = VertexBuffer::create(sizeof(CubeVertex), int(vertices.size()));
    IndexBuffer* ib = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, int(indices.size()));
    ASSERT_TRUE(vb->updateVertices(vertices.data(), int(vertices.size()), 0));
    ASSERT_TRUE(ib->updateIndices(indices.data(), int(indices.size()), 0));
    VertexData* data = VertexData::create();
    // Given colour first: streams are applied by ascending location whatever the order of setting.
    ASSERT_TRUE(data->setStream(vb, {false, 24, GLProgram::VERTEX_ATTRIB_COLOR, GL_FLOAT, 4}));
    // Streams give their byte offset outright, here 0 and for colour 24, so the normal between
    // them needs no entry.
    ASSERT_TRUE(data->setStream(vb, {false, 0, GLProgram::VERTEX_ATTRIB_POSITION, GL_FLOAT, 3}));
    // A null buffer is refused and adds no stream, as the count of 2 confirms.
    EXPECT_FALSE(data->setStream(nullptr, {}));
    EXPECT_EQ(data->getVertexStreamCount(), 2);
    Primitive* primitive = Primitive::create(data, ib, GL_TRIANGLES);
    ASSERT_NE(primitive, nullptr);
    // The first two faces only: 12 indices from index 0.
    primitive->setStart(0);
    // These are the front and left faces, the two turned towards the camera, so the picture comes
    // out right with no culling set up.
    primitive->setCount(12);

    GLProgramState* state =
        GLProgramState::create(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR));
    ColourTarget target(kSize);
    PrimitiveCommand command;
    command.init(0, 0, state, BlendFunc::DISABLE, primitive, cubeModelView());
    renderer->clearDrawStats();
    renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    // Follows the count set on the primitive, not the 36 indices in the buffer.
    EXPECT_EQ(renderer->getDrawnVertices(), 12);
    EXPECT_EQ(describe(target.pixel(43, 32)), describe(Color4B(255, 0, 0, 255)));
    EXPECT_EQ(describe(target.pixel(21, 32)), describe(Color4B(255, 255, 0, 255)));
    // The command must leave no buffer bound, in either mode. The element array binding is part of
    // the vertex array object, so the second check reads the one current after the draw.
    EXPECT_EQ(test::currentInteger(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(test::currentInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
}

TEST_P(MeshGL, PassWithoutAProgramStateDrawsWithItsTargetsAndClonesShareTheBinding) {
    std::vector<CubeVertex> vertices;
    std::vector<uint16_t> indices;
    cubeData(&vertices, &indices);
    VertexBuffer* vb = VertexBuffer::create(sizeof(CubeVertex), int(vertices.size()));
    IndexBuffer* ib = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, int(indices.size()));
    ASSERT_TRUE(vb->updateVertices(vertices.data(), int(vertices.size()), 0));
    ASSERT_TRUE(ib->updateIndices(indices.data(), int(indices.size()), 0));
    // Position is given 24 bytes though it reads 3 floats, which steps over the normal: colour
    // starts at 24 and the entries still add up to the 40-byte vertex.
    MeshIndexData* indexData =
        MeshIndexData::create(ib, MeshVertexData::create(vb, {{3, GL_FLOAT, GLProgram::VERTEX_ATTRIB_POSITION, 24},
                                                              {4, GL_FLOAT, GLProgram::VERTEX_ATTRIB_COLOR, 16}}));
    GLProgramState* targetState =
        GLProgramState::create(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR));
    Material* material = Material::create();
    // The pass is created without a program state, so the draw has to fetch one through this
    // function. The lambda captures a plain pointer and holds no reference to the state.
    material->setTarget(nullptr, [targetState] { return targetState; });
    Technique* technique = Technique::create(material);
    material->addTechnique(technique);
    Pass* pass = Pass::create(technique);
    technique->addPass(pass);
    VertexAttribBinding* binding = VertexAttribBinding::create(indexData, targetState);
    pass->setVertexAttribBinding(binding);
    pass->getStateBlock()->setCullFace(true);

    // Read just before cloning, so that the single reference taken by the copy shows as a
    // difference of one.
    const unsigned int references = binding->getReferenceCount();
    // Set for the clone and hash checks only. The clone shares the binding but gets a program
    // state of its own, so changes to one pass's state don't show in the other.
    pass->setGLProgramState(targetState);
    Pass* copy = pass->clone();
    EXPECT_EQ(binding->getReferenceCount(), references + 1);
    EXPECT_EQ(copy->getVertexAttributeBinding(), binding);
    ASSERT_NE(copy->getGLProgramState(), nullptr);
    EXPECT_NE(copy->getGLProgramState(), targetState);
    // The hash is the program name XORed with two constants: name 3 would give 0xFFFFFFFC and then
    // 0xEDCBA984.
    EXPECT_EQ(pass->getHash(), targetState->getGLProgram()->getProgram() ^ 0xFFFFFFFFu ^ 0x12345678u);
    // Takes the state away again before drawing; otherwise the draw would use the pass's own state
    // and not test the material's target.
    pass->setGLProgramState(nullptr);

    ColourTarget target(kSize);
    MeshCommand command;
    command.init(0, material, vb->getVBO(), ib->getVBO(), GL_TRIANGLES, GL_UNSIGNED_SHORT, ssize_t(indices.size()),
                 cubeModelView(), 0);
    command.setSkipBatching(true);
    renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(describe(target.pixel(43, 32)), describe(Color4B(255, 0, 0, 255)));
    EXPECT_EQ(describe(target.pixel(21, 32)), describe(Color4B(255, 255, 0, 255)));
}

TEST_P(MeshGL, BatchedCommandsWithAProgramStateShareOneSetUp) {
    std::vector<CubeVertex> vertices;
    std::vector<uint16_t> indices;
    cubeData(&vertices, &indices);
    VertexBuffer* vb = VertexBuffer::create(sizeof(CubeVertex), int(vertices.size()));
    IndexBuffer* ib = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, int(indices.size()));
    ASSERT_TRUE(vb->updateVertices(vertices.data(), int(vertices.size()), 0));
    ASSERT_TRUE(ib->updateIndices(indices.data(), int(indices.size()), 0));
    GLProgramState* state =
        GLProgramState::create(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR));
    // With a buffer bound, GL reads these pointers as byte offsets into it, here 0 and 24, not as
    // addresses.
    state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(CubeVertex),
                                  reinterpret_cast<GLvoid*>(offsetof(CubeVertex, position)));
    state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(CubeVertex),
                                  reinterpret_cast<GLvoid*>(offsetof(CubeVertex, colour)));
    // These commands have no material or pass, so culling and blending come from a state block
    // handed to them directly.
    RenderState::StateBlock* block = RenderState::StateBlock::create();
    block->setCullFace(true);
    block->setBlend(false);

    // Two cubes, left and right of the middle, both through one set-up of buffers and arrays.
    ColourTarget target(kSize);
    Mat4 left = cubeModelView(), right = cubeModelView();
    left.scale(0.5f);
    right.scale(0.5f);
    // Element 12 of the column-major matrix is the x translation. Half a unit is 16 pixels, which
    // moves the cubes from the middle at 32 to 16 and 48.
    left.m[12] = -0.5f;
    right.m[12] = 0.5f;
    MeshCommand first, second;
    // The two commands differ in their matrix alone; program state, block and buffers are the
    // same, so one set-up can serve both.
    first.init(0, 0, state, block, vb->getVBO(), ib->getVBO(), GL_TRIANGLES, GL_UNSIGNED_SHORT, ssize_t(indices.size()),
               left, 0);
    second.init(0, 0, state, block, vb->getVBO(), ib->getVBO(), GL_TRIANGLES, GL_UNSIGNED_SHORT,
                ssize_t(indices.size()), right, 0);
    renderer->clearDrawStats();
    renderer->addCommand(&first);
    renderer->addCommand(&second);
    renderer->render();
    // Sharing the set-up doesn't merge the draws: each cube has its own matrix and counts as a
    // batch, with 36 indices apiece.
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    EXPECT_EQ(renderer->getDrawnVertices(), 72);
    // Half-size cubes centred at x 16 and 48: each shows its left side (yellow) and front (red).
    const struct {
        // A half-size cube reaches about 11 pixels to either side of its centre and 8 up and down.
        // That leaves a gap from about 27 to 37, where x 32 must be black, and y 50 lies beyond
        // both cubes.
        int x, y;
        Color4B colour;
    } samples[] = {
        {10, 32, Color4B(255, 255, 0, 255)}, {22, 32, Color4B(255, 0, 0, 255)}, {32, 32, Color4B(0, 0, 0, 255)},
        {42, 32, Color4B(255, 255, 0, 255)}, {54, 32, Color4B(255, 0, 0, 255)}, {16, 50, Color4B(0, 0, 0, 255)},
    };
    for (const auto& s : samples)
        EXPECT_EQ(describe(target.pixel(s.x, s.y)), describe(s.colour)) << "at (" << s.x << ", " << s.y << ")";
    // The group of commands has to undo its shared state after the last draw, or culling and the
    // vertex buffer would leak into what is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(test::currentInteger(GL_ARRAY_BUFFER_BINDING), 0);
}

// Bool() runs each MeshGL test with false and true, and the lambda turns the value into a readable
// suffix for the test's name.
INSTANTIATE_TEST_SUITE_P(VertexArrayObjects, MeshGL, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& test) {
    return test.param ? "WithVAO" : "WithoutVAO";
});

using BuffersGL = test::GLTest;

TEST_F(BuffersGL, UpdatesOutsideTheStoreAreRefusedWithALogLine) {
    // A zero vertex size or a zero count gives no buffer at all.
    EXPECT_EQ(VertexBuffer::create(0, 10), nullptr);
    EXPECT_EQ(VertexBuffer::create(12, 0), nullptr);
    EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 0), nullptr);
    // The size is in bytes, not indices: 6 indices of 4 bytes make 24, and 6 of 2 bytes make 12.
    EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 6)->getSize(), 24);
    EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6)->getSize(), 12);

    VertexBuffer* vb = VertexBuffer::create(4, 100);
    IndexBuffer* ib = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 8);
    std::vector<uint32_t> words(100);
    // Word i holds i + 1, so an untouched vertex 95 reads back as 96 and vertex 99 as 100.
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint32_t(i + 1);
    ASSERT_TRUE(vb->updateVertices(words.data(), 100, 0));

    test::LogCapture log;
    const std::vector<uint32_t> marks(10, 0xABCDEF01u);
    // Vertices 95 to 104 would run past the 100 in the store. The whole write is refused, not cut
    // down to the five that fit.
    EXPECT_FALSE(vb->updateVertices(marks.data(), 10, 95));
    EXPECT_TRUE(log.contains("updated vertices exceed the max size of vertex buffer"));
    // Five indices from index 4 would end at 9, one past the 8 the buffer holds.
    EXPECT_FALSE(ib->updateIndices(marks.data(), 5, 4));
    EXPECT_TRUE(log.contains("updated indices exceed the max size of index buffer"));
    // An empty update and a null source also return false.
    EXPECT_FALSE(vb->updateVertices(marks.data(), 0, 0));
    EXPECT_FALSE(vb->updateVertices(nullptr, 1, 0));
    // A negative start is no failure: it is raised to 0, the write goes ahead and a warning is
    // logged.
    EXPECT_TRUE(vb->updateVertices(marks.data(), 1, -3));
    EXPECT_TRUE(log.contains("Update vertices with begin = -3, will set begin to 0"));

    // The refused write left the end of the store alone; the clamped one went to vertex 0.
    std::vector<uint32_t> back(100);
    glBindBuffer(GL_ARRAY_BUFFER, vb->getVBO());
    // Reads the store back from GL, 100 vertices of 4 bytes, to check what the buffer really holds
    // and not just the return values.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 400, back.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(back[0], 0xABCDEF01u);
    EXPECT_EQ(back[95], 96u);
    EXPECT_EQ(back[99], 100u);
}

TEST_F(BuffersGL, ReplacingAStreamReleasesOnlyAnotherBuffer) {
    VertexBuffer* first = VertexBuffer::create(8, 4);
    VertexBuffer* second = VertexBuffer::create(8, 4);
    VertexData* data = VertexData::create();
    // One attribute is used for the three setStream calls below, so the later ones replace the
    // stream instead of adding another.
    const VertexStreamAttribute position{false, 0, GLProgram::VERTEX_ATTRIB_POSITION, GL_FLOAT, 2};
    ASSERT_TRUE(data->setStream(first, position));
    // One reference from creation and one held by the stream.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    ASSERT_TRUE(data->setStream(first, position));
    // Setting the same buffer again must not change the count: an extra retain would leak it, an
    // extra release would free it too early.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    ASSERT_TRUE(data->setStream(second, position));
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(data->getStreamBuffer(GLProgram::VERTEX_ATTRIB_POSITION), second);
    data->removeStream(GLProgram::VERTEX_ATTRIB_POSITION);
    // Removing the stream gives back its reference, leaving the one from creation.
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(data->getVertexStreamCount(), 0);
    EXPECT_EQ(Primitive::create(nullptr, nullptr, GL_TRIANGLES), nullptr);
}

TEST(PassDeathTest, TargetNeedsATechniqueAndAMaterial) {
    EXPECT_DEATH(Pass::create(nullptr)->getTarget(), "Pass must have a Technique and Material");
}

TEST(MeshCommand, MaterialIdHashesATwentyEightByteRecord) {
    MeshCommand command;
    // A made-up address: it may go into the hash as a number but must not be read through.
    void* state = reinterpret_cast<void*>(uintptr_t(0x1122334455667788ull));
    command.genMaterialID(7, state, 9, 10, BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    // The fields are packed by hand: 4 + 8 + 4 + 4 + 4 + 4 = 28 bytes, with the pointer at offset
    // 4. A plain struct would usually be padded to 32 on a 64-bit platform, and the padding would
    // change the hash.
    unsigned char record[28];
    const uint32_t texture = 7, vbo = 9, ibo = 10, src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA;
    const uint64_t pointer = 0x1122334455667788ull;
    std::memcpy(record, &texture, 4);
    std::memcpy(record + 4, &pointer, 8);
    std::memcpy(record + 12, &vbo, 4);
    std::memcpy(record + 16, &ibo, 4);
    std::memcpy(record + 20, &src, 4);
    std::memcpy(record + 24, &dst, 4);
    // The field order, their widths and the seed 0 all enter the result, so changing one of them
    // in genMaterialID fails here.
    EXPECT_EQ(command.getMaterialID(), XXH32(record, sizeof(record), 0));
}
