// Under Xvfb: cube maps made from six image files, read back face by face.
#include "renderer/GLTestSupport.h"  // epoxy and GLFW first

#include "tern/renderer/TextureCube.h"

#include <array>
#include <string>
#include <vector>

#include "platform/FileTestSupport.h"
#include "renderer/TextureTestSupport.h"

namespace tern {
namespace {

using Colour = std::array<unsigned char, 4>;

// +X red, -X green, +Y blue, -Y yellow, +Z cyan, -Z magenta.
const std::array<Colour, 6> kFaceColours = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}}};

// gtest builds a new fixture object for each test, so each test starts with its own directory. The
// files stay on disk for the whole test, which the reload test relies on.
class TextureCubeGLTest : public test::GLTest {
protected:
    // A square PNG of one colour; RGB without alpha when opaque is asked.
    std::string face(const std::string& name, Colour colour, int width = 4, int height = 4, bool rgb = false) {
        std::vector<unsigned char> pixels = test::clearPixels(width, height);
        // The buffer is RGBA whatever the file will hold, so the step is four bytes; the rgb flag
        // only matters when the PNG is written.
        for (size_t i = 0; i < pixels.size(); i += 4) std::copy(colour.begin(), colour.end(), pixels.begin() + long(i));
        EXPECT_TRUE(test::writePng(dir / name, pixels, width, height, rgb));
        return dir / name;
    }
    // Each call writes face0.png to face5.png again, which undoes whatever an earlier step did to
    // them. Only face 1 is written without alpha; its colour is opaque, so the expected texel is
    // the same.
    std::array<std::string, 6> faces() {
        std::array<std::string, 6> paths;
        for (int i = 0; i < 6; ++i)
            paths[size_t(i)] = face("face" + std::to_string(i) + ".png", kFaceColours[size_t(i)], 4, 4, i == 1);
        return paths;
    }
    static TextureCube* create(const std::array<std::string, 6>& p) {
        return TextureCube::create(p[0], p[1], p[2], p[3], p[4], p[5]);
    }

    // Reads level 0 of one face and returns the texel at column 1, row 1: texel 1 * 4 + 1 = 5,
    // hence bytes 20 to 23. The buffer holds 4 * 4 * 4 = 64 bytes, so the face must be 4x4.
    static Colour faceTexel(GLuint name, int face) {
        std::vector<unsigned char> pixels(4 * 4 * 4);
        glBindTexture(GL_TEXTURE_CUBE_MAP, name);
        // The six face targets are consecutive in GL, in the order +X, -X, +Y, -Y, +Z, -Z, so face
        // 4 reads +Z.
        glGetTexImage(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        // The raw binds above bypass the engine's GL wrapper, so its record of the current state
        // is dropped before the next engine call relies on it.
        GL::invalidateStateCache();
        return {pixels[20], pixels[21], pixels[22], pixels[23]};
    }

    test::TempDir dir;
};

TEST_F(TextureCubeGLTest, SixFacesInOrderWithLinearClampedSampling) {
    TextureCube* cube = create(faces());  // face 1 is an RGB file without alpha
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(cube->getName(), 0u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(faceTexel(cube->getName(), i), kFaceColours[size_t(i)]) << "face " << i;
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube->getName());
    GLint minFilter = 0, wrapS = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, &wrapS);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(cube->getPixelsWide(), 0) << "no 2D size";

    cube->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube->getName());
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(minFilter, GL_NEAREST);
}

TEST_F(TextureCubeGLTest, ReloadUploadsUnderANewNameAndDeletesTheOld) {
    TextureCube* cube = create(faces());
    ASSERT_NE(cube, nullptr);
    const GLuint before = cube->getName();
    // Overwrites the +Z file under the same path; the cube can only show the new colour if the
    // reload reads the file again.
    face("face4.png", {10, 20, 30, 255});
    ASSERT_TRUE(cube->reloadTexture());
    EXPECT_NE(cube->getName(), before);
    EXPECT_FALSE(glIsTexture(before));
    EXPECT_EQ(faceTexel(cube->getName(), 4), (Colour{10, 20, 30, 255}));
}

// Each case starts from six good files and swaps in one bad path, so the failure and the logged
// message belong to that face alone. The 8x8 picture is square in itself and fails because the
// other faces are 4x4.
TEST_F(TextureCubeGLTest, AFaceThatCannotBeUsedFailsTheWholeCube) {
    struct Case {
        const char* name;
        int face;
        std::function<std::string()> make;
        const char* message;
    };
    const Case cases[] = {
        {"missing file", 2, [&] { return dir / "absent.png"; }, "face 2"},
        {"not an image", 5,
         [&] {
             test::writeFile(dir / "text.png", "hello");
             return dir / "text.png";
         },
         "face 5"},
        {"not square", 0, [&] { return face("wide.png", kFaceColours[0], 8, 4); }, "is 8x4; faces must be square"},
        {"another size", 3, [&] { return face("big.png", kFaceColours[3], 8, 8); }, "is 8x8; faces must be square"},
    };
    for (const Case& c : cases) {
        auto paths = faces();
        paths[size_t(c.face)] = c.make();
        // A new capture for each case keeps a message logged by an earlier one from satisfying
        // this check.
        test::LogCapture logs;
        EXPECT_EQ(create(paths), nullptr) << c.name;
        EXPECT_TRUE(logs.contains(c.message)) << c.name;
    }
}

}  // namespace
}  // namespace tern
