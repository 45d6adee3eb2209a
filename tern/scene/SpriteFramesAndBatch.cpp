// Sprite: showing sprite frames, mirroring, and life as a member of a SpriteBatchNode.
#include <algorithm>
#include <cmath>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/Animation.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"
#include "tern/scene/SpriteTextures.h"

namespace tern {

// Frames

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
    TN_ASSERT(!spriteFrameName.empty(), "spriteFrameName must not be empty");
    // The frame comes back without a reference for the caller; the overload below takes the
    // sprite's own.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("tern: Sprite: Invalid spriteFrameName :%s; the frame stays", spriteFrameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Takes over everything the frame describes: offset, texture, rectangle, rotation, mesh and anchor
// point. Setting the frame already held skips only the reference counting; the rest is applied
// again, which undoes a rectangle or texture changed directly on the sprite in the meantime.
void Sprite::setSpriteFrame(SpriteFrame* newFrame) {
    TN_ASSERT(newFrame != nullptr, "Invalid spriteFrame");
    if (newFrame != _spriteFrame) {
        // The new frame is retained before the old one is released, so it cannot be destroyed in
        // between if the old frame held the last reference to it.
        newFrame->retain();
        TN_SAFE_RELEASE(_spriteFrame);
        _spriteFrame = newFrame;
    }
    _unflippedOffsetPositionFromCenter = newFrame->getOffset();

    Texture2D* texture = newFrame->getTexture();
    if (texture != _texture) setTexture(texture);

    _rectRotated = newFrame->isRotated();
    setTextureRect(newFrame->getRect(), _rectRotated, newFrame->getOriginalSize());

    if (newFrame->hasPolygonInfo()) {
        // Comes after setTextureRect, which is given the untrimmed size: mirrorVertices below
        // measures against _contentSize, so that must already belong to this frame.
        _polygonInfo = newFrame->getPolygonInfo();
        // The quad carries the flips in its texture coordinates; a mesh has its own, so a mirrored
        // sprite mirrors the mesh's positions instead. It also takes the sprite's colour.
        mirrorVertices(_flippedX, _flippedY);
        updateColor();
    }
    // A frame without an anchor point of its own leaves the sprite's anchor where it was.
    if (newFrame->hasAnchorPoint()) setAnchorPoint(newFrame->getAnchorPoint());
}

// Gives the frame that was set, or else describes the sprite's present state as a new frame, which
// is not stored, so each such call makes another. The sprite works in points and the frame is
// built from pixels, hence the scaling: at a scale factor of 2 a rectangle at (10, 20) of 30 by 40
// becomes (20, 40) of 60 by 80.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (_spriteFrame) return _spriteFrame;
    const float scale = spriteContentScaleFactor();
    const Rect rectInPixels(_rect.origin.x * scale, _rect.origin.y * scale, _rect.size.width * scale,
                            _rect.size.height * scale);
    return SpriteFrame::createWithTexture(_texture, rectInPixels, _rectRotated,
                                          _unflippedOffsetPositionFromCenter * scale, _contentSize * scale);
}

