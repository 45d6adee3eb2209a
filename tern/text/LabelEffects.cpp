// Label effects (outline, glow, shadow, bold, italics, underline, strikethrough), the program choice
// and the text and node colours.
#include "tern/text/Label.h"

#include <new>

#include "tern/base/Macros.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/DrawNode.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteBatchNode.h"

namespace tern {

namespace {

// Above every child a caller is likely to add.
constexpr int kUnderlineZOrder = 100000;
constexpr float kItalicsSkew = 12.0f;

}  // namespace

// Program choice

void Label::setShaderProgramName(const char* name) {
    _shaderProgramName = name;
    _shaderProgramDirty = true;
}

void Label::updateShaderProgram() {
    switch (_currLabelEffect) {
    case LabelEffect::NORMAL:
        if (_useDistanceField)
            setShaderProgramName(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL);
        else if (_useA8Shader)
            setShaderProgramName(GLProgram::SHADER_NAME_LABEL_NORMAL);
        else if (_shadowEnabled)
            setShaderProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        else
            setShaderProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        break;
    case LabelEffect::OUTLINE:
        setShaderProgramName(GLProgram::SHADER_NAME_LABEL_OUTLINE);
        break;
    case LabelEffect::GLOW:
        if (_useDistanceField) setShaderProgramName(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW);
        break;
    default:
        return;
    }
    // The colour uniforms are looked up in the program in force at the next draw.
    _shaderProgramDirty = true;
}

// Effects

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    TN_ASSERT(_currentLabelType == LabelType::STRING_TEXTURE || _currentLabelType == LabelType::TTF,
              "Only supported system font and TTF!");
    if (outlineSize <= 0 && _currLabelEffect != LabelEffect::OUTLINE) return;
    if (_currentLabelType == LabelType::TTF) {
        _effectColorF = Color4F(outlineColor);
        if (outlineSize > 0 && _fontConfig.outlineSize != outlineSize) {
            TTFConfig config = _fontConfig;
            config.outlineSize = outlineSize;
            setTTFConfig(config);  // outlined glyphs in a new atlas; the effect becomes OUTLINE there
        }
    } else if (_effectColorF != outlineColor || _outlineSize != static_cast<float>(outlineSize)) {
        _effectColorF = Color4F(outlineColor);
        _currLabelEffect = LabelEffect::OUTLINE;
        _contentDirty = true;
    }
    _outlineSize = static_cast<float>(outlineSize);
}

void Label::enableGlow(const Color4B& glowColor) {
    if (_currentLabelType != LabelType::TTF) return;
    if (!_fontConfig.distanceFieldEnabled) {
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        config.distanceFieldEnabled = true;
        setTTFConfig(config);
        _contentDirty = true;
        // A font that cannot be made with a distance field resets the label.
        if (_currentLabelType != LabelType::TTF) return;
    }
    _currLabelEffect = LabelEffect::GLOW;
    _effectColorF = Color4F(glowColor);
    updateShaderProgram();
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int) {
    _shadowEnabled = true;
    _shadowDirty = true;
    _shadowOffset = offset;
    _shadowColor3B = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
    _shadowOpacity = shadowColor.a;

    // A system-font label already rendered gets its shadow sprite now.
    if (!_systemFontDirty && !_contentDirty && _textSprite) {
        const FontDefinition fontDef = _getFontDefinition();
        if (_shadowNode) {
            if (_shadowColor4F != shadowColor) {
                _shadowNode = nullptr;
                createShadowSpriteForSystemFont(fontDef);
            } else {
                _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
            }
        } else {
            createShadowSpriteForSystemFont(fontDef);
        }
    }
    _shadowColor4F = Color4F(shadowColor);
    // These labels now draw through the custom command, with explicit transforms.
    if (_currentLabelType == LabelType::BMFONT || _currentLabelType == LabelType::CHARMAP)
        setShaderProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
}

void Label::enableItalics() { setRotationSkewX(kItalicsSkew); }

