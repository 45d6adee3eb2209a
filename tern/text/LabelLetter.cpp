#include "tern/text/LabelLetter.h"

#include <new>
#include <utility>

#include "tern/renderer/TextureAtlas.h"

namespace tern {

LabelLetter* LabelLetter::create() {
    auto* letter = new LabelLetter();
    if (letter && letter->init()) {
        letter->autorelease();
        return letter;
    }
    delete letter;
    return nullptr;
}

LabelLetter* LabelLetter::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* letter = new LabelLetter();
    if (letter && letter->initWithTexture(texture, rect, rotated)) {
        // Hidden as a node, so it is never drawn by itself; the letter's own setVisible only fades its quad.
        letter->Sprite::setVisible(false);
        letter->autorelease();
        return letter;
    }
    delete letter;
    return nullptr;
}

void LabelLetter::setVisible(bool visible) {
    _letterVisible = visible;
    updateColor();
}

bool LabelLetter::hasQuad() const {
    // A stale index (the label laid out again and gave the letter no quad) must never be written.
    return _textureAtlas && _atlasIndex >= 0 && _atlasIndex < _textureAtlas->getCapacity();
}

void LabelLetter::updateColor() {
    if (!_textureAtlas) return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _letterVisible ? _displayedOpacity : 0);
    if (_opacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * color.a / 255);
        color.g = static_cast<uint8_t>(color.g * color.a / 255);
        color.b = static_cast<uint8_t>(color.b * color.a / 255);
    }
    _quad.bottomLeft.color = color;
    _quad.bottomRight.color = color;
    _quad.topLeft.color = color;
    _quad.topRight.color = color;
    if (hasQuad()) _textureAtlas->updateQuad(&_quad, _atlasIndex);
}

void LabelLetter::updateTransform() {
    if (isDirty()) {
        const Mat4& transform = getNodeToParentTransform();
        const float* m = transform.m;
        float x1 = _offsetPosition.x;
        float y1 = _offsetPosition.y;
        float x2 = x1 + _rect.size.width;
        float y2 = y1 + _rect.size.height;
        if (_flippedX) std::swap(x1, x2);
        if (_flippedY) std::swap(y1, y2);
        auto place = [&](float x, float y) {
            return Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], _positionZ);
        };
        _quad.bottomLeft.position = place(x1, y1);
        _quad.bottomRight.position = place(x2, y1);
        _quad.topLeft.position = place(x1, y2);
        _quad.topRight.position = place(x2, y2);
        if (hasQuad()) _textureAtlas->updateQuad(&_quad, _atlasIndex);
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

void LabelLetter::draw(Renderer*, const Mat4&, uint32_t) {}

}  // namespace tern
