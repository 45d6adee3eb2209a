// Label content update: UTF-16 conversion, letter quads in one sprite batch per atlas page, letter
// sprites, the system-font texture, visiting and drawing.
#include "tern/text/Label.h"

#include <algorithm>
#include <cmath>

#include "tern/base/Log.h"
#include "tern/base/UTF8.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"
#include "tern/scene/DrawNode.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/LabelLetter.h"

namespace tern {

namespace {

// The gap between 1.0f and the next larger float, 2^-23. updateLetterSpriteScale takes a font size
// below it as zero.
constexpr float kFloatEpsilon = 1.1920928955078125e-07f;

}  // namespace

// Text

void Label::setString(const std::string& text) {
    if (text == _utf8Text) return;
    _utf8Text = text;
    _contentDirty = true;
    // Re-arms the overflow message in updateQuads, so that it can appear once more for the new
    // text.
    _layoutOverflowLogged = false;
    // Converted into a local first, so a failed conversion leaves the units of the last valid text
    // untouched in _utf16Text.
    std::u16string utf16;
    if (StringUtils::UTF8ToUTF16(text, utf16)) {
        _utf16Text = std::move(utf16);
    } else {
        log("Label: the text is not valid UTF-8; the previous text stays on show");
    }
}

// Counts UTF-16 units, not bytes or code points: "é" counts as 1, while a character outside the
// basic plane is a surrogate pair and counts as 2. No layout is run for it.
int Label::getStringLength() {
    _lengthOfString = static_cast<int>(_utf16Text.length());
    return _lengthOfString;
}

// The label type is read only after the update, because updateContent can turn the label into a
// system-font one. Such a label has no letter layout to take the count from, so its line feeds are
// counted instead.
int Label::getStringNumLines() {
    if (_contentDirty) updateContent();
    if (_currentLabelType == LabelType::STRING_TEXTURE) _numberOfLines = computeStringNumLines();
    return _numberOfLines;
}

// For "a\nb\n" only the first three units are searched, which gives 1 + 1 = 2 lines. A lone "\n"
// is one line and an empty text none; the early return also keeps end() - 1 valid.
int Label::computeStringNumLines() const {
    if (_utf16Text.empty()) return 0;
    // A line feed at the very end opens no line of its own.
    const auto lastUnit = _utf16Text.end() - 1;
    return 1 + static_cast<int>(std::count(_utf16Text.begin(), lastUnit, u'\n'));
}

// The label owns the kerning array. The old one is deleted and its length zeroed before the atlas
// is checked, so a false return never leaves the kernings of an earlier text behind.
bool Label::computeHorizontalKernings(const std::u16string& stringToRender) {
    TN_SAFE_DELETE_ARRAY(_horizontalKernings);
    _horizontalKerningsLength = 0;
    if (!_fontAtlas || !_fontAtlas->getFont()) return false;
    int letterCount = 0;
    _horizontalKernings = _fontAtlas->getFont()->getHorizontalKerningForTextUTF16(stringToRender, letterCount);
    // The font reports the units it covered; the layout reads no further than that.
    if (_horizontalKernings) _horizontalKerningsLength = std::min<int>(letterCount, int(stringToRender.length()));
    return _horizontalKernings != nullptr;
}

// Content update

void Label::updateContent() {
    // Between a purge and the reset that follows there is no atlas to lay out with.
    if (_purgedFontAtlas) return;
    // A pending switch to the system font takes effect here. The batch nodes draw from the atlas
    // pages, so they are cleared before the atlas is released.
    if (_systemFontDirty) {
        if (_fontAtlas) {
            clearBatchNodes();
            releaseFontAtlas();
        }
        _systemFontDirty = false;
    }
    // Cleared on both paths: a null _textSprite is what tells drawSelf and getLetter that this
    // label is made of letter quads.
    _textSprite = nullptr;
    _shadowNode = nullptr;

    bool updateFinished = true;
    if (_fontAtlas) {
        std::u16string utf16;
        // Each layout starts from the UTF-8 text again, whatever _utf16Text holds by now. If it
        // does not convert, the units already there are laid out.
        if (StringUtils::UTF8ToUTF16(_utf8Text, utf16)) _utf16Text = std::move(utf16);
        // The result is not needed: without a kerning array the length is 0 and the text is still
        // laid out.
        computeHorizontalKernings(_utf16Text);
        updateFinished = alignText();
    } else {
        const FontDefinition fontDef = _getFontDefinition();
        createSpriteForSystemFont(fontDef);
        if (_shadowEnabled) createShadowSpriteForSystemFont(fontDef);
    }
    // Has to follow the layout, since the line is placed from the line widths, offsets, line count
    // and content size, or from the text sprite, that this update has just produced.
    updateUnderline();
    // An unfinished update (a shrink step pending) lays the text out again at the next visit.
    if (updateFinished) _contentDirty = false;
}

// Prepares the letters, gives every drawable page a batch node, lays out the lines and then writes
// quads. Returns true when the update is finished, including when there is nothing to draw, and
// false when a shrink step is pending, which leaves the content dirty.
bool Label::alignText() {
    if (!_fontAtlas || _utf16Text.empty()) {
        setContentSize(Size::ZERO);
        // Nothing of the previous text stays: no quads, no lines to underline, no letter sprites.
        for (SpriteBatchNode* batchNode : _batchNodes) batchNode->getTextureAtlas()->removeAllQuads();
        _lengthOfString = 0;
        _numberOfLines = 0;
        _linesWidth.clear();
        _linesOffsetX.clear();
        updateLabelLetters();
        return true;
    }
    // Runs before the page count is read, so that any page it adds gets its batch node in this
    // same pass.
    _fontAtlas->prepareLetterDefinitions(_utf16Text);

    const auto pageCount = static_cast<int64_t>(_fontAtlas->getTextures().size());
    // A batch node's index must equal its page's textureID. Starting at the present size adds just
    // the missing ones: with 1 node and 3 pages, those for pages 1 and 2. A page that fails ends
    // the loop instead of being skipped, since a skip would put later nodes at the wrong index.
    for (auto index = static_cast<int64_t>(_batchNodes.size()); index < pageCount; ++index) {
        Texture2D* page = _fontAtlas->getTexture(static_cast<int>(index));
        SpriteBatchNode* batchNode = page ? SpriteBatchNode::createWithTexture(page) : nullptr;
        if (!batchNode) {
            log("Label: font atlas page %lld cannot be drawn; its letters are left out", static_cast<long long>(index));
            break;
        }
        _isOpacityModifyRGB = page->hasPremultipliedAlpha();
        // A blend function the caller chose stays.
        if (!_blendFuncDirty) _blendFunc = batchNode->getBlendFunc();
        batchNode->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
        batchNode->setPosition(Vec2::ZERO);
        _batchNodes.pushBack(batchNode);
    }
    if (_batchNodes.empty() || !_reusedLetter) return true;
    _reusedLetter->setBatchNode(_batchNodes.at(0));

    _lengthOfString = 0;
    _textDesiredHeight = 0;
    _linesWidth.clear();
    layoutLines();

    // Height is tested straight after the layout, before this pass writes quads. Too great a width
    // is only discovered by updateQuads, letter by letter.
    if (_overflow == Overflow::SHRINK) {
        const float fontSize = getRenderingFontSize();
        // The update at the smaller size drew the letters already, unless it left a step pending.
        if (fontSize > 0 && isVerticalClamp() && shrinkLabelToContentSize([this]() { return isVerticalClamp(); }))
            return true;
    }

    // The order matters: updateLabelLetters hands on the atlas indices that updateQuads has just
    // assigned, and updateColor comes last because the quads were rewritten.
    if (updateQuads()) {
        updateLabelLetters();
        updateColor();
        return true;
    }
    if (_overflow == Overflow::SHRINK) shrinkLabelToContentSize([this]() { return isHorizontalClamp(); });
    return false;
}

// Rebuilds the quads of all pages from _lettersInfo. Returns false only under SHRINK, when a
// letter lies outside the width and a smaller size could still help; the quads written up to that
// letter then stay in the atlases until the next pass.
bool Label::updateQuads() {
    for (SpriteBatchNode* batchNode : _batchNodes) batchNode->getTextureAtlas()->removeAllQuads();
    if (!_fontAtlas || !_reusedLetter) return true;
    auto& definitions = _fontAtlas->getLetterDefinitions();
    // Bounded by both values, so that a length and a letter table that disagree cannot cause a
    // read past the end.
    const int length = std::min(_lengthOfString, static_cast<int>(_lettersInfo.size()));

    // Size each page's atlas once for its letters, within what 16-bit indices can address; letters
    // past that are left out (one log line per text) rather than overflowing the atlas.
    std::vector<int64_t> lettersPerPage(size_t(_batchNodes.size()), 0);
    for (int i = 0; i < length; ++i) {
        if (!_lettersInfo[size_t(i)].valid) continue;
        auto found = definitions.find(_lettersInfo[size_t(i)].utf16Char);
        if (found != definitions.end() && found->second.textureID >= 0 &&
            size_t(found->second.textureID) < lettersPerPage.size())
            ++lettersPerPage[size_t(found->second.textureID)];
    }
    for (size_t page = 0; page < lettersPerPage.size(); ++page) {
        TextureAtlas* atlas = _batchNodes.at(int64_t(page))->getTextureAtlas();
        const int64_t wanted = std::min<int64_t>(lettersPerPage[page], TextureAtlas::MAX_CAPACITY);
        // After a failed resize the page keeps its old capacity, and the check before insertion
        // leaves out the letters that do not fit.
        if (wanted > atlas->getCapacity() && !atlas->resizeCapacity(wanted)) continue;  // logged by the atlas
    }

    bool ret = true;
    for (int i = 0; i < length; ++i) {
        LetterInfo& info = _lettersInfo[size_t(i)];
        // Reset first, so a letter skipped further down does not keep the quad index of an earlier
        // layout, which updateLabelLetters would pass on to its sprite.
        info.atlasIndex = -1;
        if (!info.valid) continue;
        auto found = definitions.find(info.utf16Char);
        if (found == definitions.end()) continue;
        const FontLetterDefinition& letterDef = found->second;
        if (letterDef.textureID < 0 || letterDef.textureID >= static_cast<int>(_batchNodes.size())) continue;

        _reusedRect.setRect(letterDef.U, letterDef.V, letterDef.width, letterDef.height);
        float py = info.positionY + _letterOffsetY;
        if (_labelHeight > 0) {
            // Cuts off what rises above the top limit by moving the texture rectangle down and
            // shortening it. With the limit at 100, py 108 and height 20, clipTop is 8: the
            // rectangle starts 8 lower, is 12 high, and py becomes 100.
            if (py > _tailoredTopY) {
                const float clipTop = py - _tailoredTopY;
                _reusedRect.origin.y += clipTop;
                _reusedRect.size.height -= clipTop;
                py -= clipTop;
            }
            // Shortens a letter that reaches below the bottom limit. With the limit at 0, scale 1
            // and height 20, py 5 would end at -15, so a height of 5 remains; py -2 is wholly
            // below and gets height 0.
            if (py - letterDef.height * _bmfontScale < _tailoredBottomY)
                _reusedRect.size.height = py < _tailoredBottomY ? 0 : py - _tailoredBottomY;
        }

        const int lineIndex = info.lineIndex;
        const float lineOffsetX =
            lineIndex >= 0 && size_t(lineIndex) < _linesOffsetX.size() ? _linesOffsetX[size_t(lineIndex)] : 0.0f;
        // The horizontal centre of the letter, so a letter counts as outside once half of it is
        // past the edge. In a width of 100, a letter 20 wide at x 85 has its centre at 95 and
        // stays; at x 92 the centre is 102.
        const float px = info.positionX + letterDef.width / 2 * _bmfontScale + lineOffsetX;
        if (_labelWidth > 0 && isHorizontalClamped(px, lineIndex)) {
            if (_overflow == Overflow::CLAMP) {
                _reusedRect.size.width = 0;
            } else if (_overflow == Overflow::SHRINK) {
                // Shrinking is asked for only while the label is wider than the letter. Otherwise
                // the letter is hidden and the loop goes on, so that a label narrower than one
                // letter does not keep its update pending.
                if (_contentSize.width > letterDef.width) {
                    ret = false;
                    break;
                }
                _reusedRect.size.width = 0;
            }
        }

        // A letter clipped to nothing, or one without area, takes no quad. Quad indices are
        // therefore not letter indices.
        if (_reusedRect.size.height > 0 && _reusedRect.size.width > 0) {
            SpriteBatchNode* batchNode = _batchNodes.at(letterDef.textureID);
            TextureAtlas* atlas = batchNode->getTextureAtlas();
            // Appends at the end of the page's own atlas: three letters on pages 0, 1 and 0 get
            // the indices 0, 0 and 1.
            const int64_t index = atlas->getTotalQuads();
            if (index >= atlas->getCapacity()) {
                if (!_layoutOverflowLogged)
                    log("Label: more than %lld letters on one font page; the rest are not drawn",
                        static_cast<long long>(atlas->getCapacity()));
                _layoutOverflowLogged = true;
                continue;
            }
            // One sprite serves as the template for all quads, so rectangle, position and scale
            // must all be set before the quad is inserted from it.
            _reusedLetter->setTextureRect(_reusedRect, false, _reusedRect.size);
            _reusedLetter->setPosition(info.positionX + lineOffsetX, py);
            info.atlasIndex = static_cast<int>(index);
            updateLetterSpriteScale(_reusedLetter);
            batchNode->insertQuadFromSprite(_reusedLetter, index);
        }
    }
    return ret;
}

bool Label::isHorizontalClamped(float letterPositionX, int lineIndex) const {
    const float width = _contentSize.width;
    const bool letterOverClamp = letterPositionX > width || letterPositionX < 0;
    if (!_enableWrap) return letterOverClamp;
    const float lineWidth =
        lineIndex >= 0 && size_t(lineIndex) < _linesWidth.size() ? _linesWidth[size_t(lineIndex)] : 0.0f;
    return lineWidth > width && letterOverClamp;
}

// Replaces whatever scale the sprite had, including one set on a sprite handed out by getLetter.
// For labels other than sized bitmap fonts, a font size of practically zero gives scale 0, which
// makes the letter vanish.
void Label::updateLetterSpriteScale(Sprite* sprite) const {
    if (_currentLabelType == LabelType::BMFONT && _bmFontSize > 0) {
        sprite->setScale(_bmfontScale);
    } else {
        sprite->setScale(std::fabs(_bmFontSize) < kFloatEpsilon ? 0.0f : 1.0f);
    }
}

// Letter sprites

Vec2 Label::letterCentre(const LetterInfo& info, const FontLetterDefinition& letterDef) const {
    // The position in info is the letter's top left corner, with y pointing up. At (10, 40), size
    // 8 x 12, scale 2, line offset 5 and no vertical offset, the centre is (10 + 8 + 5, 40 - 12) =
    // (23, 28). A line without a stored offset counts as offset 0.
    const float lineOffsetX = info.lineIndex >= 0 && size_t(info.lineIndex) < _linesOffsetX.size()
                                  ? _linesOffsetX[size_t(info.lineIndex)]
                                  : 0;
    // Bitmap-font letters are scaled about their centre, so the centre follows the scaled size.
    return Vec2(info.positionX + letterDef.width * _bmfontScale / 2 + lineOffsetX,
                info.positionY - letterDef.height * _bmfontScale / 2 + _letterOffsetY);
}

// Carries the sprites handed out by getLetter over to a new layout: each stays tied to its letter
// index and takes on the letter now found there. Sprites past the end of the text are removed.
void Label::updateLabelLetters() {
    if (_letters.empty() || !_fontAtlas) return;
    auto& definitions = _fontAtlas->getLetterDefinitions();
    for (auto it = _letters.begin(); it != _letters.end();) {
        const int index = it->first;
        Sprite* letterSprite = it->second;
        if (index >= _lengthOfString || size_t(index) >= _lettersInfo.size()) {
            // Calls the Node version on purpose: Label::removeChild would erase the same map entry
            // and invalidate the iterator this loop is using.
            Node::removeChild(letterSprite, true);
            it = _letters.erase(it);
            continue;
        }
        const LetterInfo& info = _lettersInfo[size_t(index)];
        auto found = definitions.find(info.utf16Char);
        const bool drawable = info.valid && found != definitions.end() && found->second.textureID >= 0 &&
                              found->second.textureID < static_cast<int>(_batchNodes.size());
        // The sprite stays a child and stays in the map, so it can show a letter again when a
        // later text has a drawable one at this index.
        if (!drawable) {
            // Now a placeholder (or on a page that cannot be drawn): it writes no quad.
            letterSprite->setTextureAtlas(nullptr);
            letterSprite->setAtlasIndex(Sprite::INDEX_NOT_INITIALIZED);
            ++it;
            continue;
        }
        const FontLetterDefinition& letterDef = found->second;
        TextureAtlas* pageAtlas = _batchNodes.at(letterDef.textureID)->getTextureAtlas();
        letterSprite->setTextureAtlas(pageAtlas);
        letterSprite->setTexture(_fontAtlas->getTexture(letterDef.textureID));
        // A letter without area has no quad to update, so its sprite is detached from the atlas
        // again.
        if (letterDef.width <= 0 || letterDef.height <= 0) {
            letterSprite->setTextureAtlas(nullptr);
        } else {
            letterSprite->setTextureRect(Rect(letterDef.U, letterDef.V, letterDef.width, letterDef.height), false,
                                         Size(letterDef.width, letterDef.height));
            letterSprite->setTextureAtlas(pageAtlas);
            letterSprite->setAtlasIndex(info.atlasIndex);
        }
        letterSprite->setPosition(letterCentre(info, letterDef));
        // Makes the next updateTransform, which draw or onDraw calls before the quads go out,
        // write this sprite's quad anew.
        letterSprite->setDirty(true);
        updateLetterSpriteScale(letterSprite);
        ++it;
    }
}

// Sprites are made on first request and kept in _letters, so asking again for an index returns the
// same sprite. Returns null for system-font text, an index outside the laid-out text, and a
// placeholder.
Sprite* Label::getLetter(int letterIndex) {
    if (_systemFontDirty || _currentLabelType == LabelType::STRING_TEXTURE) return nullptr;
    if (_contentDirty) updateContent();
    if (_textSprite || !_fontAtlas || letterIndex < 0 || letterIndex >= _lengthOfString ||
        size_t(letterIndex) >= _lettersInfo.size())
        return nullptr;
    const LetterInfo& info = _lettersInfo[size_t(letterIndex)];
    if (!info.valid) return nullptr;
    if (auto existing = _letters.find(letterIndex); existing != _letters.end()) return existing->second;

    auto& definitions = _fontAtlas->getLetterDefinitions();
    auto found = definitions.find(info.utf16Char);
    if (found == definitions.end()) return nullptr;
    const FontLetterDefinition& letterDef = found->second;

    Sprite* letter = nullptr;
    // A letter without area still gets a node, so the caller receives a sprite rather than null;
    // it is not attached to an atlas.
    if (letterDef.width <= 0 || letterDef.height <= 0) {
        letter = LabelLetter::create();
    } else {
        Texture2D* page = _fontAtlas->getTexture(letterDef.textureID);
        if (!page || letterDef.textureID >= static_cast<int>(_batchNodes.size())) return nullptr;
        letter =
            LabelLetter::createWithTexture(page, Rect(letterDef.U, letterDef.V, letterDef.width, letterDef.height));
        if (!letter) return nullptr;
        letter->setTextureAtlas(_batchNodes.at(letterDef.textureID)->getTextureAtlas());
        letter->setAtlasIndex(info.atlasIndex);
        letter->setPosition(letterCentre(info, letterDef));
        updateLetterSpriteScale(letter);
        // Start from the label's colour, so that handing the letter out does not repaint its quad white.
        letter->updateDisplayedColor(_displayedColor);
        letter->setOpacity(_realOpacity);
    }
    if (!letter) return nullptr;
    // As a child, the sprite is kept alive by the label. When it leaves through removeChild, its
    // map entry goes too.
    addChild(letter);
    _letters[letterIndex] = letter;
    return letter;
}

// Node overrides

const Size& Label::getContentSize() const {
    // The size is known only after layout, so this const getter may run a whole update. Code
    // within the update has to read _contentSize directly: calling this getter while the content
    // is dirty would enter updateContent again.
    if (_systemFontDirty || _contentDirty) const_cast<Label*>(this)->updateContent();
    return _contentSize;
}

Rect Label::getBoundingBox() const {
    // Called for its side effect: the pending layout must be done before Node computes the box.
    getContentSize();
    return Node::getBoundingBox();
}

void Label::removeChild(Node* child, bool cleanup) {
    Node::removeChild(child, cleanup);
    // The child may already be destroyed here, so its pointer is only compared, not followed.
    if (child == _underlineNode) _underlineNode = nullptr;
    for (auto it = _letters.begin(); it != _letters.end(); ++it) {
        if (it->second == child) {
            _letters.erase(it);
            break;
        }
    }
}

void Label::removeAllChildrenWithCleanup(bool cleanup) {
    Node::removeAllChildrenWithCleanup(cleanup);
    // The map and _underlineNode point at children that have just been removed, so both are reset
    // to avoid dangling pointers.
    _letters.clear();
    _underlineNode = nullptr;
}

void Label::setGlobalZOrder(float globalZOrder) {
    Node::setGlobalZOrder(globalZOrder);
    // The text sprite is not added as a child but visited by drawSelf, so Node does not pass the
    // new order on to it.
    if (_textSprite) {
        _textSprite->setGlobalZOrder(globalZOrder);
        if (_shadowNode) _shadowNode->setGlobalZOrder(globalZOrder);
    }
}

void Label::setCameraMask(unsigned short mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (_textSprite) _textSprite->setCameraMask(mask, applyChildren);
    if (_shadowNode) _shadowNode->setCameraMask(mask, applyChildren);
}

void Label::setGLProgramState(GLProgramState* glProgramState) {
    Node::setGLProgramState(glProgramState);
    // The caller's program stands; its colour uniforms are looked up at the next draw.
    _shaderProgramName.clear();
    _shaderProgramDirty = true;
}

// Program changes are gathered and applied at the next draw. A uniform the program lacks gets
// location -1, which setColor in onDraw skips.
void Label::applyShaderProgram() {
    if (!_shaderProgramDirty) return;
    _shaderProgramDirty = false;
    // An empty name means the current program stays. The Node version is called because Label's
    // own override would clear the name and mark the program dirty again.
    if (!_shaderProgramName.empty())
        Node::setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(_shaderProgramName));
    GLProgram* program = getGLProgram();
    _uniformTextColor = program ? program->getUniformLocation("u_textColor") : -1;
    _uniformEffectColor = program ? program->getUniformLocation("u_effectColor") : -1;
}

