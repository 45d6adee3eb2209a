#include "tern/scene/RenderTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../platform/FileTestSupport.h"
#include "../renderer/RendererTestSupport.h"
#include "tern/renderer/GroupCommand.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/Director.h"

using namespace tern;

namespace {

// A render texture that was never set up (no GL objects, no texture) and a recording renderer as the
// director's: what files which commands, and saves that find nothing to read.
class RenderTextureFiling : public test::RendererHeadless {
protected:
    void SetUp() override {
        // Nodes make the director on first use, which installs its own environments: make it first.
        Director::getInstance();
        test::RendererHeadless::SetUp();
        renderer.initGLView();  // the recording renderer makes no GL objects
        FileUtils::getInstance()->setWritablePath(dir.path());
    }
    void TearDown() override {
        FileUtils::getInstance()->setWritablePath("");
        test::RendererHeadless::TearDown();
    }

    test::TempDir dir;
};

bool sameMatrix(const Mat4& a, const Mat4& b) { return std::equal(a.m, a.m + 16, b.m); }

struct Saved {
    RenderTexture* texture = nullptr;
    std::string path;
    int calls = 0;
};

}  // namespace

TEST_F(RenderTextureFiling, SaveChoosesTheFormatByNameAndReportsTheFullPath) {
    struct Case {
        const char* name;
        bool rgba;
        const char* logged;  // empty: nothing
    } cases[] = {
        {"Shot.PNG", true, ""},   {"photo.jpg", true, "RGBA is not supported for JPG format.\n"},
        {"photo.JPG", false, ""}, {"picture.bmp", false, "Only PNG and JPG format are supported now!\n"},
        {"a.png.jpg", true, ""},  // ".png" is found first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderTexture texture;
        Saved saved;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(texture.saveToFile(c.name, c.rgba, [&saved](RenderTexture* rt, const std::string& path) {
            saved.texture = rt;
            saved.path = path;
            ++saved.calls;
        }));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.logged);
        ASSERT_EQ(renderer.getRenderQueue(0).size(), 1);
        EXPECT_EQ(saved.calls, 0);  // written when the renderer reaches the command

        // Without a texture nothing is read or written, and the callback still runs, with the full path.
        renderer.render();
        EXPECT_EQ(saved.calls, 1);
        EXPECT_EQ(saved.texture, &texture);
        EXPECT_EQ(saved.path, dir.path() + c.name);
        EXPECT_FALSE(std::filesystem::exists(saved.path));
    }
}

TEST_F(RenderTextureFiling, SaveWithAFormatWarnsAboutAlphaInJpeg) {
    RenderTexture texture;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(texture.saveToFile("x.jpg", Image::Format::JPG, true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "RGBA is not supported for JPG format\n");
    EXPECT_DEATH((void)texture.saveToFile("x.tga", Image::Format::TGA, false),
                 "the image can only be saved as JPG or PNG format");

    renderer.clean();

    // Each save runs the callback it was given.
    int first = 0, second = 0;
    EXPECT_TRUE(texture.saveToFile("a.png", true, [&first](RenderTexture*, const std::string&) { ++first; }));
    renderer.render();
    EXPECT_TRUE(texture.saveToFile("b.png", true, [&second](RenderTexture*, const std::string&) { ++second; }));
    renderer.render();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(RenderTextureFiling, ReadingBackWithoutATextureGivesNothing) {
    RenderTexture texture;
    EXPECT_EQ(texture.newImage(true), nullptr);
}

TEST_F(RenderTextureFiling, SetUpRefusesAlphaOnlyAndEmptySizes) {
    RenderTexture texture;
    EXPECT_DEATH((void)texture.initWithWidthAndHeight(4, 4, Texture2D::PixelFormat::A8),
                 "only RGB and RGBA formats are valid for a render texture");
    // A size that makes no pixel would be refused by the texture as a programming error.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(texture.initWithWidthAndHeight(0, 4, Texture2D::PixelFormat::RGBA8888));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tern: RenderTexture: 0 x 4 points make no pixels; not created\n");
}

TEST_F(RenderTextureFiling, BeginAndEndWrapTheVisitedCommandsInAGroup) {
    RenderTexture texture;
    texture.setKeepMatrix(true);  // no projection needed
    Director* director = Director::getInstance();
    const Mat4 modelView = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    texture.clear(1, 0.5f, 0, 1);
    EXPECT_EQ(texture.getClearFlags(), unsigned(GL_COLOR_BUFFER_BIT));
    EXPECT_EQ(texture.getClearColor(), Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(texture.getClearDepth(), 0.0f);
    EXPECT_EQ(texture.getClearStencil(), 0);

    // Queue 0 holds only the group; the group holds begin, clear and end, in that order.
    const RenderQueue& outer = renderer.getRenderQueue(0);
    ASSERT_EQ(outer.size(), 1);
    ASSERT_EQ(outer[0]->getType(), RenderCommand::Type::GROUP_COMMAND);
    const int groupID = static_cast<GroupCommand*>(outer[0])->getRenderQueueID();
    EXPECT_EQ(renderer.getRenderQueue(groupID).size(), 3);
    // The matrix stacks and the group stack are back where they were: the next command goes to queue 0.
    EXPECT_TRUE(sameMatrix(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), modelView));
    texture.saveToFile("after.png");
    EXPECT_EQ(outer.size(), 2);
    renderer.clean();

    texture.beginWithClear(0, 0, 0, 0, 0.5f, 3);
    EXPECT_EQ(texture.getClearFlags(), unsigned(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    EXPECT_EQ(texture.getClearDepth(), 0.5f);
    EXPECT_EQ(texture.getClearStencil(), 3);
    texture.end();
    texture.beginWithClear(0, 0, 0, 0, 0.25f);
    EXPECT_EQ(texture.getClearFlags(), unsigned(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    texture.end();
    renderer.clean();
}

TEST_F(RenderTextureFiling, DrawFilesNothingWithoutAutoDraw) {
    RenderTexture texture;
    texture.setKeepMatrix(true);
    texture.draw(&renderer, Mat4(), 0);
    EXPECT_EQ(renderer.getRenderQueue(0).size(), 0);

    texture.setAutoDraw(true);
    texture.draw(&renderer, Mat4(), 0);
    ASSERT_EQ(renderer.getRenderQueue(0).size(), 1);  // the group: begin, clear, end
    renderer.clean();
}
