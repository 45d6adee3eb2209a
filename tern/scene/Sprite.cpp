/*
 * Builds textured sprites and, for those that draw themselves, turns a texture rectangle into a
 * coloured quad and then a render command. The factories run an initialiser that leads to the
 * three-argument initWithTexture, which sets the texture before the rectangle because texture
 * coordinates need the texture's size. setTextureRect then derives content size, offset, texture
 * coordinates and corners, and ties _polygonInfo to _quad. updateColor and draw work through
 * _polygonInfo, so quads and meshes share one path. With a batch node set, positions are left to
 * updateTransform and colours go to the atlas.
 */
#include "tern/scene/Sprite.h"

#include <cstring>
#include <utility>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"
#include "tern/scene/SpriteTextures.h"

namespace tern {

namespace {

const char* const kDefaultProgram = "ShaderPositionTextureColor_noMVP";

}  // namespace

// Creation

Sprite* Sprite::create() {
    return createWith<Sprite>([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::create(const PolygonInfo& info) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithPolygon(info); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    // Returning here keeps a null frame silent; initWithSpriteFrame would log it.
    if (!spriteFrame) return nullptr;
    return createWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("tern: Sprite: Invalid spriteFrameName: %s; no sprite", spriteFrameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::~Sprite() {
    // Only the frame and the texture are owned. The batch node and its atlas are weak pointers and
    // must not be released here.
    TN_SAFE_RELEASE(_spriteFrame);
    TN_SAFE_RELEASE(_texture);
}

// Initialisers

bool Sprite::init() {
    (void)initWithTexture(nullptr, Rect::ZERO, false);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    TN_ASSERT(texture != nullptr, "Invalid texture for sprite");
    Rect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    const bool result = Node::init();
    if (result) {
        // Cleared before setTexture below, which leaves _texture alone while a batch node is set.
        _batchNode = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        _opacityModifyRGB = true;
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _flippedX = _flippedY = false;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        _offsetPosition = Vec2::ZERO;

        // Zeroing also clears the vertex alpha, so the corners are made white again. On a new
        // sprite updateColor cannot do this yet, because _polygonInfo is tied to _quad only at the
        // end of setTextureRect.
        std::memset(static_cast<void*>(&_quad), 0, sizeof(_quad));
        const Color4B white(255, 255, 255, 255);
        _quad.bottomLeft.color = white;
        _quad.bottomRight.color = white;
        _quad.topLeft.color = white;
        _quad.topRight.color = white;

        // The program state is taken at the first draw: a sprite can be built without a GL context.
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
    }
    // Start with a recomputation pending, so that a sprite put into a batch gets its quad
    // calculated by the first updateTransform.
    _recursiveDirty = true;
    setDirty(true);
    return result;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) {
        log("Call Sprite::initWithFile with blank resource filename.");
        return false;
    }
    Texture2D* texture = spriteTextureForFile(filename);
    if (!texture) return false;
    Rect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    TN_ASSERT(!filename.empty(), "Invalid filename");
    Texture2D* texture = spriteTextureForFile(filename);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
    TN_ASSERT(!spriteFrameName.empty(), "Invalid spriteFrameName");
    // A name the cache does not hold gives a null frame, which initWithSpriteFrame logs and
    // refuses.
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    if (!spriteFrame) {
        log("tern: Sprite: spriteFrame can't be nullptr!");
        return false;
    }
    const bool result = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
    // Applied after initWithTexture, which resets flips, offset and quad and treats the frame's
    // rectangle as neither rotated nor trimmed.
    setSpriteFrame(spriteFrame);
    return result;
}

bool Sprite::initWithPolygon(const PolygonInfo& info) {
    Texture2D* texture = spriteTextureForFile(info.filename);
    if (!texture || !initWithTexture(texture)) return false;
    // Must follow initWithTexture, whose setTextureRect points _polygonInfo at the quad and would
    // replace the mesh.
    _polygonInfo = info;
    // The mesh rectangle is in pixels and the content size in points: 200 pixels at a scale factor
    // of 2 become 100 points.
    setContentSize(info.rect.size / spriteContentScaleFactor());
    return true;
}

// Texture and rectangle

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = spriteTextureForFile(filename);
    setTexture(texture);
    // The offset belongs to a trimmed frame shown earlier. Left in place, setTextureRect would
    // shift the whole-texture rectangle by it.
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    Rect rect;
    // The local pointer is still null after a failed load, as the white texture is substituted
    // inside setTexture, so the rectangle stays empty.
    if (texture) rect.size = texture->getContentSize();
    setTextureRect(rect);
}

void Sprite::setTexture(Texture2D* texture) {
    if (_batchNode) {
        TN_ASSERT(
            texture && _textureAtlas && spriteTextureName(texture) == spriteTextureName(_textureAtlas->getTexture()),
            "TNSprite: Batched sprites should use the same texture as the batchnode");
    }
    if (!texture) texture = spriteWhiteTexture();
    // In a batch the atlas supplies the texture, so the sprite's own one stays as it is. Setting
    // the current texture again also stops here, which preserves a blend function chosen with
    // setBlendFunc; a different texture overwrites it below.
    if (_batchNode || texture == _texture) return;
    TN_SAFE_RETAIN(texture);
    TN_SAFE_RELEASE(_texture);
    _texture = texture;
    updateBlendFunc();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // The flag is stored first because setTextureCoords reads it, and setVertexRect must run
    // before the offset is worked out from _rect.
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relativeOffset.x = -relativeOffset.x;
    if (_flippedY) relativeOffset.y = -relativeOffset.y;
    // Centres the rectangle in the content box, then adds the frame offset. With a 100 wide box, a
    // 60 wide rectangle and an offset of 5, x is 5 + 20 = 25 and the picture spans 25 to 85.
    // Flipped, x is -5 + 20 = 15 and it spans 15 to 75, the exact mirror image.
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;

    if (_batchNode) {
        // Batched corners are in the batch node's space and depend on the transform, so they wait
        // for updateTransform.
        setDirty(true);
    } else {
        setQuadPositionsFromRect();
    }
    _polygonInfo.setQuad(&_quad);
}

void Sprite::setQuadPositionsFromRect() {
    // Only the rectangle's size is used here; its origin locates it in the texture, not in the
    // node.
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bottomLeft.position = Vec3(x1, y1, 0.0f);
    _quad.bottomRight.position = Vec3(x2, y1, 0.0f);
    _quad.topLeft.position = Vec3(x1, y2, 0.0f);
    _quad.topRight.position = Vec3(x2, y2, 0.0f);
}

Texture2D* Sprite::textureForCoords() const {
    if (_batchNode) return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
    return _texture;
}

void Sprite::setTextureCoords(const Rect& rectInPoints) {
    Texture2D* texture = textureForCoords();
    if (!texture) return;
    // The rectangle is in points while the texture is measured in pixels, so it is scaled before
    // the division.
    const float scale = spriteContentScaleFactor();
    const float x = rectInPoints.origin.x * scale;
    const float y = rectInPoints.origin.y * scale;
    const float width = rectInPoints.size.width * scale;
    const float height = rectInPoints.size.height * scale;
    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());
    // An empty texture has no texels to address.
    if (atlasWidth <= 0.0f || atlasHeight <= 0.0f) return;

    // Half-texel inset, so that sampling never reaches the neighbouring texel.
    float left = (2 * x + 1) / (2 * atlasWidth);
    float top = (2 * y + 1) / (2 * atlasHeight);
    // A rotated frame lies on its side in the texture, while its size is still that of the upright
    // picture. A 30 by 20 frame therefore covers 20 texels across and 30 down, which is why height
    // sets right and width sets bottom. The picture's horizontal axis runs down the texture, so
    // flipping X swaps top and bottom.
    if (_rectRotated) {
        float right = left + (height * 2 - 2) / (atlasWidth * 2);
        float bottom = top + (width * 2 - 2) / (atlasHeight * 2);
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bottomLeft.texCoord = Tex2F(left, top);
        _quad.bottomRight.texCoord = Tex2F(left, bottom);
        _quad.topLeft.texCoord = Tex2F(right, top);
        _quad.topRight.texCoord = Tex2F(right, bottom);
    } else {
        // With x 10, width 20 and a 100 pixel wide texture, left is 21 / 200 = 0.105 and right is
        // 0.105 + 38 / 200 = 0.295: the centres of texels 10 and 29, the first and last of the
        // rectangle.
        float right = left + (width * 2 - 2) / (atlasWidth * 2);
        float bottom = top + (height * 2 - 2) / (atlasHeight * 2);
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.bottomLeft.texCoord = Tex2F(left, bottom);
        _quad.bottomRight.texCoord = Tex2F(right, bottom);
        _quad.topLeft.texCoord = Tex2F(left, top);
        _quad.topRight.texCoord = Tex2F(right, top);
    }
}

// Content size and rectangle stay unchanged, and the vertices keep the colours they came with
// until the next updateColor.
void Sprite::setPolygonInfo(const PolygonInfo& info) { _polygonInfo = info; }

// Colour and blending

void Sprite::updateBlendFunc() {
    TN_ASSERT(!_batchNode,
              "TNSprite: updateBlendFunc doesn't work when the sprite is rendered using a SpriteBatchNode");
    if (_texture && _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void Sprite::setOpacityModifyRGB(bool modify) {
    if (_opacityModifyRGB == modify) return;
    _opacityModifyRGB = modify;
    // Vertex colours have the flag's effect baked in, so they must be rebuilt when it changes.
    updateColor();
}

void Sprite::updateColor() {
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // Premultiplied textures need colour scaled by opacity. Colour (200, 100, 50) at opacity
        // 128 becomes (100, 50, 25), fractions being cut off, and alpha stays 128.
        const float factor = _displayedOpacity / 255.0f;
        color.r = static_cast<uint8_t>(color.r * factor);
        color.g = static_cast<uint8_t>(color.g * factor);
        color.b = static_cast<uint8_t>(color.b * factor);
    }
    V3F_C4B_T2F* verts = _polygonInfo.triangles.verts;
    for (int i = 0; verts && i < _polygonInfo.triangles.vertCount; ++i) verts[i].color = color;

    if (_batchNode) {
        // A sprite with a slot sends its recoloured quad to the atlas at once; without one, the
        // dirty flag leaves the write to updateTransform.
        if (_atlasIndex != INDEX_NOT_INITIALIZED && _textureAtlas) {
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        } else {
            setDirty(true);
        }
    }
}

// Drawing

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_texture || !renderer) return;
    // TODO(cameras): keep the last result for the default camera while neither the transform nor the
    // camera changed, once cameras report view-projection changes.
    _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds) return;
    if (!_glProgramState) setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kDefaultProgram));
    if (!_glProgramState) return;
    // The renderer is given a pointer to the command, so the command is a member and not a local.
    _trianglesCommand.init(_globalZOrder, spriteTextureName(_texture), _glProgramState, _blendFunc,
                           _polygonInfo.triangles, transform, flags);
    renderer->addCommand(&_trianglesCommand);
}

std::string Sprite::getDescription() const {
    const Texture2D* texture = _batchNode && _textureAtlas ? _textureAtlas->getTexture() : _texture;
    return StringUtils::format("<Sprite | Tag = %d, TextureID = %d>", _tag,
                               static_cast<int>(spriteTextureName(texture)));
}

}  // namespace tern
