#include "../renderer/RendererGLTestSupport.h"  // epoxy and GLFW first

#include "tern/scene/Director.h"
#include "tern/scene/DrawNode.h"

#include <gtest/gtest.h>

#include <string>

using namespace tern;
using tern::test::ColourTarget;
using tern::test::describe;

namespace {

constexpr int kSize = 64;

bool rgbEquals(Color4B a, Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A 64 x 64 target with a projection of one unit per pixel; the renderer with or without vertex array
// objects, and the draw node with or without them accordingly.
class DrawNodeGL : public test::RendererGLTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Nodes make the director on first use, which installs its own environments: make it first,
        // so that the test's environments installed next stay.
        Director::getInstance();
        RendererGLTest::SetUp();
        useRenderer(GetParam());
        Mat4::createOrthographicOffCenter(0, kSize, 0, kSize, -1, 1, &env.projection);
        // The window set-up enables this; points take their size from the vertex program.
        glEnable(GL_PROGRAM_POINT_SIZE);
    }
    void TearDown() override {
        glDisable(GL_PROGRAM_POINT_SIZE);
        RendererGLTest::TearDown();
    }

    void renderFrame(DrawNode* node, const Mat4& transform = Mat4()) {
        renderer->clearDrawStats();
        node->draw(renderer.get(), transform, 0);
        renderer->render();
    }

    void expectPixel(const ColourTarget& target, int x, int y, Color4B expected) {
        const Color4B actual = target.pixel(x, y);
        EXPECT_TRUE(rgbEquals(actual, expected))
            << "at (" << x << ", " << y << "): " << describe(actual) << ", expected " << describe(expected);
    }
};

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

}  // namespace

TEST_P(DrawNodeGL, TrianglesPointsAndLinesDrawWithThreeCalls) {
    ColourTarget target(kSize);
    DrawNode* node = DrawNode::create();
    ASSERT_NE(node, nullptr);
    node->drawSolidRect(Vec2(0, 0), Vec2(32, 32), Color4F::RED);
    node->drawDot(Vec2(48, 48), 8, Color4F::GREEN);
    node->drawPoint(Vec2(48.5f, 16.5f), 8, Color4F::WHITE);
    node->drawLine(Vec2(0, 60.5f), Vec2(kSize, 60.5f), Color4F::BLUE);
    renderFrame(node);

    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    EXPECT_EQ(renderer->getDrawnVertices(), 6 + 6 + 1 + 2);
    expectPixel(target, 16, 16, kRed);
    expectPixel(target, 48, 48, kGreen);
    expectPixel(target, 42, 48, kGreen);  // inside the disc
    expectPixel(target, 41, 41, kBlack);  // the square's corner lies outside the disc
    expectPixel(target, 55, 55, kBlack);
    expectPixel(target, 48, 16, kWhite);
    expectPixel(target, 45, 16, kWhite);  // 8 pixels wide
    expectPixel(target, 51, 16, kWhite);
    expectPixel(target, 40, 16, kBlack);
    expectPixel(target, 32, 60, kBlue);
    expectPixel(target, 32, 56, kBlack);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(DrawNodeGL, AppendedShapesAndClearShowInTheNextFrame) {
    ColourTarget target(kSize);
    DrawNode* node = DrawNode::create();
    node->drawTriangle(Vec2(0, 0), Vec2(16, 0), Vec2(0, 16), Color4F::RED);
    renderFrame(node);
    expectPixel(target, 4, 4, kRed);

    // Growing past the first storage uploads the grown array whole.
    for (int i = 0; i < 300; ++i) node->drawDot(Vec2(48, 48), 4, Color4F::GREEN);
    ASSERT_GT(node->getTriangleCapacity(), DrawNode::INITIAL_TRIANGLE_CAPACITY);
    renderFrame(node);
    expectPixel(target, 48, 48, kGreen);

    node->clear();
    node->drawSegment(Vec2(8, 40), Vec2(24, 40), 3, Color4F::BLUE);
    glClear(GL_COLOR_BUFFER_BIT);
    renderFrame(node);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    expectPixel(target, 48, 48, kBlack);
    expectPixel(target, 16, 40, kBlue);
    expectPixel(target, 6, 40, kBlue);   // round cap beyond the end
    expectPixel(target, 5, 37, kBlack);  // the cap's square corner is cut off
    expectPixel(target, 4, 4, kBlack);
}

TEST_P(DrawNodeGL, TransformAndBlendFunctionApply) {
    ColourTarget target(kSize);
    DrawNode* node = DrawNode::create();
    node->drawSolidRect(Vec2(0, 0), Vec2(8, 8), Color4F(1, 0, 0, 0.5f));
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // Premultiplied: half red over blue.
    renderFrame(node, test::translation(20, 20));
    const Color4B over = target.pixel(24, 24);
    EXPECT_NEAR(over.r, 127, 2);
    EXPECT_NEAR(over.b, 128, 2);
    expectPixel(target, 4, 4, kBlue);

    // With blending that ignores the destination the colour replaces it.
    node->setBlendFunc(BlendFunc::DISABLE);
    renderFrame(node, test::translation(20, 20));
    const Color4B replaced = target.pixel(24, 24);
    EXPECT_NEAR(replaced.r, 127, 2);
    EXPECT_EQ(replaced.b, 0);
}

INSTANTIATE_TEST_SUITE_P(VertexArrayObjects, DrawNodeGL, ::testing::Bool(), [](const auto& test) {
    return test.param ? std::string("WithVAO") : std::string("WithoutVAO");
});
