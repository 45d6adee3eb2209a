#pragma once
// Headless support for sprite tests: textures uploaded through a recording backend (no GL), an
// environment with a chosen content scale factor and a real texture cache, a clean sprite-frame cache
// per test, and small plist files written to a temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "renderer/TextureTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"
#include "tern/scene/SpriteFrameCache.h"

namespace tern::test {

class HeadlessSpriteTest : public testing::Test {
protected:
    void SetUp() override {
        // The director installs its own environments when it is made: make it first.
        Director::getInstance();
        TextureBackend::set(&backend);
        env.textureCache = new TextureCache();
        GLEnvironment::set(&env);
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
        SpriteFrameCache::destroyInstance();
        folder =
            std::filesystem::temp_directory_path() / ("tern_sprites_" + std::to_string(::getpid()) + "_" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        env.textureCache->release();
        env.textureCache = nullptr;
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
        GLEnvironment::set(nullptr);
        TextureBackend::set(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // An autoreleased, uploaded (to the recording backend) texture of width x height pixels.
    Texture2D* makeTexture(int width, int height, bool premultiplied = false) {
        std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 0xFF);
        auto* image = new Image();
        EXPECT_TRUE(image->initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8, premultiplied));
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithImage(image, Texture2D::PixelFormat::RGBA8888));
        image->release();
        texture->autorelease();
        return texture;
    }

    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The plist's dictionary, read through the file utilities' plist reader.
    ValueMap readPlist(const std::string& text) {
        const std::string path = writeFile("sheet.plist", text);
        return FileUtils::getInstance()->getValueMapFromFile(path);
    }

    RecordingTextureBackend backend;
    TextureTestEnvironment env;
    std::filesystem::path folder;
};

// A plist 1.0 document around a top-level dictionary body.
inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

inline std::string key(const std::string& k) { return "<key>" + k + "</key>"; }
inline std::string str(const std::string& k, const std::string& v) { return key(k) + "<string>" + v + "</string>"; }
inline std::string integer(const std::string& k, int v) {
    return key(k) + "<integer>" + std::to_string(v) + "</integer>";
}
inline std::string real(const std::string& k, float v) { return key(k) + "<real>" + std::to_string(v) + "</real>"; }
inline std::string boolean(const std::string& k, bool v) { return key(k) + (v ? "<true/>" : "<false/>"); }
inline std::string dict(const std::string& k, const std::string& body) { return key(k) + "<dict>" + body + "</dict>"; }

// A sheet: "frames" with the given entries, "metadata" with the format (and extra metadata keys).
inline std::string sheet(int format, const std::string& frames, const std::string& metadata = "") {
    return plist(dict("frames", frames) + dict("metadata", integer("format", format) + metadata));
}

}  // namespace tern::test
