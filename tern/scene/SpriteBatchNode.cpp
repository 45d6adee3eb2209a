/*
 * Draws a tree of sprites that share one texture with a single render command, by keeping one quad
 * for each sprite in a texture atlas. Slot order is drawing order, and _descendants mirrors it:
 * the sprite at position i owns quad i and stores i as its atlas index. Adding a child appends its
 * subtree at the end and marks the order stale; visit sorts the tree and moves the quads into
 * place, and draw refreshes dirty quads before submitting the atlas. Code that moves a quad, a
 * _descendants entry or an atlas index has to move the other two with it.
 */
#include "tern/scene/SpriteBatchNode.h"

#include <algorithm>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteTextures.h"

namespace tern {

namespace {
const char* const kDefaultProgram = "ShaderPositionTextureColor";
}  // namespace

// Creation

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int64_t capacity) {
    auto* batch = new SpriteBatchNode();
    // Only a batch that initialised is handed to the autorelease pool. A failed one has no other
    // holder yet and is deleted directly.
    if (batch->initWithTexture(texture, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, int64_t capacity) {
    auto* batch = new SpriteBatchNode();
    if (batch->initWithFile(fileImage, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

SpriteBatchNode::~SpriteBatchNode() { TN_SAFE_RELEASE(_textureAtlas); }

bool SpriteBatchNode::init() {
    auto* texture = new Texture2D();
    texture->autorelease();
    // Capacity 0 selects DEFAULT_CAPACITY in initWithTexture.
    return initWithTexture(texture, 0);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int64_t capacity) {
    // This also catches a failed load in initWithFile, which passes the null texture on.
    if (!texture) return false;
    TN_ASSERT(capacity >= 0, "Capacity must be >= 0");
    _blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    if (capacity == 0) capacity = DEFAULT_CAPACITY;
    // Drops the atlas of an earlier initialisation, so running this again does not leak it.
    TN_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = new TextureAtlas();
    (void)_textureAtlas->initWithTexture(texture, capacity);
    // Needs the new atlas in place, because getTexture reads the texture from it. Besides the
    // blend function this sets the opacity flag.
    updateBlendFunc();
    _children.reserve(capacity);
    _descendants.reserve(static_cast<size_t>(capacity));
    // The program state is taken at the first draw: a batch can be built without a GL context.
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, int64_t capacity) {
    Texture2D* texture = spriteTextureForFile(fileImage);
    return initWithTexture(texture, capacity);
}

std::string SpriteBatchNode::getDescription() const {
    return StringUtils::format("<SpriteBatchNode | tag = %d>", _tag);
}

// Texture and blending

Texture2D* SpriteBatchNode::getTexture() const { return _textureAtlas ? _textureAtlas->getTexture() : nullptr; }

void SpriteBatchNode::setTexture(Texture2D* texture) {
    _textureAtlas->setTexture(texture);
    // The blend function follows the new texture's alpha, so one set by hand before this call is
    // lost.
    updateBlendFunc();
}

void SpriteBatchNode::updateBlendFunc() {
    Texture2D* texture = getTexture();
    if (texture && texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

// Children

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    TN_ASSERT(child != nullptr, "child should not be null");
    auto* sprite = dynamic_cast<Sprite*>(child);
    TN_ASSERT(sprite != nullptr, "TNSpriteBatchNode only supports Sprites as children");
    // One command draws all quads with one texture. GL names are compared, not objects, so two
    // Texture2D objects with the same name are accepted.
    TN_ASSERT(spriteTextureName(sprite->getTexture()) == spriteTextureName(getTexture()),
              "TNSprite is not using the same texture id");
    Node::addChild(child, zOrder, tag);
    // The base class links the child into the tree first; then its whole subtree gets quads.
    appendChild(sprite);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, const std::string& name) {
    TN_ASSERT(child != nullptr, "child should not be null");
    auto* sprite = dynamic_cast<Sprite*>(child);
    TN_ASSERT(sprite != nullptr, "TNSpriteBatchNode only supports Sprites as children");
    TN_ASSERT(spriteTextureName(sprite->getTexture()) == spriteTextureName(getTexture()),
              "TNSprite is not using the same texture id");
    Node::addChild(child, zOrder, name);
    appendChild(sprite);
}

void SpriteBatchNode::reorderChild(Node* child, int zOrder) {
    TN_ASSERT(child != nullptr, "the child should not be null");
    TN_ASSERT(_children.contains(child), "Child doesn't belong to Sprite");
    // With an unchanged z order there is nothing to sort, so the base class is not called.
    if (zOrder == child->getLocalZOrder()) return;
    Node::reorderChild(child, zOrder);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    TN_ASSERT(_children.contains(child), "sprite batch node should contain the child");
    // Must come before Node::removeChild, which may drop the last reference to the sprite.
    if (auto* sprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeChildAtIndex(int64_t index, bool doCleanup) {
    TN_ASSERT(index >= 0 && index < _children.size(), "Invalid index");
    removeChild(_children.at(index), doCleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Walks _descendants rather than _children so that nested sprites are detached too, and does
    // so before the base class releases the children.
    for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    if (_textureAtlas) _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // The sort is stable, so siblings that compare equal keep their relative order.
    std::stable_sort(_children.begin(), _children.end(), nodeComparisonLess);
    if (!_children.empty()) {
        // Every child list has to be sorted before indices are handed out, since updateAtlasIndex
        // expects negative z orders to come first. The one counter then runs through the whole
        // tree.
        for (Node* child : _children) child->sortAllChildren();
        int64_t index = 0;
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) updateAtlasIndex(sprite, &index);
        }
    }
    _reorderChildDirty = false;
}

// Atlas-index bookkeeping

void SpriteBatchNode::appendChild(Sprite* sprite) {
    // The sprite takes the last slot whatever its z order; this flag makes the next
    // sortAllChildren move it to its drawing position.
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    // Makes room before the insertion. One check is enough for one quad, and the recursion below
    // repeats it for each nested sprite.
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity()) increaseAtlasCapacity();

    _descendants.push_back(sprite);
    const int64_t index = static_cast<int64_t>(_descendants.size()) - 1;
    sprite->setAtlasIndex(index);
    // These corners may still be in the sprite's own space. The dirty flag set above has
    // updateTransform replace them before the batch is drawn.
    V3F_C4B_T2F_Quad quad = sprite->getQuad();
    _textureAtlas->insertQuad(&quad, index);

    // A copy: appending a child changes nothing in this list, but keep the walk independent of it.
    const Vector<Node*> children(sprite->getChildren());
    for (Node* child : children) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) appendChild(childSprite);
    }
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    const int64_t atlasIndex = sprite->getAtlasIndex();
    // The range check also skips a sprite without a slot, whose index is -1.
    if (atlasIndex >= 0 && atlasIndex < _textureAtlas->getTotalQuads()) _textureAtlas->removeQuadAtIndex(atlasIndex);
    sprite->setBatchNode(nullptr);

    auto it = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (it != _descendants.end()) {
        // Sprites behind the removed one move down a slot: taking out slot 2 of 5 turns indices 3
        // and 4 into 2 and 3. This has to finish before the erase, which invalidates the
        // iterators.
        for (auto next = it + 1; next != _descendants.end(); ++next)
            (*next)->setAtlasIndex((*next)->getAtlasIndex() - 1);
        _descendants.erase(it);
    }

    // Nested sprites go one at a time, each reading its index afresh, because the removals before
    // it may have lowered that index.
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(childSprite);
    }
}

void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, int64_t* curIndex) {
    // Puts a sprite into the next slot in drawing order. Slots below the counter are already
    // final, so the sprite found there is swapped into the vacated slot and placed later. To turn
    // A, B, C into C, A, B, C swaps with A to give C, B, A, then A swaps with B.
    auto place = [&](Sprite* s) {
        const int64_t oldIndex = s->getAtlasIndex();
        s->setAtlasIndex(*curIndex);
        if (oldIndex != *curIndex) swap(oldIndex, *curIndex);
        ++*curIndex;
    };

    const Vector<Node*>& children = sprite->getChildren();
    if (children.empty()) {
        place(sprite);
        return;
    }
    // Stays true until the sprite itself has a slot. Children with negative z order are drawn
    // before it and the rest after: with the counter at 4 and children of z -1 and 1, the first
    // gets 4, the sprite 5 and the second 6.
    bool pending = true;
    if (children.at(0)->getLocalZOrder() >= 0) {
        place(sprite);
        pending = false;
    }
    for (Node* child : children) {
        if (pending && child->getLocalZOrder() >= 0) {
            place(sprite);
            pending = false;
        }
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) updateAtlasIndex(childSprite, curIndex);
    }
    // All the children were negative, so the sprite is drawn on top of them.
    if (pending) place(sprite);
}

void SpriteBatchNode::swap(int64_t oldIndex, int64_t newIndex) {
    const auto count = static_cast<int64_t>(_descendants.size());
    TN_ASSERT(oldIndex >= 0 && oldIndex < count && newIndex >= 0 && newIndex < count, "Invalid index");
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
    // The displaced sprite is still at newIndex here, so its index must be set before the entries
    // are exchanged. The caller has already set the index of the sprite that moves in.
    _descendants[static_cast<size_t>(newIndex)]->setAtlasIndex(oldIndex);
    std::swap(_descendants[static_cast<size_t>(oldIndex)], _descendants[static_cast<size_t>(newIndex)]);
}

// Numbers a subtree in the same order as updateAtlasIndex and returns the next free index. It
// writes atlas indices only; neither the quads nor _descendants move.
int64_t SpriteBatchNode::rebuildIndexInOrder(Sprite* parent, int64_t index) {
    TN_ASSERT(index >= 0 && index <= static_cast<int64_t>(_descendants.size()), "Invalid index");
    const Vector<Node*>& children = parent->getChildren();
    for (Node* child : children) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getLocalZOrder() < 0) index = rebuildIndexInOrder(sprite, index);
    }
    // The batch node has no quad of its own and must not use up an index. The casts to Node allow
    // the comparison of two otherwise unrelated pointer types.
    if (static_cast<Node*>(parent) != static_cast<Node*>(this)) {
        parent->setAtlasIndex(index);
        ++index;
    }
    for (Node* child : children) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getLocalZOrder() >= 0) index = rebuildIndexInOrder(sprite, index);
    }
    return index;
}

