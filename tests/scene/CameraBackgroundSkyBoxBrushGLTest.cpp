// Under Xvfb: the sky-box brush draws the cube-map face the camera looks at behind the scene.
#include "action/WindowGLTestSupport.h"  // epoxy and GLFW first

#include "tern/renderer/TextureCube.h"
#include "tern/scene/Camera.h"
#include "tern/scene/CameraBackgroundSkyBoxBrush.h"
#include "tern/scene/LayerColor.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/FileTestSupport.h"
#include "renderer/TextureTestSupport.h"

namespace tern {
namespace {

// +X red, -X green, +Y blue, -Y yellow, +Z cyan, -Z magenta.
const std::array<Color4B, 6> kFaceColours = {Color4B(255, 0, 0, 255),   Color4B(0, 255, 0, 255),
                                             Color4B(0, 0, 255, 255),   Color4B(255, 255, 0, 255),
                                             Color4B(0, 255, 255, 255), Color4B(255, 0, 255, 255)};

// Works out the expected colour from the camera's own transform, so a turn needs no hand-written
// face: the colour table, the PNG files and the brush's arguments all share one face order, and
// changing it in one place breaks the comparison.
class SkyBoxGLTest : public test::WindowGLTest {
protected:
    std::array<std::string, 6> writeFaces() {
        std::array<std::string, 6> paths;
        for (int i = 0; i < 6; ++i) {
            // Each file is one solid colour, so a sample identifies its face wherever on that face
            // it lands.
            std::vector<unsigned char> pixels = test::clearPixels(8, 8);
            for (size_t p = 0; p < pixels.size(); p += 4) {
                const Color4B& c = kFaceColours[size_t(i)];
                pixels[p] = c.r, pixels[p + 1] = c.g, pixels[p + 2] = c.b, pixels[p + 3] = c.a;
            }
            paths[size_t(i)] = dir / ("sky" + std::to_string(i) + ".png");
            EXPECT_TRUE(test::writePng(paths[size_t(i)], pixels, 8, 8));
        }
        return paths;
    }

    // The face the camera's forward direction (-z turned by its transform) points into.
    static Color4B faceAhead(Camera* camera) {
        // With w = 0 the transform's translation drops out and only its rotation turns the vector,
        // wherever the camera stands.
        Vec4 forward(0, 0, -1, 0);
        camera->getNodeToWorldTransform().transformVector(&forward);
        const float axes[3] = {forward.x, forward.y, forward.z};
        int axis = 0;
        // The longest component decides the face. Pitched by 60 degrees, y is about 0.87 in size
        // against 0.5 for z, so a Y face wins; a tie would keep the earlier axis.
        for (int i = 1; i < 3; ++i)
            if (std::fabs(axes[i]) > std::fabs(axes[axis])) axis = i;
        // Each axis owns two entries, positive first: an unturned (0, 0, -1) gives axis 2 and a
        // negative sign, so 2 * 2 + 1 = 5, magenta.
        return kFaceColours[size_t(axis * 2 + (axes[axis] < 0 ? 1 : 0))];
    }

    test::TempDir dir;
};

TEST_F(SkyBoxGLTest, DrawsTheFaceAheadBehindTheScene) {
    const auto faces = writeFaces();
    CameraBackgroundSkyBoxBrush* brush =
        CameraBackgroundBrush::createSkyboxBrush(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getBrushType(), CameraBackgroundBrush::BrushType::SKYBOX);
    ASSERT_NE(brush->getTexture(), nullptr);

    Scene* scene = Scene::create();
    // Covers only the left half, which leaves the sample at x = 48 on bare background while the
    // one at x = 16 falls on the layer.
    LayerColor* leftHalf = LayerColor::create(Color4B(255, 255, 255, 255), test::kWindowSize / 2, test::kWindowSize);
    scene->addChild(leftHalf);
    Camera* camera = scene->getDefaultCamera();
    camera->setBackgroundBrush(brush);
    show(scene);
    frame(0);
    EXPECT_TRUE(test::near(readPixel(48, 32), kFaceColours[5])) << "looking down -z";
    EXPECT_TRUE(test::near(readPixel(16, 32), Color4B(255, 255, 255, 255))) << "the scene draws over the sky";

    // Together with the unturned view above, these turns bring all six faces in front of the
    // camera.
    for (const Vec3& turn : {Vec3(0, 90, 0), Vec3(0, -90, 0), Vec3(0, 180, 0), Vec3(60, 0, 0), Vec3(-60, 0, 0)}) {
        camera->setRotation3D(turn);
        frame(1.0f / 60);
        EXPECT_TRUE(test::near(readPixel(48, 32), faceAhead(camera))) << turn.x << "," << turn.y;
    }

    brush->setActived(false);
    EXPECT_FALSE(brush->isValid());
    frame(1.0f / 60);
    EXPECT_TRUE(test::near(readPixel(48, 32), Color4B(0, 0, 0, 255))) << "an inactive brush draws nothing";
}

TEST_F(SkyBoxGLTest, AFaceThatDoesNotLoadGivesNoBrush) {
    auto faces = writeFaces();
    // Only the path at index 3 is bad, so the logged face number must match this position.
    faces[3] = dir / "missing.png";
    test::LogCapture logs;
    EXPECT_EQ(CameraBackgroundSkyBoxBrush::create(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]), nullptr);
    EXPECT_TRUE(logs.contains("TextureCube: face 3"));
}

}  // namespace
}  // namespace tern