// Compares by content, not by pointer: another frame object with the same rectangle, texture name
// and offset counts as displayed. Rotation, mesh and original size are not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    return frame->getRect().equals(_rect) && spriteTextureName(frame->getTexture()) == spriteTextureName(_texture) &&
           frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, int64_t frameIndex) {
    TN_ASSERT(!animationName.empty(), "TNSprite#setDisplayFrameWithAnimationName. animationName must not be nullptr");
    // Names and indices come from data: what does not resolve is logged and leaves the sprite as it was.
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("tern: Sprite: TNSprite#setDisplayFrameWithAnimationName: Frame not found (no animation \"%s\")",
            animationName.c_str());
        return;
    }
    const Vector<AnimationFrame*>& frames = animation->getFrames();
    // Valid indices run from 0 to size - 1: with 5 frames, 4 is accepted and 5 is refused.
    // Negative values are sorted out first, so the second comparison sees only indices of zero or
    // more.
    if (frameIndex < 0 || frameIndex >= frames.size()) {
        log("tern: Sprite: TNSprite#setDisplayFrameWithAnimationName: Invalid frame index %lld of \"%s\" (%lld frames)",
            static_cast<long long>(frameIndex), animationName.c_str(), static_cast<long long>(frames.size()));
        return;
    }
    SpriteFrame* frame = frames.at(frameIndex)->getSpriteFrame();
    if (!frame) {
        log("tern: Sprite: TNSprite#setDisplayFrame. Invalid frame (frame %lld of \"%s\")",
            static_cast<long long>(frameIndex), animationName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Mirroring

void Sprite::mirrorVertices(bool acrossX, bool acrossY) {
    // Reflects positions in place within the content box: at a width of 100, an x of 30 becomes
    // 70. A second call turns it back to 30, so callers must call it once per change of a flip.
    // Without vertices the loop does not run.
    V3F_C4B_T2F* verts = _polygonInfo.triangles.verts;
    for (int i = 0; verts && i < _polygonInfo.triangles.vertCount; ++i) {
        if (acrossX) verts[i].position.x = _contentSize.width - verts[i].position.x;
        if (acrossY) verts[i].position.y = _contentSize.height - verts[i].position.y;
    }
}

void Sprite::setFlippedX(bool flippedX) {
    // The early return is needed, not just quicker: mirroring is a toggle, and a repeated call
    // with the same value would undo the flip.
    if (_flippedX == flippedX) return;
    _flippedX = flippedX;
    mirrorVertices(true, false);
    // A sprite in a batch is drawn from the copy of its quad in the atlas, so it is marked for
    // updateTransform to write that copy again.
    if (_textureAtlas) setDirty(true);
}

void Sprite::setFlippedY(bool flippedY) {
    if (_flippedY == flippedY) return;
    _flippedY = flippedY;
    mirrorVertices(false, true);
    if (_textureAtlas) setDirty(true);
}

// Batch membership

void Sprite::setBatchNode(SpriteBatchNode* spriteBatchNode) {
    // Joining starts from the identity; updateTransform computes the real transform. Leaving drops
    // the atlas slot and the dirty flags, which matter only to the batch.
    _batchNode = spriteBatchNode;
    if (_batchNode) {
        _transformToBatch = Mat4::IDENTITY;
        setTextureAtlas(_batchNode->getTextureAtlas());
    } else {
        _atlasIndex = INDEX_NOT_INITIALIZED;
        setTextureAtlas(nullptr);
        _recursiveDirty = false;
        setDirty(false);
        // In a batch the quad's corners were in the batch's space. They are rebuilt here in the
        // sprite's own space, or the sprite would be drawn with its old batch placement added to
        // its node transform.
        setQuadPositionsFromRect();
    }
}

// Recomputes a dirty sprite's quad in the batch's space and writes it to the atlas. A child reads
// its parent's _transformToBatch and _shouldBeHidden, so a parent has to be updated before its
// children.
void Sprite::updateTransform() {
    TN_ASSERT(_batchNode, "updateTransform is only valid when Sprite is being rendered using an SpriteBatchNode");
    if (isDirty()) {
        auto* parentSprite = _parent && _parent != _batchNode ? dynamic_cast<Sprite*>(_parent) : nullptr;
        if (!_visible || (parentSprite && parentSprite->_shouldBeHidden)) {
            // The sprite keeps its slot in the atlas while hidden; four corners on one point cover
            // no area, so nothing is drawn. _shouldBeHidden hands the state down to child sprites,
            // whose own _visible may still be true.
            _quad.bottomLeft.position = Vec3::ZERO;
            _quad.bottomRight.position = Vec3::ZERO;
            _quad.topLeft.position = Vec3::ZERO;
            _quad.topRight.position = Vec3::ZERO;
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            if (!_parent || _parent == _batchNode) {
                _transformToBatch = getNodeToParentTransform();
            } else {
                TN_ASSERT(parentSprite, "Logic error in Sprite. Parent must be a Sprite");
                // The parent's matrix stands on the left, so the child's local transform applies
                // first and the parent's way to the batch after it.
                _transformToBatch = parentSprite->_transformToBatch * getNodeToParentTransform();
            }

            const float* m = _transformToBatch.m;
            const float x1 = _offsetPosition.x;
            const float y1 = _offsetPosition.y;
            const float x2 = x1 + _rect.size.width;
            const float y2 = y1 + _rect.size.height;
            // Elements of a column-major matrix. sr2 is the negated m[4] and is subtracted in
            // place, so x becomes x * m[0] + y * m[4] + m[12]. For a pure move by (100, 50), an
            // offset of (5, 3) and a 40 by 20 rectangle, the bottom left lands on (105, 53) and
            // the top right on (145, 73).
            const float cr = m[0], sr = m[1], cr2 = m[5], sr2 = -m[4], tx = m[12], ty = m[13];
            auto place = [&](float x, float y) {
                return Vec3(x * cr - y * sr2 + tx, x * sr + y * cr2 + ty, _positionZ);
            };
            _quad.bottomLeft.position = place(x1, y1);
            _quad.bottomRight.position = place(x2, y1);
            _quad.topRight.position = place(x2, y2);
            _quad.topLeft.position = place(x1, y2);
            setTextureCoords(_rect);
        }
        // A sprite without a slot, or with an index beyond the atlas's capacity, writes nothing.
        if (_textureAtlas && _atlasIndex >= 0 && _atlasIndex < _textureAtlas->getCapacity()) {
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        }
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

void Sprite::setDirtyRecursively(bool value) {
    _recursiveDirty = value;
    setDirty(value);
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setDirtyRecursively(true);
    }
}

// A child's place in the batch is built from its parent's, so a change here makes the whole
// subtree stale. The flag keeps this cheap: of several setters called before the next update, the
// first walks the children and the others return at once, until updateTransform clears the flag.
void Sprite::markDirtyForBatch() {
    if (_recursiveDirty) return;
    _recursiveDirty = true;
    setDirty(true);
    if (!_children.empty()) setDirtyRecursively(true);
}

// Marks this sprite and its ancestors up to the batch node. sortAllChildren stops at a sprite that
// is not marked, so an unmarked ancestor would keep a sort from reaching this one. Sprites already
// marked return at once, which ends the repeated walks.
void Sprite::setReorderChildDirtyRecursively() {
    if (_reorderChildDirty) return;
    _reorderChildDirty = true;
    for (Node* node = _parent; node && node != _batchNode; node = node->getParent()) {
        if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setReorderChildDirtyRecursively();
    }
}

// Transform setters mark the quad for recomputation.

void Sprite::setPosition(const Vec2& position) {
    Node::setPosition(position);
    markDirtyForBatch();
}

void Sprite::setPosition(float x, float y) {
    Node::setPosition(x, y);
    markDirtyForBatch();
}

void Sprite::setRotation(float rotation) {
    Node::setRotation(rotation);
    markDirtyForBatch();
}

void Sprite::setRotationSkewX(float rotationX) {
    Node::setRotationSkewX(rotationX);
    markDirtyForBatch();
}

void Sprite::setRotationSkewY(float rotationY) {
    Node::setRotationSkewY(rotationY);
    markDirtyForBatch();
}

void Sprite::setSkewX(float skewX) {
    Node::setSkewX(skewX);
    markDirtyForBatch();
}

void Sprite::setSkewY(float skewY) {
    Node::setSkewY(skewY);
    markDirtyForBatch();
}

void Sprite::setScaleX(float scaleX) {
    Node::setScaleX(scaleX);
    markDirtyForBatch();
}

void Sprite::setScaleY(float scaleY) {
    Node::setScaleY(scaleY);
    markDirtyForBatch();
}

void Sprite::setScale(float scale) {
    Node::setScale(scale);
    markDirtyForBatch();
}

void Sprite::setScale(float scaleX, float scaleY) {
    Node::setScale(scaleX, scaleY);
    markDirtyForBatch();
}

void Sprite::setPositionZ(float positionZ) {
    Node::setPositionZ(positionZ);
    markDirtyForBatch();
}

void Sprite::setAnchorPoint(const Vec2& anchor) {
    Node::setAnchorPoint(anchor);
    markDirtyForBatch();
}

void Sprite::setVisible(bool visible) {
    // Visibility reaches the subtree like a move does, because child sprites collapse their quads
    // when the parent is hidden and must rebuild them when it shows again.
    Node::setVisible(visible);
    markDirtyForBatch();
}

void Sprite::setIgnoreAnchorPointForPosition(bool value) {
    TN_ASSERT(!_batchNode, "setIgnoreAnchorPointForPosition is invalid in Sprite");
    Node::setIgnoreAnchorPointForPosition(value);
}

// Children

void Sprite::addChild(Node* child, int zOrder, int tag) {
    TN_ASSERT(child != nullptr, "Argument must be non-nullptr");
    if (_batchNode) {
        auto* childSprite = dynamic_cast<Sprite*>(child);
        TN_ASSERT(childSprite, "TNSprite only supports Sprites as children when using SpriteBatchNode");
        // The child's quad goes into this sprite's atlas, which has a single texture; a child with
        // another texture would show the wrong picture.
        TN_ASSERT(spriteTextureName(childSprite->getTexture()) == spriteTextureName(_textureAtlas->getTexture()),
                  "childSprite's texture name should be equal to _textureAtlas's texture name!");
        _batchNode->appendChild(childSprite);
        if (!_reorderChildDirty) setReorderChildDirtyRecursively();
    }
    Node::addChild(child, zOrder, tag);
}

void Sprite::addChild(Node* child, int zOrder, const std::string& name) {
    TN_ASSERT(child != nullptr, "Argument must be non-nullptr");
    if (_batchNode) {
        auto* childSprite = dynamic_cast<Sprite*>(child);
        TN_ASSERT(childSprite, "TNSprite only supports Sprites as children when using SpriteBatchNode");
        TN_ASSERT(spriteTextureName(childSprite->getTexture()) == spriteTextureName(_textureAtlas->getTexture()),
                  "childSprite's texture name should be equal to _textureAtlas's texture name.");
        _batchNode->appendChild(childSprite);
        if (!_reorderChildDirty) setReorderChildDirtyRecursively();
    }
    Node::addChild(child, zOrder, name);
}

void Sprite::removeChild(Node* child, bool cleanup) {
    if (_batchNode) {
        // The membership test keeps a sprite that belongs to another parent from losing its atlas
        // slot here.
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && _children.contains(child)) {
            _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (_batchNode) {
        // The quads leave the atlas while _children still lists the sprites; Node then removes the
        // children themselves.
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int zOrder) {
    TN_ASSERT(child != nullptr, "child must be non null");
    TN_ASSERT(_children.contains(child), "child does not belong to this");
    // An order already marked dirty has a sort pending, so the batch is told only on the first
    // change.
    if (_batchNode && !_reorderChildDirty) {
        setReorderChildDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, zOrder);
}

void Sprite::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // The stable sort keeps children that compare equal in their present order, so siblings do not
    // swap places from one sort to the next.
    std::stable_sort(_children.begin(), _children.end(), nodeComparisonLess);
    if (_batchNode) {
        // In a batch the draw order is that of the quads in one atlas, so the descendants are
        // sorted here along with the direct children.
        for (Node* child : _children) child->sortAllChildren();
    }
    _reorderChildDirty = false;
}

}  // namespace tern