// Visiting and drawing

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || (_utf8Text.empty() && _children.empty())) return;
    if (_systemFontDirty || _contentDirty) updateContent();

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!_utf8Text.empty() && _shadowEnabled && (_shadowDirty || (flags & FLAGS_DIRTY_MASK))) {
        // The shadow pass draws the same quads from a transform moved by the offset.
        _position.x += _shadowOffset.width;
        _position.y += _shadowOffset.height;
        // Makes transform() work from the moved position. With position (10, 20) and offset (2,
        // -3), the shadow transform is built at (12, 17).
        markTransformChanged();
        _shadowTransform = transform(parentTransform);
        _position.x -= _shadowOffset.width;
        _position.y -= _shadowOffset.height;
        // Marks the transform again after moving back, so the shadow's matrix is not taken for the
        // label's own.
        markTransformChanged();
        _shadowDirty = false;
    }

    const bool visibleByCamera = isVisitableByVisitingCamera();
    // Only a label that draws nothing but its own quads can stop here; children and the text
    // sprite are visited whether or not the label itself is seen by this camera.
    if (_children.empty() && !_textSprite && !visibleByCamera) return;

    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    if (_children.empty()) {
        drawSelf(visibleByCamera, renderer, flags);
    } else {
        // Sorting puts negative orders first, so the label is drawn between its children: orders
        // -1, 0 and 2 give child -1, the label, then children 0 and 2.
        sortAllChildren();
        int64_t i = 0;
        const int64_t count = _children.size();
        for (; i < count; ++i) {
            Node* child = _children.at(i);
            if (child->getLocalZOrder() >= 0) break;
            child->visit(renderer, _modelViewTransform, flags);
        }
        drawSelf(visibleByCamera, renderer, flags);
        for (; i < count; ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
    }
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Label::drawSelf(bool visibleByCamera, Renderer* renderer, uint32_t flags) {
    if (_textSprite) {
        // The shadow goes first so that it lies beneath the text.
        if (_shadowNode) _shadowNode->visit(renderer, _modelViewTransform, flags);
        _textSprite->visit(renderer, _modelViewTransform, flags);
    } else if (visibleByCamera && !_utf8Text.empty()) {
        draw(renderer, _modelViewTransform, flags);
    }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_batchNodes.empty() || _lengthOfString <= 0 || !renderer) return;

    // The default camera keeps the last answer while neither the transform nor its view changed.
    Camera* visitingCamera = Camera::getVisitingCamera();
    if (visitingCamera == Camera::getDefaultCamera()) {
        if ((flags & FLAGS_TRANSFORM_DIRTY) || (visitingCamera && visitingCamera->isViewProjectionUpdated()))
            _insideBounds = renderer->checkVisibility(transform, _contentSize);
    } else {
        // _insideBounds holds a single answer, so for any other camera it is worked out at each
        // draw.
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    }
    if (!_insideBounds) return;

    applyShaderProgram();
    if (!_glProgramState) return;

    // These labels need steps between draws, such as a shadow pass or colour uniforms, so they
    // draw through onDraw. Plain bitmap-font and character-map labels can go out as a quad
    // command.
    if (_shadowEnabled || (_currentLabelType != LabelType::BMFONT && _currentLabelType != LabelType::CHARMAP)) {
        _customCommand.init(_globalZOrder, transform, flags);
        const bool transformUpdated = (flags & FLAGS_TRANSFORM_DIRTY) != 0;
        // The callback runs later, when the renderer executes the command, so the matrix is
        // captured by value; the reference passed in may be gone by then.
        _customCommand.drawCallback = [this, transform, transformUpdated]() { onDraw(transform, transformUpdated); };
        renderer->addCommand(&_customCommand);
    } else {
        // Moved letter sprites write their quads into the atlas here, so this has to come before
        // the quads are handed to the command.
        for (auto& [index, letter] : _letters) letter->updateTransform();
        TextureAtlas* atlas = _batchNodes.at(0)->getTextureAtlas();
        _quadCommand.init(_globalZOrder, atlas->getTextureName(), _glProgramState, _blendFunc, atlas->getQuads(),
                          atlas->getTotalQuads(), transform, flags);
        renderer->addCommand(&_quadCommand);
    }
}