void Label::enableBold() {
    if (_boldEnabled) return;
    // A copy of the text in the text colour, 0.9 points to the right, and a point more between letters.
    enableShadow(Color4B::WHITE, Size(0.9f, 0), 0);
    setAdditionalKerning(_additionalKerning + 1);
    _boldEnabled = true;
}

void Label::enableUnderline() {
    if (_underlineNode) return;
    _underlineNode = DrawNode::create(2);
    if (!_underlineNode) return;
    addChild(_underlineNode, kUnderlineZOrder);
    _contentDirty = true;
}

void Label::enableStrikethrough() {
    if (_strikethroughEnabled) return;
    enableUnderline();
    _strikethroughEnabled = true;
    // The line moves to the middle of each line at the next update.
    _contentDirty = true;
}

void Label::disableEffect() { disableEffect(LabelEffect::ALL); }

void Label::disableEffect(LabelEffect effect) {
    switch (effect) {
    case LabelEffect::NORMAL:
        break;
    case LabelEffect::OUTLINE:
        if (_currLabelEffect == LabelEffect::OUTLINE) {
            if (_currentLabelType == LabelType::TTF) {
                TTFConfig config = _fontConfig;
                config.outlineSize = 0;
                setTTFConfig(config);
            }
            _currLabelEffect = LabelEffect::NORMAL;
            _contentDirty = true;
        }
        break;
    case LabelEffect::SHADOW:
        if (_shadowEnabled) {
            _shadowEnabled = false;
            _shadowNode = nullptr;
            updateShaderProgram();
        }
        break;
    case LabelEffect::GLOW:
        if (_currLabelEffect == LabelEffect::GLOW) {
            _currLabelEffect = LabelEffect::NORMAL;
            updateShaderProgram();
        }
        break;
    case LabelEffect::ITALICS:
        setRotationSkewX(0);
        break;
    case LabelEffect::BOLD:
        // Only what enableBold added is taken away.
        if (_boldEnabled) {
            _boldEnabled = false;
            setAdditionalKerning(_additionalKerning - 1);
            disableEffect(LabelEffect::SHADOW);
        }
        break;
    case LabelEffect::UNDERLINE:
        if (_underlineNode) {
            DrawNode* node = _underlineNode;
            _underlineNode = nullptr;
            removeChild(node, true);
        }
        break;
    case LabelEffect::STRIKETHROUGH:
        _strikethroughEnabled = false;
        disableEffect(LabelEffect::UNDERLINE);
        break;
    case LabelEffect::ALL:
        for (LabelEffect each : {LabelEffect::SHADOW, LabelEffect::GLOW, LabelEffect::OUTLINE, LabelEffect::ITALICS,
                                 LabelEffect::BOLD, LabelEffect::UNDERLINE, LabelEffect::STRIKETHROUGH})
            disableEffect(each);
        break;
    }
}

// Colours

void Label::setTextColor(const Color4B& color) {
    TN_ASSERT(_currentLabelType == LabelType::TTF || _currentLabelType == LabelType::STRING_TEXTURE,
              "Only supported system font and ttf!");
    if (_currentLabelType == LabelType::STRING_TEXTURE && _textColor != color) _contentDirty = true;
    _textColor = color;
    _textColorF = Color4F(color);
}

void Label::updateColor() {
    if (_batchNodes.empty()) return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_isOpacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255.0f);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255.0f);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255.0f);
    }
    for (SpriteBatchNode* batchNode : _batchNodes) {
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        V3F_C4B_T2F_Quad* quads = atlas->getQuads();  // marks the atlas dirty
        const ssize_t count = atlas->getTotalQuads();
        for (ssize_t i = 0; i < count; ++i) {
            quads[i].bottomLeft.color = color;
            quads[i].bottomRight.color = color;
            quads[i].topLeft.color = color;
            quads[i].topRight.color = color;
        }
    }
}

