/*
 * Builds particle systems from dictionaries and from list files, then checks the values, textures,
 * blend functions and log messages that result. Most tests start from particleList(), a valid
 * gravity-mode list, and change a few keys, so a difference in the result can be put down to those
 * keys. Tests about texture lookup or caching write the list to disk with fromFile(), because the
 * list's own path takes part in the result. The search paths live in the FileUtils singleton, so
 * the fixture saves them before adding its folder and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "particle/ParticleTestSupport.h"
#include "scene/SpriteTestSupport.h"
#include "tern/particle/ParticleSystem.h"
#include "tern/particle/ParticleSystemQuad.h"
#include "tern/platform/FileUtils.h"
#include "tern/renderer/Texture2D.h"

using namespace tern;
using namespace tern::test;

namespace {

class ParticleListTest : public HeadlessSpriteTest {
protected:
    void SetUp() override {
        // The base set-up runs first and the base tear-down last, so the fixture's own changes sit
        // inside them.
        HeadlessSpriteTest::SetUp();
        savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(folder.string() + "/", true);
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        HeadlessSpriteTest::TearDown();
    }
    // A PNG of width x height opaque white pixels at the path below the test folder.
    std::string png(const std::string& name, int width, int height) {
        std::filesystem::create_directories((folder / name).parent_path());
        const std::string path = (folder / name).string();
        // Four bytes per pixel, each 255, so a 4 x 4 image takes 64 bytes. The casts come before
        // the multiplication so that the product is computed in size_t rather than int.
        EXPECT_TRUE(writePng(path, std::vector<unsigned char>(size_t(width) * size_t(height) * 4, 255), width, height));
        return path;
    }
    // Writes the list below the test folder and reads it back through its relative name.
    ParticleSystemQuad* fromFile(const std::string& name, const ValueMap& list) {
        // The name may carry a folder, as in "fx/smoke.plist", which has to exist before the file
        // is written. A folder that is already there is left as it is.
        std::filesystem::create_directories((folder / name).parent_path());
        EXPECT_TRUE(FileUtils::getInstance()->writeValueMapToFile(list, (folder / name).string()));
        // Passing the relative name sends the lookup through the search path added in SetUp, and
        // keeps the list's folder visible to the texture lookup.
        return ParticleSystemQuad::create(name);
    }

    std::vector<std::string> savedSearchPaths;
};

}  // namespace

TEST_F(ParticleListTest, KeysAndTheirDefaults) {
    ValueMap list = particleList(200, 2);
    ParticleSystemQuad* system = ParticleSystemQuad::create(list);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 200);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 100);  // a full system in one lifespan
    // The list has no "yCoordFlipped" key, so 1 is the default.
    EXPECT_EQ(system->getYCoordFlipped(), 1);
    EXPECT_FLOAT_EQ(system->getSpeed(), 10);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    // The same list is extended and read again. Position comes from the two source keys, which the
    // first system did not have.
    list["yCoordFlipped"] = Value(-1);
    list["sourcePositionx"] = Value(12.0f);
    list["sourcePositiony"] = Value(34.0f);
    system = ParticleSystemQuad::create(list);
    EXPECT_EQ(system->getYCoordFlipped(), -1);
    EXPECT_EQ(system->getPosition(), Vec2(12, 34));

    // With no list at all the system still gets a capacity, 150, instead of starting empty.
    EXPECT_EQ(ParticleSystemQuad::create()->getTotalParticles(), 150);
}

TEST_F(ParticleListTest, RadiusModeKeys) {
    // Without a configuration name the start radius keeps its fraction, 12.7; with "rifle" it is
    // cut to 12. The blend source 770.9 becomes 770 in both rows, so that key is read as an
    // integer either way.
    const struct {
        const char* configName;
        float startRadius;
        uint32_t blendSource;
    } cases[] = {{"", 12.7f, 770}, {"rifle", 12.0f, 770}};  // a configuration name reads some keys as integers
    for (const auto& c : cases) {
        ValueMap list = particleList();
        list["configName"] = Value(c.configName);
        // Overrides the gravity type set by particleList(), whose other keys stay in the list.
        list["emitterType"] = Value(1);
        list["maxRadius"] = Value(12.7f);
        list["minRadius"] = Value(3.0f);
        list["blendFuncSource"] = Value(770.9f);
        ParticleSystemQuad* system = ParticleSystemQuad::create(list);
        ASSERT_NE(system, nullptr);
        EXPECT_FLOAT_EQ(system->getStartRadius(), c.startRadius) << c.configName;
        EXPECT_FLOAT_EQ(system->getEndRadius(), 3);
        EXPECT_FLOAT_EQ(system->getEndRadiusVar(), 0);  // "minRadiusVariance" absent
        EXPECT_EQ(system->getBlendFunc().src, c.blendSource);
        // The list still holds speed 10, so a speed of 0 after the switch shows that the key was
        // skipped while loading and not merely hidden by the mode.
        system->setEmitterMode(ParticleSystem::Mode::GRAVITY);
        EXPECT_FLOAT_EQ(system->getSpeed(), 0) << "gravity keys are not read in radius mode";
    }
}

TEST_F(ParticleListTest, TextureFileIsTakenFromTheListsFolder) {
    // Both images share the file name and differ in width, so the loaded width tells which of the
    // two was picked.
    png("fx/smoke.png", 4, 4);
    png("other/smoke.png", 8, 8);
    // A list inside a folder looks for the bare file name there: "fx/smoke.plist" naming
    // "other/smoke.png" loads fx/smoke.png, 4 pixels wide. A list without a folder keeps the
    // texture's own path, so the last row loads the 8 pixel image.
    const struct {
        const char* list;
        const char* texture;
        int loadedWidth;  // 4: fx/smoke.png, 8: other/smoke.png
    } cases[] = {
        {"fx/smoke.plist", "smoke.png", 4},
        {"fx/smoke.plist", "fx/smoke.png", 4},
        {"fx/smoke.plist", "other/smoke.png", 4},
        {"smoke.plist", "other/smoke.png", 8},
    };
    for (const auto& c : cases) {
        ValueMap list = particleList();
        list["textureFileName"] = Value(c.texture);
        ParticleSystemQuad* system = fromFile(c.list, list);
        ASSERT_NE(system, nullptr);
        // A fatal check, because the next line dereferences the texture.
        ASSERT_NE(system->getTexture(), nullptr) << c.list << " " << c.texture;
        EXPECT_EQ(system->getTexture()->getPixelsWide(), c.loadedWidth) << c.list << " " << c.texture;
    }
}

TEST_F(ParticleListTest, EmbeddedImageData) {
    // The image is 16 x 8, and the width of 16 is looked for again once the embedded copy has been
    // unpacked.
    const std::string pngBytes = fileBytes(png("disc.png", 16, 8));
    // Creation and texture are separate outcomes. Data that is present but cannot be decoded,
    // unpacked or read as an image makes creation fail, while empty data gives a system without a
    // texture.
    const struct {
        const char* name;
        std::string data;
        bool created;
        bool textured;
        const char* log;
    } cases[] = {
        {"gzip", embedded(pngBytes), true, true, nullptr},
        {"zlib", tmxwriter::base64Text(tmxwriter::deflateBytes(pngBytes, false)), true, true, nullptr},
        {"uncompressed", embedded(pngBytes, false), false, false,
         "TNParticleSystem: error ungzipping textureImageData"},
        {"not base64", "@@@@", false, false, "TNParticleSystem: error decoding textureImageData"},
        {"not an image", embedded("no picture here"), false, false, "TNParticleSystem: error init image with Data"},
        {"empty", "", true, false, "textureData can't be empty!"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps a message logged by one case from satisfying the check
        // of the next.
        LogCapture logs;
        ValueMap list = particleList();
        list["textureFileName"] = Value("missing.png");  // falls back to the embedded data
        list["textureImageData"] = Value(c.data);
        // Each case needs its own list name, since the texture is cached under it. With one shared
        // name the zlib case could pick up the texture of the gzip case without unpacking
        // anything.
        ParticleSystemQuad* system = fromFile(std::string("embedded_") + c.name + ".plist", list);
        EXPECT_EQ(system != nullptr, c.created) << c.name;
        // Rows that expect null have no texture to look at.
        if (system) {
            EXPECT_EQ(system->getTexture() != nullptr, c.textured) << c.name;
        }
        if (c.log) {
            EXPECT_TRUE(logs.contains(c.log)) << c.name;
        }
        if (c.textured) {
            EXPECT_EQ(system->getTexture()->getPixelsWide(), 16);
            // A second system of the same list shares the texture cached under the list's name.
            EXPECT_EQ(ParticleSystemQuad::create(std::string("embedded_") + c.name + ".plist")->getTexture(),
                      system->getTexture());
        }
    }
}

TEST_F(ParticleListTest, MissingTextureStillMakesASystem) {
    LogCapture logs;
    ValueMap list = particleList();
    list["textureFileName"] = Value("nowhere.png");
    ParticleSystemQuad* system = fromFile("bare.plist", list);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_TRUE(logs.contains("initWithDictionary : tern: Warning: ParticleSystemQuad system without a texture"));

    // Cleared so that the next message has to come from the second system.
    logs.clear();
    // A list file that cannot be found gives an empty system rather than null, so a caller cannot
    // detect it by testing the pointer.
    ParticleSystemQuad* missing = ParticleSystemQuad::create("no_such_list.plist");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(logs.contains("Particles: file not found"));
    EXPECT_EQ(missing->getTotalParticles(), 0);
}

TEST_F(ParticleListTest, BlendFunctionFollowsTheTexturesAlpha) {
    // The list asks for source 1 and destination 771, the premultiplied pair. The false round
    // therefore shows that setTexture() replaces the blend function read from the list.
    for (bool premultiplied : {true, false}) {
        ParticleSystemQuad* system = ParticleSystemQuad::create(particleList());
        system->setTexture(makeTexture(4, 4, premultiplied));
        EXPECT_EQ(system->getBlendFunc(),
                  premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED);
        EXPECT_EQ(system->isOpacityModifyRGB(), premultiplied);
        system->setBlendAdditive(true);
        EXPECT_TRUE(system->isBlendAdditive());
    }
}

TEST_F(ParticleListTest, HostileCountsAndKinds) {
    // Each row spoils one key of a valid list of 10 particles. Where the bad key is not the count,
    // the total stays 10, so the rest of the list is still read. A bad count is clamped to the
    // maximum or to 0, and no row makes creation fail.
    const struct {
        const char* name;
        ValueMap changes;
        int total;
        const char* log;
    } cases[] = {
        {"too many",
         {{"maxParticles", Value(100000)}},
         ParticleSystem::MAX_PARTICLES,
         "100000 particles asked; at most 16384 kept"},
        {"negative", {{"maxParticles", Value(-5)}}, 0, "-5 particles asked; none kept"},
        {"count as a list",
         {{"maxParticles", Value(ValueVector{Value(3)})}},
         0,
         "\"maxParticles\" is not a single value"},
        {"angle as a map", {{"angle", Value(ValueMap{{"x", Value(1)}})}}, 10, "\"angle\" is not a single value"},
        {"unknown emitter", {{"emitterType", Value(7)}}, 10, "Invalid emitterType in config file"},
    };
    for (const auto& c : cases) {
        LogCapture logs;
        ValueMap list = particleList();
        // Assignment through the index replaces the valid value already stored under the same key.
        for (const auto& [key, value] : c.changes) list[key] = value;
        ParticleSystemQuad* system = ParticleSystemQuad::create(list);
        ASSERT_NE(system, nullptr) << c.name;
        EXPECT_EQ(system->getTotalParticles(), c.total) << c.name;
        EXPECT_TRUE(logs.contains(c.log)) << c.name;
    }
}
