// Images rendered from nodes, and sprites made from images built into the program. Main thread only.
#include "tern/scene/SceneUtils.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/base64.h"
#include "tern/math/ternGeometry.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Director.h"
#include "tern/scene/Node.h"
#include "tern/scene/RenderTexture.h"
#include "tern/scene/Sprite.h"

namespace tern::utils {

Image* captureNode(Node* startNode, float scale) {
    TN_ASSERT(startNode, "captureNode needs a node");
    Director* director = Director::getInstance();
    const Size size = startNode->getContentSize();
    // The render below takes time the next frame must not count.
    director->setNextDeltaTimeZero(true);

    RenderTexture* finalRtx = nullptr;
    RenderTexture* rtx =
        RenderTexture::create(int(size.width), int(size.height), Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    // Leaves before the node has been moved, so there is nothing to restore.
    if (!rtx) return nullptr;

    // Lower-left corner at the target's origin for the visit.
    const Vec2 savedPosition = startNode->getPosition();
    const Vec2 anchor = startNode->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : startNode->getAnchorPoint();
    // A 200x100 node with anchor (0.5, 0.5) is put at (100, 50), which brings its lower-left
    // corner to (0, 0). A node that ignores its anchor goes to (0, 0) directly.
    startNode->setPosition(Vec2(size.width * anchor.x, size.height * anchor.y));
    rtx->begin();
    startNode->visit();
    rtx->end();
    // Put back before the second target is tried, so the failure return below also leaves the node
    // where it was.
    startNode->setPosition(savedPosition);

    // At a scale of 1, within rounding, the first target is read as it is; otherwise its texture
    // is drawn through a sprite into a second target. A 101x51 node at 0.5 gives 50x25.
    if (std::abs(double(scale) - 1.0) < 1e-6) {
        finalRtx = rtx;
    } else {
        Sprite* sprite = Sprite::createWithTexture(rtx->getSprite()->getTexture(), Rect(0, 0, size.width, size.height));
        finalRtx = RenderTexture::create(int(size.width * scale), int(size.height * scale),
                                         Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
        if (!sprite || !finalRtx) {
            log("captureNode: cannot make the %gx%g target scaled by %g", size.width, size.height, scale);
            director->getRenderer()->render();  // the first target's commands are queued: run them off
            return nullptr;
        }
        sprite->setAnchorPoint(Vec2::ZERO);
        // The first target's texture holds its rows bottom up, so an unflipped sprite would draw
        // the picture upside down.
        sprite->setFlippedY(true);
        sprite->setScale(scale);
        finalRtx->begin();
        sprite->visit();
        finalRtx->end();
    }
    // Runs the queued passes in the order they were filed, the node before the sprite that samples
    // it. newImage reads pixels back, so it has to come after this.
    director->getRenderer()->render();
    return finalRtx->newImage(true);
}

Sprite* createSpriteFromBase64(const char* base64String) {
    TN_ASSERT(base64String, "Failed to create image from base64!");
    unsigned char* decoded = nullptr;
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(base64String),
                                    unsigned(std::strlen(base64String)), &decoded);
    auto* image = new Image();
    // decoded stays null when decoding yields no buffer, and the check keeps the image from
    // reading it. The buffer is freed next on either outcome, as free accepts null.
    const bool imageOk = image && decoded && image->initWithImageData(decoded, length);
    std::free(decoded);
    TN_ASSERT(imageOk, "Failed to create image from base64!");

    auto* texture = new Texture2D();
    const bool textureOk = texture && texture->initWithImage(image);
    // The image is only needed to fill the texture, so it is released before the result is tested
    // and both paths are covered.
    image->release();
    if (!textureOk) {
        log("createSpriteFromBase64: the image decoded but its texture could not be made");
        TN_SAFE_RELEASE(texture);
        return nullptr;
    }
    // This texture was made here for this one sprite, so changing its filter affects no other
    // sprite.
    texture->setAliasTexParameters();
    Sprite* sprite = Sprite::createWithTexture(texture);
    // The sprite holds the only reference from here on.
    texture->release();
    return sprite;
}

}  // namespace tern::utils