// Follows the last child at each level, so the answer depends on the child lists being sorted. A
// last child that is not a Sprite ends the walk.
int64_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite) {
    const Vector<Node*>& children = sprite->getChildren();
    if (children.empty()) return sprite->getAtlasIndex();
    auto* last = dynamic_cast<Sprite*>(children.back());
    return last ? highestAtlasIndexInChild(last) : sprite->getAtlasIndex();
}

int64_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite) {
    const Vector<Node*>& children = sprite->getChildren();
    if (children.empty()) return sprite->getAtlasIndex();
    auto* first = dynamic_cast<Sprite*>(children.at(0));
    return first ? lowestAtlasIndexInChild(first) : sprite->getAtlasIndex();
}

int64_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite, int z) {
    Node* parent = sprite->getParent();
    TN_ASSERT(parent, "Invalid index");
    const Vector<Node*>& siblings = parent->getChildren();
    const int64_t childIndex = siblings.getIndex(sprite);
    auto* prev = childIndex > 0 ? dynamic_cast<Sprite*>(siblings.at(childIndex - 1)) : nullptr;

    // Directly under the batch, the first child starts at slot 0 and a later one follows its
    // predecessor's subtree: if that ends at 6, the result is 7.
    if (parent == this) {
        if (childIndex == 0) return 0;
        return prev ? highestAtlasIndexInChild(prev) + 1 : 0;
    }
    auto* parentSprite = dynamic_cast<Sprite*>(parent);
    TN_ASSERT(parentSprite, "Invalid index");
    // A first child with negative z order takes the parent's own slot, as it must be drawn before
    // the parent; otherwise it comes right after it.
    if (childIndex == 0) return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    // Both siblings lie on the same side of the parent, so this one goes behind the previous
    // sibling's subtree.
    if (prev && ((prev->getLocalZOrder() < 0 && z < 0) || (prev->getLocalZOrder() >= 0 && z >= 0))) {
        return highestAtlasIndexInChild(prev) + 1;
    }
    return parentSprite->getAtlasIndex() + 1;
}

