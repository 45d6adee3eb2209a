#include "tern/2d/SpriteTextures.h"

#include "tern/base/Director.h"
#include "tern/math/ternGeometry.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/Texture2D.h"

namespace tern {

float spriteContentScaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

// TODO(textures): these go to the director's TextureCache once it exists; until then the renderer's
// environment answers, which the director fills in.
Texture2D* spriteTextureForFile(const std::string& path) { return RendererEnvironment::get()->addImage(path); }

std::string spriteTextureFilePath(const Texture2D*) { return std::string(); }

Texture2D* spriteWhiteTexture() {
    static Texture2D* white = nullptr;
    if (!white) {
        static const unsigned char pixels[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        white = RendererEnvironment::get()->createTextureWithData(pixels, sizeof(pixels),
                                                                  Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
    }
    return white;
}

uint32_t spriteTextureName(const Texture2D* texture) { return RendererEnvironment::get()->getTextureName(texture); }

} // namespace tern
