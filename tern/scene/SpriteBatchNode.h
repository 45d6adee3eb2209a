#pragma once
// Draws every sprite below it, children and their sprite descendants, from one texture with one
// render command: each member owns one quad of the node's texture atlas, and the node keeps the quad
// order equal to the drawing order (a parent after its children of negative local Z and before the
// others; siblings by local Z, then order of arrival). The order catches up lazily, at the first
// visit after a change. Labels and tile layers also manage quads of their own through it.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "tern/math/ternTypes.h"
#include "tern/renderer/BatchCommand.h"
#include "tern/scene/Node.h"
#include "tern/scene/Protocols.h"

namespace tern {

class Sprite;
class TextureAtlas;

class SpriteBatchNode : public Node, public TextureProtocol {
public:
    // The atlas capacity a capacity of 0 stands for.
    static constexpr int64_t DEFAULT_CAPACITY = 29;

    // Autoreleased; null for a null texture or a file that cannot be loaded.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int64_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* create(const std::string& fileImage, int64_t capacity = DEFAULT_CAPACITY);

    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;

    // "<SpriteBatchNode | tag = %d>".
    std::string getDescription() const override;

    bool init() override;
    [[nodiscard]] bool initWithTexture(Texture2D* texture, int64_t capacity = DEFAULT_CAPACITY);
    [[nodiscard]] bool initWithFile(const std::string& fileImage, int64_t capacity = DEFAULT_CAPACITY);

    // The atlas's texture; setting it gives the atlas the texture and refreshes the blend function.
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    // Stores the value only.
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Member sprites in atlas order; not retained (their parents hold them).
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    // Children must be sprites on the atlas's texture.
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void reorderChild(Node* child, int zOrder) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeChildAtIndex(int64_t index, bool doCleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Sorts the children and brings the atlas into drawing order, when the reorder flag is set.
    void sortAllChildren() override;

    // Atlas-index bookkeeping, used by member sprites.
    // Makes the sprite and its sprite descendants members at the end of the atlas.
    void appendChild(Sprite* sprite);
    // Takes the sprite and its sprite descendants out of the atlas.
    void removeSpriteFromAtlas(Sprite* sprite);
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }
    // Gives a subtree its atlas indexes in drawing order, swapping quads whose index changes.
    void updateAtlasIndex(Sprite* sprite, int64_t* curIndex);
    // Assigns indexes in drawing order without moving quads; returns the next index.
    int64_t rebuildIndexInOrder(Sprite* parent, int64_t index);
    int64_t highestAtlasIndexInChild(Sprite* sprite);
    int64_t lowestAtlasIndexInChild(Sprite* sprite);
    // The atlas index a sprite already in its parent's children should take for local Z z.
    int64_t atlasIndexForChild(Sprite* sprite, int z);
    // Grows the atlas by about a third (logged).
    void increaseAtlasCapacity();

    // Quads of sprites that join neither the children nor the descendants (labels, tile layers).
    void insertQuadFromSprite(Sprite* sprite, int64_t index);
    void updateQuadFromSprite(Sprite* sprite, int64_t index);
    // Adds the sprite as a child and descendant with atlas index zOrder, without a quad.
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int zOrder, int tag);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

protected:
    void updateBlendFunc();
    // Exchanges two quads and two descendants; the caller has given the sprite at oldIndex its new index.
    void swap(int64_t oldIndex, int64_t newIndex);
    int64_t descendantIndex(const Sprite* sprite) const;

    TextureAtlas* _textureAtlas = nullptr;  // owned: the node holds the only reference
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants;  // not retained
    bool _opacityModifyRGB = false;
};

}  // namespace tern
