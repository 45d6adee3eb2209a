#pragma once
// Support for headless texture tests: a TextureBackend that hands out names and records what a texture
// sends instead of calling GL, an environment with a content scale factor and a texture cache, a log
// capture, and small image files written through Image. Nothing here needs a display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Log.h"
#include "tern/platform/Image.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureBackend.h"

namespace tern::test {

class RecordingTextureBackend : public TextureBackend {
public:
    struct Level {
        int level;
        uint32_t internalFormat;
        int width;
        int height;
        uint32_t format;
        uint32_t type;
        bool compressed;
        bool hasData;
    };
    struct SubImage {
        int x, y, width, height;
        uint32_t format, type;
    };

    int getMaxTextureSize() override { return maxTextureSize; }
    uint32_t generateTexture() override {
        ++calls;
        generated.push_back(nextName);
        return nextName++;
    }
    void bindTexture(uint32_t name) override {
        ++calls;
        bound = name;
    }
    void deleteTexture(uint32_t name) override {
        ++calls;
        deleted.push_back(name);
    }
    void setUnpackAlignment(int alignment) override {
        ++calls;
        alignments.push_back(alignment);
    }
    void setParameter(uint32_t parameter, int value) override {
        ++calls;
        parameters.emplace_back(parameter, value);
    }
    void texImage(int level, uint32_t internalFormat, int width, int height, uint32_t format, uint32_t type,
                  const void* pixels) override {
        record(level, internalFormat, width, height, format, type, false, pixels);
    }
    void compressedTexImage(int level, uint32_t internalFormat, int width, int height, int, const void* data) override {
        record(level, internalFormat, width, height, 0, 0, true, data);
    }
    void texSubImage(int x, int y, int width, int height, uint32_t format, uint32_t type, const void*) override {
        ++calls;
        subImages.push_back({x, y, width, height, format, type});
    }
    void generateMipmap() override {
        ++calls;
        ++mipmapGenerations;
    }
    uint32_t getError() override {
        uint32_t error = pendingError;
        pendingError = 0;
        return error;
    }
    GLProgram* getDefaultProgram() override { return defaultProgram; }

    // The value of the last setParameter call for the parameter; -1 when never set.
    int lastParameter(uint32_t parameter) const {
        for (auto it = parameters.rbegin(); it != parameters.rend(); ++it)
            if (it->first == parameter) return it->second;
        return -1;
    }

    int maxTextureSize = 4096;
    uint32_t failUploadWith = 0;  // when set, the next level upload leaves this GL error pending
    GLProgram* defaultProgram = nullptr;

    int calls = 0;
    uint32_t nextName = 1;
    uint32_t bound = 0;
    uint32_t pendingError = 0;
    int mipmapGenerations = 0;
    std::vector<uint32_t> generated;
    std::vector<uint32_t> deleted;
    std::vector<int> alignments;
    std::vector<std::pair<uint32_t, int>> parameters;
    std::vector<Level> levels;
    std::vector<SubImage> subImages;

private:
    void record(int level, uint32_t internalFormat, int width, int height, uint32_t format, uint32_t type,
                bool compressed, const void* data) {
        ++calls;
        levels.push_back({level, internalFormat, width, height, format, type, compressed, data != nullptr});
        if (failUploadWith) {
            pendingError = failUploadWith;
            failUploadWith = 0;
        }
    }
};

class TextureTestEnvironment : public GLEnvironment {
public:
    float getContentScaleFactor() const override { return contentScaleFactor; }
    TextureCache* getTextureCache() const override { return textureCache; }
    Scheduler* getScheduler() const override { return scheduler; }

    float contentScaleFactor = 1.0f;
    TextureCache* textureCache = nullptr;
    Scheduler* scheduler = nullptr;
};

// Installs a recording backend and an environment; the autorelease pool is cleared before they go, so
// no texture outlives its backend.
class HeadlessTextureTest : public testing::Test {
protected:
    void SetUp() override {
        TextureBackend::set(&backend);
        GLEnvironment::set(&env);
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    }
    void TearDown() override {
        PoolManager::getInstance()->getCurrentPool()->clear();
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
        GLEnvironment::set(nullptr);
        TextureBackend::set(nullptr);
    }

    RecordingTextureBackend backend;
    TextureTestEnvironment env;
};

// RGBA pixels of a w x h picture, all transparent black.
inline std::vector<unsigned char> clearPixels(int width, int height) {
    return std::vector<unsigned char>(size_t(width) * size_t(height) * 4, 0);
}

inline void setPixel(std::vector<unsigned char>& pixels, int width, int x, int y, unsigned char r, unsigned char g,
                     unsigned char b, unsigned char a) {
    unsigned char* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// An RGBA8888 image of the pixels; the caller releases it.
inline Image* makeImage(const std::vector<unsigned char>& rgba, int width, int height) {
    auto* image = new Image();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), ssize_t(rgba.size()), width, height, 8));
    return image;
}

// Writes the RGBA pixels as a PNG: with alpha, or RGB only when dropAlpha.
inline bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
                     bool dropAlpha = false) {
    Image* image = makeImage(rgba, width, height);
    const bool saved = image->saveToFile(path, dropAlpha);
    image->release();
    return saved;
}

}  // namespace tern::test