void Label::onDraw(const Mat4& transform, bool) {
    GLProgram* glprogram = getGLProgram();
    if (!glprogram) return;
    glprogram->use();
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    // Drawn first so the text covers it. The built-in uniforms are set afterwards, so the text is
    // drawn with its own transform.
    if (_shadowEnabled) onDrawShadow(glprogram, _boldEnabled ? _textColorF : _shadowColor4F);

    glprogram->setUniformsForBuiltins(transform);
    for (auto& [index, letter] : _letters) letter->updateTransform();

    if (_currentLabelType == LabelType::TTF) {
        auto setColor = [glprogram](int location, const Color4F& color) {
            if (location >= 0) glprogram->setUniformLocationWith4f(location, color.r, color.g, color.b, color.a);
        };
        switch (_currLabelEffect) {
        case LabelEffect::OUTLINE:
            // Outline and fill first, then the fill alone over it.
            setColor(_uniformTextColor, _textColorF);
            setColor(_uniformEffectColor, _effectColorF);
            for (SpriteBatchNode* batchNode : _batchNodes) batchNode->getTextureAtlas()->drawQuads();
            // Zero effect alpha selects the fill alone for the draw at the end of the function, so
            // an outlined label draws each page twice.
            setColor(_uniformEffectColor, Color4F(_effectColorF.r, _effectColorF.g, _effectColorF.b, 0.0f));
            break;
        case LabelEffect::GLOW:
            setColor(_uniformEffectColor, _effectColorF);
            setColor(_uniformTextColor, _textColorF);
            break;
        case LabelEffect::NORMAL:
            setColor(_uniformTextColor, _textColorF);
            break;
        default:
            break;
        }
    }
    for (SpriteBatchNode* batchNode : _batchNodes) batchNode->getTextureAtlas()->drawQuads();
}