void Label::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (_textSprite) {
        _textSprite->updateDisplayedColor(_displayedColor);
        if (_shadowNode) _shadowNode->updateDisplayedColor(_displayedColor);
        // The underline is drawn in the text sprite's colour.
        if (_underlineNode) _contentDirty = true;
    }
    for (auto& [index, letter] : _letters) letter->updateDisplayedColor(_displayedColor);
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    if (_textSprite) {
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
        if (_shadowNode) _shadowNode->updateDisplayedOpacity(_displayedOpacity);
    }
    for (auto& [index, letter] : _letters) letter->updateDisplayedOpacity(_displayedOpacity);
}

void Label::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    if (isOpacityModifyRGB == _isOpacityModifyRGB) return;
    _isOpacityModifyRGB = isOpacityModifyRGB;
    updateColor();
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    _blendFuncDirty = true;
    if (_textSprite) {
        _textSprite->setBlendFunc(blendFunc);
        if (_shadowNode) _shadowNode->setBlendFunc(blendFunc);
    }
}

// Shadow pass

void Label::onDrawShadow(GLProgram* glProgram, const Color4F& shadowColor) {
    if (_currentLabelType == LabelType::TTF) {
        if (_uniformTextColor >= 0)
            glProgram->setUniformLocationWith4f(_uniformTextColor, shadowColor.r, shadowColor.g, shadowColor.b,
                                                shadowColor.a);
        if ((_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW) &&
            _uniformEffectColor >= 0)
            glProgram->setUniformLocationWith4f(_uniformEffectColor, shadowColor.r, shadowColor.g, shadowColor.b,
                                                shadowColor.a);
        glProgram->setUniformsForBuiltins(_shadowTransform);
        for (auto& [index, letter] : _letters) letter->updateTransform();
        for (SpriteBatchNode* batchNode : _batchNodes) batchNode->getTextureAtlas()->drawQuads();
        return;
    }
    // Bitmap-font and char-map letters carry their colour in the vertices: repaint, draw, repaint back.
    const Color3B oldColor = _realColor;
    const uint8_t oldOpacity = _displayedOpacity;
    _displayedOpacity = static_cast<uint8_t>(shadowColor.a * 255);
    setColor(Color3B(shadowColor));
    glProgram->setUniformsForBuiltins(_shadowTransform);
    for (auto& [index, letter] : _letters) letter->updateTransform();
    for (SpriteBatchNode* batchNode : _batchNodes) batchNode->getTextureAtlas()->drawQuads();
    _displayedOpacity = oldOpacity;
    setColor(oldColor);
}

void Label::createShadowSpriteForSystemFont(const FontDefinition& fontDef) {
    if (!_textSprite) return;
    if (!fontDef._stroke._strokeEnabled && fontDef._fontFillColor == _shadowColor3B &&
        fontDef._fontAlpha == _shadowOpacity) {
        _shadowNode = Sprite::createWithTexture(_textSprite->getTexture());
    } else {
        FontDefinition shadowDef = fontDef;
        shadowDef._fontFillColor = _shadowColor3B;
        shadowDef._fontAlpha = _shadowOpacity;
        shadowDef._stroke._strokeColor = _shadowColor3B;
        shadowDef._stroke._strokeAlpha = _shadowOpacity;
        auto* texture = new Texture2D();
        if (!texture || !texture->initWithString(_utf8Text.c_str(), shadowDef)) {
            TN_SAFE_RELEASE(texture);
            return;
        }
        _shadowNode = Sprite::createWithTexture(texture);
        texture->release();
    }
    if (!_shadowNode) return;
    if (_blendFuncDirty) _shadowNode->setBlendFunc(_blendFunc);
    _shadowNode->setCameraMask(getCameraMask());
    _shadowNode->setGlobalZOrder(getGlobalZOrder());
    _shadowNode->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
    _shadowNode->updateDisplayedColor(_displayedColor);
    _shadowNode->updateDisplayedOpacity(_displayedOpacity);
}

}  // namespace tern
