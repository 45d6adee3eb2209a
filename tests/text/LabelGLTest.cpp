// Labels drawn through the renderer into a frame buffer and read back: a TrueType label, its outline
// and shadow, a character-map label and a LabelAtlas. Needs a display: run under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1.
#include "scene/NodeDrawGLTestSupport.h"  // epoxy and GLFW first

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "renderer/RendererGLTestSupport.h"
#include "renderer/TextureTestSupport.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"
#include "tern/scene/DrawNode.h"
#include "tern/text/FontAtlasCache.h"
#include "tern/text/Label.h"
#include "tern/text/LabelAtlas.h"
#include "text/FontTestSupport.h"

namespace tern {
namespace {

// Side of the square frame buffer in pixels. The projection spans the same range, so one unit of
// node position is one pixel.
constexpr int kSize = 64;
const char* const kFullBlock = "\xE2\x96\x88";  // U+2588, a solid glyph in DejaVu Sans

// Lets a test switch culling on. It is off by default, so the other tests draw without depending
// on the visibility check.
class LabelRendererEnvironment : public test::NodeDrawEnvironment {
public:
    // When culling, the visible area is the frame buffer.
    bool isDefaultCameraVisiting() const override { return culling; }
    Rect getVisibleRect() const override { return Rect(0, 0, kSize, kSize); }
    // Dropping z is enough because the projection is orthographic with one unit per pixel; the
    // result can be compared directly with getVisibleRect.
    Vec2 projectGL(const Vec3& point) const override { return Vec2(point.x, point.y); }
    bool culling = false;
};

// The bounding box of the pixels a test picks out.
struct Box {
    // Starts inside out (minimum 64, maximum -1) so that the first add sets all four edges. An
    // empty box keeps those values, so check count before using the edges.
    int minX = kSize, minY = kSize, maxX = -1, maxY = -1, count = 0;
    void add(int x, int y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        ++count;
    }
};

class LabelGLTest : public test::NodeDrawGLTest<LabelRendererEnvironment> {
protected:
    void SetUp() override {
        NodeDrawGLTest::SetUp();
        // Needs the base SetUp to have run. The origin is the bottom left corner, with y upwards.
        Mat4::createOrthographicOffCenter(0, kSize, 0, kSize, -1024, 1024, &env.projection);
        // May be empty. The tests that use the font assert on it themselves, so the map tests
        // still run without it.
        fontPath = test::testFontPath();
        target.emplace(kSize);
    }
    void TearDown() override {
        // Released before the base teardown, the reverse of the order in SetUp.
        target.reset();
        NodeDrawGLTest::TearDown();
    }

    // Draws one frame on opaque black and copies it into pixels, which pixel and boxOf read. They
    // show the last frame only, so call this again after each change to a label.
    void drawFrame(Node* node) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderNode(node);
        pixels.assign(size_t(kSize) * kSize * 4, 0);
        // Rows arrive bottom first, so y in pixels runs the same way as node positions. A row is
        // 64 * 4 = 256 bytes, which needs no padding at the default pack alignment of 4.
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    Color4B pixel(int x, int y) const {
        // For example, pixel (8, 16) starts at byte (16 * 64 + 8) * 4 = 4128.
        const unsigned char* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    // Pixels whose colour is near the given one (each channel within 40).
    Box boxOf(Color4B wanted) const {
        Box box;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Color4B c = pixel(x, y);
                // Alpha is not compared. The tolerance leaves out edge pixels that are blended
                // well away from the wanted colour.
                if (std::abs(c.r - wanted.r) < 40 && std::abs(c.g - wanted.g) < 40 && std::abs(c.b - wanted.b) < 40)
                    box.add(x, y);
            }
        }
        return box;
    }
    // A solid glyph in the middle of the frame, so the centre pixel is fully covered and shows the
    // exact text colour.
    Label* block(float size) {
        Label* label = Label::createWithTTF(kFullBlock, fontPath, size);
        EXPECT_NE(label, nullptr);
        label->setPosition(kSize / 2.0f, kSize / 2.0f);
        return label;
    }
    // Writes one row of square cells, one colour each. Two colours with cell 4 make an 8 x 4
    // image: x 0 to 3 takes the first colour, 4 to 7 the second.
    std::string writeCells(const std::string& name, const std::vector<Color4B>& cells, int cell) {
        std::vector<unsigned char> rgba(size_t(cells.size()) * cell * cell * 4);
        const int width = int(cells.size()) * cell;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color4B& c = cells[size_t(x / cell)];
                test::setPixel(rgba, width, x, y, c.r, c.g, c.b, c.a);
            }
        }
        const std::string path = (folder / name).string();
        EXPECT_TRUE(test::writePng(path, rgba, width, cell));
        return path;
    }

    std::string fontPath;
    std::optional<test::ColourTarget> target;
    std::vector<unsigned char> pixels;
};

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255);

}  // namespace

