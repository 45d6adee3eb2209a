/*
 * Gives sprites access to the GL environment's content scale and texture cache, and to a shared
 * white texture. The cache is asked for on each call and not kept; without one, the lookups give
 * null or an empty path.
 */
#include "tern/scene/SpriteTextures.h"

#include "tern/base/Macros.h"
#include "tern/platform/Image.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"

namespace tern {

namespace {
const char* const kWhiteTextureKey = "/tn_2x2_white_image";
TextureCache* textureCache() { return GLEnvironment::get()->getTextureCache(); }
}  // namespace

float spriteContentScaleFactor() { return GLEnvironment::get()->getContentScaleFactor(); }

Texture2D* spriteTextureForFile(const std::string& path) {
    TextureCache* cache = textureCache();
    return cache ? cache->addImage(path) : nullptr;
}

std::string spriteTextureFilePath(const Texture2D* texture) {
    TextureCache* cache = textureCache();
    return cache && texture ? cache->getTextureFilePath(const_cast<Texture2D*>(texture)) : std::string();
}

Texture2D* spriteWhiteTexture() {
    TextureCache* cache = textureCache();
    if (!cache) return nullptr;
    // The first call stores the texture under a fixed key, and later calls find it there.
    if (Texture2D* texture = cache->getTextureForKey(kWhiteTextureKey)) return texture;
    // Two by two pixels of four bytes each, all 0xFF for opaque white.
    static const unsigned char pixels[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    auto* image = new Image();
    const bool ok = image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8, false);
    TN_ASSERT(ok, "The 2x2 empty texture was created unsuccessfully.");
    Texture2D* texture = cache->addImage(image, kWhiteTextureKey);
    image->release();
    return texture;
}

// Null gives 0, so two missing textures compare as equal.
uint32_t spriteTextureName(const Texture2D* texture) { return texture ? texture->getName() : 0; }

}  // namespace tern