// System font

FontDefinition Label::_getFontDefinition() const {
    FontDefinition fontDef;
    fontDef._fontName = _systemFont;
    // The size is cut to whole units: 24.7 becomes 24.
    fontDef._fontSize = static_cast<int>(_systemFontSize);
    fontDef._alignment = _hAlignment;
    fontDef._vertAlignment = _vAlignment;
    fontDef._dimensions = Size(_labelWidth, _labelHeight);
    fontDef._fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    fontDef._fontAlpha = _textColor.a;
    // Off because updateContent makes the shadow as a separate sprite, which drawSelf visits
    // beneath the text.
    fontDef._shadow._shadowEnabled = false;
    if (_currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0) {
        fontDef._stroke._strokeEnabled = true;
        fontDef._stroke._strokeSize = _outlineSize;
        fontDef._stroke._strokeColor =
            Color3B(static_cast<uint8_t>(_effectColorF.r * 255), static_cast<uint8_t>(_effectColorF.g * 255),
                    static_cast<uint8_t>(_effectColorF.b * 255));
        fontDef._stroke._strokeAlpha = static_cast<uint8_t>(_effectColorF.a * 255);
        // The platform renderer draws no strokes: the text goes out without its outline.
        log("Currently only supported on iOS and Android!");
        fontDef._stroke._strokeEnabled = false;
    }
    return fontDef;
}

