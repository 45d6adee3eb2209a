// Under Xvfb: particle lists drawn by the director after a reset and a few frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "action/WindowGLTestSupport.h"  // epoxy and GLFW first
#include "particle/ParticleTestSupport.h"
#include "renderer/TextureTestSupport.h"
#include "tern/particle/ParticleSystemQuad.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

class ParticleSystemQuadGL : public test::WindowGLTest {
protected:
    void SetUp() override {
        WindowGLTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("tern_particles_gl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        WindowGLTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Lit pixels of the 64 x 64 window.
    static int litPixels() {
        std::vector<unsigned char> pixels(test::kWindowSize * test::kWindowSize * 4);
        glReadPixels(0, 0, test::kWindowSize, test::kWindowSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 30 ? 1 : 0;
        return lit;
    }

    std::filesystem::path folder;
};

}  // namespace

TEST_F(ParticleSystemQuadGL, ListsDrawAfterAResetAndFiveFrames) {
    const std::string png = (folder / "spark.png").string();
    ASSERT_TRUE(test::writePng(png, std::vector<unsigned char>(16 * 16 * 4, 255), 16, 16));
    const struct {
        const char* name;
        const char* key;
        std::string value;
        bool draws;
    } cases[] = {
        {"file", "textureFileName", "spark.png", true},
        {"embedded", "textureImageData", test::embedded(test::fileBytes(png)), true},
        {"none", "textureFileName", "nowhere.png", false},
    };
    for (const auto& c : cases) {
        ValueMap list = test::particleList(50, 1);
        list["sourcePositionx"] = Value(32.0f);
        list["sourcePositiony"] = Value(32.0f);
        list["angleVariance"] = Value(180.0f);
        list[c.key] = Value(c.value);
        const std::string path = (folder / (std::string(c.name) + ".plist")).string();
        ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(list, path));
        ParticleSystemQuad* system = ParticleSystemQuad::create(path);
        ASSERT_NE(system, nullptr) << c.name;
        Scene* scene = Scene::create();
        scene->addChild(system);
        show(scene);
        frame(0);
        system->resetSystem();
        for (int i = 0; i < 5; ++i) frame(1.0f / 60);
        EXPECT_GT(system->getParticleCount(), 0) << c.name;
        EXPECT_EQ(litPixels() > 0, c.draws) << c.name;
    }
}