TEST_F(LabelGLTest, TrueTypeGlyphIsDrawnInTheTextColour) {
    ASSERT_FALSE(fontPath.empty()) << "DejaVu Sans is not installed (fonts-dejavu-core)";
    Label* label = block(32);
    drawFrame(label);
    EXPECT_EQ(label->getShaderProgramName(), "ShaderLabelNormal");
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kWhite);
    EXPECT_EQ(pixel(1, 1), kBlack);
    EXPECT_EQ(pixel(kSize - 2, kSize - 2), kBlack);

    // Text colour and node colour multiply.
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setColor(Color3B(255, 0, 255));
    drawFrame(label);
    // Per channel, 255 * 255 / 255 = 255 and 255 * 0 / 255 = 0, so yellow times magenta leaves
    // red.
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kRed);
}

TEST_F(LabelGLTest, LabelOutsideTheScreenFilesNoCommand) {
    ASSERT_FALSE(fontPath.empty()) << "DejaVu Sans is not installed (fonts-dejavu-core)";
    renderEnv.culling = true;
    Label* label = block(16);
    drawFrame(label);
    // The visible label must file a batch first; otherwise the zero below would prove nothing
    // about culling.
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    label->setPosition(1000, 1000);
    drawFrame(label);
    EXPECT_EQ(renderer->getDrawnBatches(), 0);
    EXPECT_EQ(boxOf(kWhite).count, 0);
}

TEST_F(LabelGLTest, OutlineSurroundsTheFill) {
    ASSERT_FALSE(fontPath.empty()) << "DejaVu Sans is not installed (fonts-dejavu-core)";
    Label* label = block(24);
    label->enableOutline(kRed, 3);
    drawFrame(label);
    const Box fill = boxOf(kWhite);
    const Box outline = boxOf(kRed);
    // Without pixels the edges would still be 64 and -1, and the differences below would mean
    // nothing.
    ASSERT_GT(fill.count, 0);
    ASSERT_GT(outline.count, 0);
    // The outline lies around the fill, about three pixels out on every side.
    EXPECT_NEAR(fill.minX - outline.minX, 3, 1);
    EXPECT_NEAR(outline.maxX - fill.maxX, 3, 1);
    EXPECT_NEAR(fill.minY - outline.minY, 3, 1);
    EXPECT_NEAR(outline.maxY - fill.maxY, 3, 1);
    EXPECT_EQ(pixel((fill.minX + fill.maxX) / 2, (fill.minY + fill.maxY) / 2), kWhite);
}

TEST_F(LabelGLTest, ShadowIsDrawnUnderTheTextAtItsOffset) {
    ASSERT_FALSE(fontPath.empty()) << "DejaVu Sans is not installed (fonts-dejavu-core)";
    Label* label = block(24);
    label->enableShadow(kBlue, Size(6, -6), 0);
    drawFrame(label);
    const Box text = boxOf(kWhite);
    const Box shadow = boxOf(kBlue);
    ASSERT_GT(text.count, 0);
    ASSERT_GT(shadow.count, 0);
    // Only the right and lower edges are compared, because the text covers the upper left part of
    // the shadow. A negative height moves the shadow down, towards smaller y.
    EXPECT_EQ(shadow.maxX - text.maxX, 6);
    EXPECT_EQ(text.minY - shadow.minY, 6);

    label->disableEffect(LabelEffect::SHADOW);
    drawFrame(label);
    EXPECT_EQ(boxOf(kBlue).count, 0);
}

