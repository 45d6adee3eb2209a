// The node's colour and opacity cascade, camera mask and coordinate conversion.
#include "tern/scene/Node.h"

#include "tern/runtime/Touch.h"
#include "tern/scene/Director.h"

namespace tern {

namespace {

// own x parent / 255, the product exact in integers, the division in double, truncated.
uint8_t cascaded(uint8_t own, uint8_t parent) { return static_cast<uint8_t>(int(own) * int(parent) / 255.0); }

// The point is placed at z = 0, and the z of the result is dropped.
Vec2 applyToPoint(const Mat4& transform, const Vec2& point) {
    Vec3 vec3(point.x, point.y, 0.0f);
    Vec3 ret;
    transform.transformPoint(vec3, &ret);
    return Vec2(ret.x, ret.y);
}

}  // namespace

// Opacity

void Node::setOpacity(uint8_t opacity) {
    // Both values are set first; the cascade then replaces the displayed one with the product of
    // the real value and the parent's.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product starts from the real opacity, not the displayed one, so repeated updates do not
    // darken further. Own 128 under parent 128 gives 16384 / 255 = 64.25, stored as 64.
    _displayedOpacity = cascaded(_realOpacity, parentOpacity);
    updateColor();
    if (_cascadeOpacityEnabled) {
        // Children receive the displayed value, so the factors multiply down the tree until a node
        // with the flag off ends the walk.
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled) return;
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    // 255 is neutral, since own x 255 / 255 is own. It applies to a node without a parent or under
    // one that does not cascade.
    uint8_t parentOpacity = 255;
    if (_parent != nullptr && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // Passing 255 brings each child back to its own opacity; a child that cascades then hands that
    // value on to its children.
    for (Node* child : _children) child->updateDisplayedOpacity(255);
}

// Colour

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Channels are scaled separately: own (200, 100, 50) under parent (255, 128, 0) gives (200,
    // 50, 0).
    _displayedColor.r = cascaded(_realColor.r, parentColor.r);
    _displayedColor.g = cascaded(_realColor.g, parentColor.g);
    _displayedColor.b = cascaded(_realColor.b, parentColor.b);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled) {
    if (_cascadeColorEnabled == cascadeColorEnabled) return;
    // The flag must be stored before the refresh, because updateDisplayedColor reads it to decide
    // whether to visit the children.
    _cascadeColorEnabled = cascadeColorEnabled;
    if (_cascadeColorEnabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
}

// Camera mask

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (applyChildren) {
        // Passing the flag on carries the mask through the whole subtree.
        for (Node* child : _children) child->setCameraMask(mask, applyChildren);
    }
}

// Coordinate conversion

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return applyToPoint(getWorldToNodeTransform(), worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return applyToPoint(getNodeToWorldTransform(), nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The result is measured from the anchor point: with the anchor at (50, 50), node position
    // (60, 40) becomes (10, -10).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The anchor offset is in node space, so it is added before the transform; added afterwards,
    // it would miss the node's scale and rotation.
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertToWindowSpace(const Vec2& nodePoint) const {
    return _director->convertToUI(convertToWorldSpace(nodePoint));
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

}  // namespace tern