void Label::createSpriteForSystemFont(const FontDefinition& fontDef) {
    // Set even if no texture results, so getLetter and getStringNumLines treat the label as
    // system-font text from here on.
    _currentLabelType = LabelType::STRING_TEXTURE;
    auto* texture = new Texture2D();
    // An empty text (or one the platform cannot render) shows nothing and measures nothing.
    if (!texture || _utf8Text.empty() || !texture->initWithString(_utf8Text.c_str(), fontDef)) {
        TN_SAFE_RELEASE(texture);
        setContentSize(Size::ZERO);
        return;
    }
    _textSprite = Sprite::createWithTexture(texture);
    // Gives up the reference held since new, whether or not a sprite was made from the texture.
    texture->release();
    if (!_textSprite) {
        setContentSize(Size::ZERO);
        return;
    }
    // The sprite is built anew at each update, so the label's camera mask, order, blend function,
    // colour and opacity have to be carried over to it.
    _textSprite->setCameraMask(getCameraMask());
    _textSprite->setGlobalZOrder(getGlobalZOrder());
    _textSprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    setContentSize(_textSprite->getContentSize());
    if (_blendFuncDirty) _textSprite->setBlendFunc(_blendFunc);
    _textSprite->updateDisplayedColor(_displayedColor);
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
}