TEST_F(LabelGLTest, LabelAtlasDrawsOneCellPerByte) {
    const std::string map = writeCells("digits.png", {kRed, kGreen}, 4);  // '0' red, '1' green
    LabelAtlas* label = LabelAtlas::create("0110", map, 4, 4, '0');
    ASSERT_NE(label, nullptr);
    label->setScale(4);  // 16 pixels per cell
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(0, 8);
    drawFrame(label);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    const Color4B expected[] = {kRed, kGreen, kGreen, kRed};
    // Four cells of 4 pixels at scale 4 fill the 64 pixels across and rows 8 to 23. Sampling at x
    // 8, 24, 40 and 56 hits the cell centres, away from blending between neighbours.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel(i * 16 + 8, 16), expected[i]) << i;
    EXPECT_EQ(pixel(8, 40), kBlack);

    // Half opacity on a premultiplied texture halves the colour once.
    label->setOpacity(128);
    drawFrame(label);
    // 255 * 128 / 255 = 128; applying the opacity twice would give about 64.
    EXPECT_NEAR(pixel(8, 16).r, 128, 2);
}

TEST_F(LabelGLTest, CharacterMapLabelDrawsThroughOneQuadCommandAndItsShadow) {
    const std::string map = writeCells("cells.png", {kRed, kGreen, kBlue, kWhite}, 4);
    Label* label = Label::createWithCharMap(map, 4, 4, 'a');
    ASSERT_NE(label, nullptr);
    label->setString("abcd");
    label->setScale(4);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(0, 16);
    drawFrame(label);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    const Color4B expected[] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel(i * 16 + 8, 24), expected[i]) << i;

    // A shadow (a grey copy 8 points lower in the parent) appears below the letters.
    label->enableShadow(Color4B(128, 128, 128, 255), Size(0, -8), 0);
    drawFrame(label);
    // The letters fill rows 16 to 31 and the shadow rows 8 to 23, so row 24 shows text only and
    // row 12 shadow only.
    EXPECT_EQ(pixel(8, 24), kRed);
    // The shadow tints the cell's own texels: red x grey.
    EXPECT_NEAR(pixel(8, 12).r, 128, 2);
    EXPECT_EQ(pixel(8, 12).g, 0);
    EXPECT_NEAR(pixel(24, 12).g, 128, 2);
    // Back to the quad command without the shadow.
    label->disableEffect(LabelEffect::SHADOW);
    drawFrame(label);
    EXPECT_EQ(pixel(8, 12), kBlack);
    EXPECT_EQ(pixel(8, 24), kRed);
}

TEST_F(LabelGLTest, UnderlineAndStrikethroughFollowTheLines) {
    Texture2D* texture = env.textureCache->addImage(writeCells("map.png", std::vector<Color4B>(10, kWhite), 10));
    ASSERT_NE(texture, nullptr);
    // Two rows of 10 x 5 cells from 'a'; the lines are set 20 points high.
    Label* label = Label::createWithCharMap(texture, 10, 5, 'a');
    ASSERT_NE(label, nullptr);
    label->setString("ab\ncd");
    label->setLineHeight(20);
    label->enableUnderline();
    // Nothing is drawn in this test, so asking for the size is what brings the layout and its
    // lines up to date. The same holds after enableStrikethrough.
    label->getContentSize();
    DrawNode* underline = nullptr;
    for (Node* child : label->getChildren())
        if (auto* node = dynamic_cast<DrawNode*>(child)) underline = node;
    ASSERT_NE(underline, nullptr);
    EXPECT_EQ(underline->getLocalZOrder(), 100000);
    // Each line is a pair of vertices at one height, so every second vertex gives one value per
    // line of text.
    auto lineYs = [&]() {
        std::vector<float> ys;
        for (int i = 0; i < underline->getLineVertexCount(); i += 2)
            ys.push_back(underline->getLineVertices()[i].position.y);
        return ys;
    };
    // Text height 40 over two lines: one line at the foot of each, 20 / 6 = 3 wide.
    EXPECT_EQ(lineYs(), (std::vector<float>{20, 0}));
    EXPECT_FLOAT_EQ(underline->getLineWidth(), 3);
    label->enableStrikethrough();
    label->getContentSize();
    // The same node now holds the lines half a line height further up: 20 + 10 and 0 + 10.
    EXPECT_EQ(lineYs(), (std::vector<float>{30, 10}));
    label->disableEffect(LabelEffect::STRIKETHROUGH);
    // Strikethrough shares the underline's state, so disabling it ends both and removes the child
    // node. The underline pointer must not be used after this.
    EXPECT_FALSE(label->isUnderlineEnabled());
    EXPECT_EQ(label->getChildrenCount(), 0);
}

}  // namespace tern
