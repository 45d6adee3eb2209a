#pragma once
// A node that draws a run of equal cells ("items") cut from one texture laid out as a regular grid of
// such cells. It owns a TextureAtlas with one quad per item and draws them all with one quad command per
// visit; a subclass decides which cell goes into which quad (updateAtlasValues). The colour travels in
// the vertices; with a premultiplied-alpha texture the colour is multiplied by the opacity.
// Main thread only.
#include <cstdint>
#include <string>

#include "tern/math/ternTypes.h"
#include "tern/renderer/QuadCommand.h"
#include "tern/scene/Node.h"
#include "tern/scene/Protocols.h"

namespace tern {

class Texture2D;
class TextureAtlas;

class AtlasNode : public Node, public TextureProtocol {
public:
    // Autoreleased node on the tile image (loaded through the texture cache), or null.
    static AtlasNode* create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);

    ~AtlasNode() override;

    // An empty path is a programming error.
    [[nodiscard]] bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    // Item sizes in points, both positive; false (logged) for a null texture, a non-positive item size or
    // an atlas that cannot be made.
    [[nodiscard]] bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    // Fills the quads; subclasses must override it.
    virtual void updateAtlasValues();

    // Files one quad command with the first quads-to-draw quads (at most the atlas capacity).
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    // The colour last given, before premultiplication, while opacity modifies RGB.
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    // A parent's opacity also premultiplies the colour, like the node's own.
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    // The atlas's texture; setting it hands the texture to the atlas and refreshes blend and opacity mode.
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Retained.
    void setTextureAtlas(TextureAtlas* textureAtlas);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }

    int64_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(int64_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    // Compute the item grid from the texture's pixels rather than its points; set before initialising.
    void setIgnoreContentScaleFactor(bool ignoreContentScaleFactor) {
        _ignoreContentScaleFactor = ignoreContentScaleFactor;
    }

    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }

    AtlasNode() = default;

protected:
    // Premultiplied-alpha textures blend ALPHA_PREMULTIPLIED with opacity modifying RGB; others
    // ALPHA_NON_PREMULTIPLIED without.
    void updateBlendFunc();
    // Takes the texture's premultiplied-alpha flag without recolouring.
    void updateOpacityModifyRGB();
    // The item grid from the texture size; only whole cells count.
    void calculateMaxItems();

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;   // points
    int _itemHeight = 0;  // points
    Color3B _colorUnmodified = Color3B::WHITE;
    TextureAtlas* _textureAtlas = nullptr;  // retained
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    int64_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;
};

}  // namespace tern