// Underline and strikethrough

void Label::updateUnderline() {
    if (!_underlineNode) return;
    _underlineNode->clear();
    if (_textSprite) {
        const float spriteHeight = _textSprite->getContentSize().height;
        // A sixth of the text height, cut to a whole number: 30 gives a width of 5.
        _underlineNode->setLineWidth(static_cast<int>(spriteHeight / 6));
        float y = 0;
        // y 0 is the bottom edge of the text, where the underline goes; a strikethrough runs
        // through the middle.
        if (_strikethroughEnabled) y += spriteHeight / 2;
        const Color3B& color = _textSprite->getDisplayedColor();
        _underlineNode->drawLine(Vec2(0, y), Vec2(_contentSize.width, y), Color4F(color, 1.0f));
        return;
    }
    if (!_fontAtlas || _numberOfLines <= 0) return;
    const float lineHeight = _textDesiredHeight / static_cast<float>(_numberOfLines);
    _underlineNode->setLineWidth(static_cast<int>(lineHeight / 6));
    // Bounded by the shortest of the three, so a line without a stored offset or width gets no
    // stroke.
    const size_t lines = std::min({size_t(_numberOfLines), _linesOffsetX.size(), _linesWidth.size()});
    for (size_t i = 0; i < lines; ++i) {
        // Lines are numbered from the top while y grows upwards. With 3 lines of height 20, the
        // first is underlined at 40 and the last at 0; a strikethrough puts the first at 50.
        float y = static_cast<float>(_numberOfLines - static_cast<int>(i) - 1) * lineHeight;
        if (_strikethroughEnabled) y += lineHeight / 2;
        const float offsetX = _linesOffsetX[i];
        _underlineNode->drawLine(Vec2(offsetX, y), Vec2(offsetX + _linesWidth[i], y), _textColorF);
    }
}

}  // namespace tern
