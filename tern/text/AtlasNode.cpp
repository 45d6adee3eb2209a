/*
 * Builds a TextureAtlas on one texture, works out how many whole cells the texture holds and files
 * the atlas's quads as one command per draw. The init path runs from file to texture to atlas,
 * then sets blend mode, opacity mode and grid. Colour has two forms: _colorUnmodified keeps what
 * the caller gave, while Node receives the colour to show, multiplied by the displayed opacity
 * when _isOpacityModifyRGB is on. Changes of opacity, opacity mode or texture therefore lead back
 * through setColor, starting from the unmultiplied value.
 */
#include "tern/text/AtlasNode.h"

#include <algorithm>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/SpriteTextures.h"

namespace tern {

AtlasNode* AtlasNode::create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    auto* node = new AtlasNode();
    if (node && node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender)) {
        // Ownership passes to the autorelease pool here; on failure nobody else holds the node
        // yet, so it is deleted directly.
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

AtlasNode::~AtlasNode() { TN_SAFE_RELEASE(_textureAtlas); }

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    TN_ASSERT(!tile.empty(), "file size should not be empty");
    // A file that gives no texture arrives as null and is refused, with a log line, by
    // initWithTexture.
    return initWithTexture(spriteTextureForFile(tile), tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    // A cell of no size gives no grid (and a division by zero).
    if (tileWidth <= 0 || tileHeight <= 0) {
        log("tern: AtlasNode: item size %d x %d is not positive; node not initialised", tileWidth, tileHeight);
        return false;
    }
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorUnmodified = Color3B::WHITE;
    _isOpacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    // The new atlas is made in a local first, so when it fails the node still holds the atlas it
    // had. A negative item count becomes a capacity of 0.
    auto* atlas = texture ? new TextureAtlas() : nullptr;
    if (!atlas || !atlas->initWithTexture(texture, std::max(itemsToRender, 0))) {
        log("tern: Could not initialize AtlasNode. Invalid Texture.");
        TN_SAFE_RELEASE(atlas);
        return false;
    }
    TN_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = atlas;

    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    // Kept as given, even when negative; draw clamps it to the atlas capacity each time.
    _quadsToDraw = itemsToRender;
    // The program ("ShaderPositionTextureColor_noMVP") is taken at the first draw, when a GL context
    // exists; the colour travels in the vertices, so no uniform is set.
    return true;
}

// Has no default filling: reaching this body is a programming error and trips the assert.
void AtlasNode::updateAtlasValues() { TN_ASSERT(false, "TNAtlasNode:Abstract updateAtlasValue not overridden"); }

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !_textureAtlas) return;
    if (!_glProgramState)
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    if (!_glProgramState) return;
    // Never read past the quads the atlas holds, whatever count a caller set.
    const int64_t count = std::clamp<int64_t>(_quadsToDraw, 0, _textureAtlas->getCapacity());
    // The command is given the atlas's own quads and is itself a member whose address goes to the
    // renderer, so node and atlas have to outlive the handling of the command.
    _quadCommand.init(_globalZOrder, _textureAtlas->getTextureName(), _glProgramState, _blendFunc,
                      _textureAtlas->getQuads(), count, transform, flags);
    renderer->addCommand(&_quadCommand);
}

// Colour

const Color3B& AtlasNode::getColor() const { return _isOpacityModifyRGB ? _colorUnmodified : Node::getColor(); }

// Keeps the given colour and passes Node the one to show. With opacity 128 a red of 200 becomes
// 200 * 128 / 255 = 100, rounded down. Starting from _colorUnmodified each time matters:
// multiplying the shown value again would turn 100 into 50.
void AtlasNode::setColor(const Color3B& color) {
    _colorUnmodified = color;
    Color3B shown = color;
    if (_isOpacityModifyRGB) {
        shown.r = static_cast<uint8_t>(shown.r * _displayedOpacity / 255);
        shown.g = static_cast<uint8_t>(shown.g * _displayedOpacity / 255);
        shown.b = static_cast<uint8_t>(shown.b * _displayedOpacity / 255);
    }
    Node::setColor(shown);
}

void AtlasNode::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    // The premultiplied colour follows the new opacity.
    if (_isOpacityModifyRGB) setColor(_colorUnmodified);
}

void AtlasNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first because setColor multiplies by _displayedOpacity, which has to be
    // the new one by then.
    Node::updateDisplayedOpacity(parentOpacity);
    if (_isOpacityModifyRGB) setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool value) {
    // Copied before the flag changes, because getColor picks its source by that flag. Read
    // afterwards, it could return the already multiplied colour or a stale _colorUnmodified.
    const Color3B oldColor = getColor();
    _isOpacityModifyRGB = value;
    setColor(oldColor);
}

// Texture and blending

Texture2D* AtlasNode::getTexture() const { return _textureAtlas ? _textureAtlas->getTexture() : nullptr; }

// Does nothing without an atlas. A blend function set by the caller is replaced by the one that
// suits the new texture, so a custom one has to be set again afterwards.
void AtlasNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas) return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

void AtlasNode::setTextureAtlas(TextureAtlas* textureAtlas) {
    // Retain comes before release so that passing the atlas already held can't free it in between.
    TN_SAFE_RETAIN(textureAtlas);
    TN_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = textureAtlas;
}

// No texture counts as not premultiplied. The mode is switched through setOpacityModifyRGB, so the
// shown colour is recomputed as well.
void AtlasNode::updateBlendFunc() {
    Texture2D* texture = getTexture();
    if (texture && texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void AtlasNode::updateOpacityModifyRGB() {
    Texture2D* texture = getTexture();
    _isOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void AtlasNode::calculateMaxItems() {
    Texture2D* texture = getTexture();
    if (!texture) return;
    const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // The cast cuts off the fraction: a texture 100 wide with items 16 wide gives 6.25, so 6 per
    // row. Without a texture the earlier counts stay.
    _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
}

}  // namespace tern