void SpriteBatchNode::increaseAtlasCapacity() {
    const int64_t capacity = _textureAtlas->getCapacity();
    // Grows by about a third, in whole numbers: 29 becomes 30 * 4 / 3 = 40. Without the added 1,
    // capacities of 0, 1 and 2 would round back to themselves and the loops that wait for room
    // would not end.
    const int64_t quantity = (capacity + 1) * 4 / 3;
    log("tern: SpriteBatchNode: resizing TextureAtlas capacity from [%d] to [%d].", static_cast<int>(capacity),
        static_cast<int>(quantity));
    if (!_textureAtlas->resizeCapacity(quantity)) {
        log("%s : %s", "increaseAtlasCapacity", "tern: WARNING: Not enough memory to resize the atlas");
        TN_ASSERT(false, "Not enough memory to resize the atlas");
    }
}

// Quads without scene-graph children

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, int64_t index) {
    TN_ASSERT(sprite != nullptr, "Argument must be non-nullptr");
    // A loop, since one step may not reach a distant index: for index 60 the capacity goes from 29
    // to 40, 54 and 73.
    while (index >= _textureAtlas->getCapacity() || _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads()) {
        increaseAtlasCapacity();
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    V3F_C4B_T2F_Quad quad = sprite->getQuad();
    _textureAtlas->insertQuad(&quad, index);
    // The sprite joins neither _children nor _descendants, so draw will not update it. Its quad is
    // computed now, and the dirty flag must be set first because updateTransform recomputes only
    // dirty sprites.
    sprite->setDirty(true);
    sprite->updateTransform();
}

void SpriteBatchNode::updateQuadFromSprite(Sprite* sprite, int64_t index) {
    TN_ASSERT(sprite != nullptr, "Argument must be non-nil");
    while (index >= _textureAtlas->getCapacity() || _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads()) {
        increaseAtlasCapacity();
    }
    // No quad is inserted here; updateTransform overwrites the one at index. The batch node and
    // the index must be set before that call, as they tell it where to write.
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int zOrder, int tag) {
    TN_ASSERT(child != nullptr, "Argument must be non-nullptr");
    // The z order doubles as the atlas index here, and the search below uses it to keep
    // _descendants ordered by index.
    child->setAtlasIndex(zOrder);
    auto it = std::find_if(_descendants.begin(), _descendants.end(),
                           [zOrder](Sprite* sprite) { return sprite->getAtlasIndex() >= zOrder; });
    _descendants.insert(it, child);
    // Calls the base class directly, because this class's own addChild would append a quad for the
    // sprite.
    Node::addChild(child, zOrder, tag);
    reorderBatch(false);
    return this;
}

// Drawing

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Slots must be in their final order before draw submits the atlas.
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera()) return;
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    // The children are not visited; their quads are part of this node's command. No return may
    // come between the push and the pop, or the matrix stack would be left unbalanced.
    draw(renderer, _modelViewTransform, flags);
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0) return;
    // Recomputes the dirty quads through the whole tree, as each sprite passes the call on. It
    // precedes the renderer check, so the atlas is brought up to date even without a renderer.
    for (Node* child : _children) child->updateTransform();
    if (!renderer) return;
    if (!_glProgramState) setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kDefaultProgram));
    GLProgram* program = getGLProgram();
    if (!program) return;
    // The quads are in this node's space, so a single transform serves them all. The command is a
    // member because the renderer receives its address.
    _batchCommand.init(_globalZOrder, program, _blendFunc, _textureAtlas, transform, flags);
    renderer->addCommand(&_batchCommand);
}

}  // namespace tern
