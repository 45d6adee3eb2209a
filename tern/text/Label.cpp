// Label creation, font kinds, configuration, reset and the font-atlas event listeners.
#include "tern/text/Label.h"

#include <cmath>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/UTF8.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/DrawNode.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tern/scene/SpriteTextures.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/FontAtlasCache.h"
#include "tern/text/FontFNT.h"

namespace tern {

namespace {

// Sizes closer to zero than this count as zero. For bitmap fonts zero is a special value:
// setBMFontFilePath takes it to mean the font's own size.
constexpr float kFloatEpsilon = 1.1920928955078125e-07f;

// Gives one of the label's references on an atlas back. An atlas the cache forgot in a purge is still
// held by its labels: the cache then releases nothing, so the reference is released here.
void giveBackFontAtlas(FontAtlas* atlas) {
    if (!FontAtlasCache::releaseFontAtlas(atlas)) atlas->release();
}

// Shared path of the creators: the label is built with its alignment, then init loads the font and
// text. When init returns false the label is deleted here, which also runs the destructor's
// listener removal, and the caller gets null. A label that succeeds is autoreleased, so a caller
// that wants to keep it must retain it or add it to a parent.
template <typename Init>
Label* createLabel(TextHAlignment hAlignment, TextVAlignment vAlignment, Init init) {
    auto* label = new Label(hAlignment, vAlignment);
    if (label && init(label)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

}  // namespace

// Creators

Label* Label::create() {
    return createLabel(TextHAlignment::LEFT, TextVAlignment::TOP, [](Label*) { return true; });
}

Label* Label::create(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // The font argument has two meanings: if it names an existing file it is loaded as a TTF,
    // otherwise it is passed on as a system font name.
    if (FileUtils::getInstance()->isFileExist(font))
        return createWithTTF(text, font, fontSize, dimensions, hAlignment, vAlignment);
    return createWithSystemFont(text, font, fontSize, dimensions, hAlignment, vAlignment);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Needs no font atlas and so cannot fail: the label keeps the STRING_TEXTURE type that reset()
    // gave it in the constructor.
    return createLabel(hAlignment, vAlignment, [&](Label* label) {
        label->setSystemFontName(font);
        label->setSystemFontSize(fontSize);
        label->setDimensions(dimensions.width, dimensions.height);
        label->setString(text);
        return true;
    });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createLabel(hAlignment, vAlignment, [&](Label* label) {
        return label->initWithTTF(text, fontFilePath, fontSize, dimensions, hAlignment, vAlignment);
    });
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    return createLabel(hAlignment, TextVAlignment::TOP,
                       [&](Label* label) { return label->initWithTTF(ttfConfig, text, hAlignment, maxLineWidth); });
}

Label* Label::createWithBMFont(const std::string& bmfontPath, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth, const Vec2& imageOffset) {
    return createLabel(hAlignment, TextVAlignment::TOP, [&](Label* label) {
        // Size 0 asks for the font's own size. The font comes before the text because a failed
        // load resets the whole label, and the false result then makes createLabel delete it.
        if (!label->setBMFontFilePath(bmfontPath, imageOffset, 0)) return false;
        label->setMaxLineWidth(static_cast<float>(maxLineWidth));
        label->setString(text);
        return true;
    });
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    return createLabel(TextHAlignment::LEFT, TextVAlignment::TOP, [&](Label* label) {
        return label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    return createLabel(TextHAlignment::LEFT, TextVAlignment::TOP,
                       [&](Label* label) { return label->setCharMap(texture, itemWidth, itemHeight, startCharMap); });
}

Label* Label::createWithCharMap(const std::string& plistFile) {
    return createLabel(TextHAlignment::LEFT, TextVAlignment::TOP,
                       [&](Label* label) { return label->setCharMap(plistFile); });
}

// Fails only when the file does not exist. If the file exists but no atlas can be made from it,
// setTTFConfig has reset the label and this still returns true, leaving a label without text; the
// TTFConfig overload returns false in both cases. The alignments are unnamed because the
// constructor has already stored them.
bool Label::initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                        const Size& dimensions, TextHAlignment, TextVAlignment) {
    if (!FileUtils::getInstance()->isFileExist(fontFilePath)) return false;
    TTFConfig config(fontFilePath, fontSize, GlyphCollection::DYNAMIC, nullptr, false, 0);
    if (setTTFConfig(config)) {
        setDimensions(dimensions.width, dimensions.height);
        setString(text);
    }
    return true;
}

bool Label::initWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment, int maxLineWidth) {
    if (!FileUtils::getInstance()->isFileExist(ttfConfig.fontFilePath) || !setTTFConfig(ttfConfig)) return false;
    // Takes effect because a new label has width 0; setMaxLineWidth ignores the value once a width
    // has been set through setDimensions.
    setMaxLineWidth(static_cast<float>(maxLineWidth));
    setString(text);
    return true;
}

// Construction and destruction

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Must run before the alignments are stored, since reset() puts them back to LEFT and TOP.
    reset();
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;

    // Both listeners capture a bare this, so they must not outlive the label; the destructor
    // removes them from the dispatcher.
    _purgeTextureListener = EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS,
                                                        [this](EventCustom* event) { onPurgeFontAtlas(event); });
    _resetTextureListener = EventListenerCustom::create(FontAtlas::CMD_RESET_FONTATLAS,
                                                        [this](EventCustom* event) { onResetFontAtlas(event); });
    if (_eventDispatcher) {
        if (_purgeTextureListener) _eventDispatcher->addEventListenerWithFixedPriority(_purgeTextureListener, 1);
        if (_resetTextureListener) _eventDispatcher->addEventListenerWithFixedPriority(_resetTextureListener, 2);
    }
}

Label::~Label() {
    TN_SAFE_DELETE_ARRAY(_horizontalKernings);
    if (_fontAtlas) {
        // Cut the letters from the batches while they are still alive as children.
        clearBatchNodes();
        // The Node:: qualifier calls the base version directly, without virtual dispatch. The
        // atlas goes last, after the batches and letters that draw from it.
        Node::removeAllChildrenWithCleanup(true);
        _letters.clear();
        releaseFontAtlas();
    }
    _reusedLetter = nullptr;
    if (_eventDispatcher) {
        _eventDispatcher->removeEventListener(_purgeTextureListener);
        _eventDispatcher->removeEventListener(_resetTextureListener);
    }
}

// Returns the label to an empty system font label, Helvetica at 12. Besides the constructor, each
// font setter here calls it when it gets no atlas, so a failed font change also loses the text,
// dimensions, alignment, colours and effects. The event listeners stay registered.
void Label::reset() {
    _textSprite = nullptr;
    _shadowNode = nullptr;
    Node::removeAllChildrenWithCleanup(true);
    _underlineNode = nullptr;  // a child: removed with the others
    _reusedLetter = nullptr;
    _letters.clear();
    clearBatchNodes();
    _lettersInfo.clear();
    releaseFontAtlas();
    // Forgets an atlas whose reset event was still awaited, so that a later event with the same
    // address does not give this label a font again.
    _purgedFontAtlas = nullptr;

    _currentLabelType = LabelType::STRING_TEXTURE;
    _currLabelEffect = LabelEffect::NORMAL;
    _contentDirty = false;
    _numberOfLines = 0;
    _lengthOfString = 0;
    _utf16Text.clear();
    _utf8Text.clear();
    _fontConfig = TTFConfig();
    _outlineSize = 0.0f;
    _bmFontPath.clear();
    _bmfontImageOffset = Vec2::ZERO;
    _systemFontDirty = false;
    _systemFont = "Helvetica";
    _systemFontSize = 12.0f;
    TN_SAFE_DELETE_ARRAY(_horizontalKernings);
    _horizontalKerningsLength = 0;
    _additionalKerning = 0.0f;
    _lineHeight = 0.0f;
    _lineSpacing = 0.0f;
    _maxLineWidth = 0.0f;
    _labelDimensions = Size::ZERO;
    _labelWidth = 0.0f;
    _labelHeight = 0.0f;
    _lineBreakWithoutSpaces = false;
    _hAlignment = TextHAlignment::LEFT;
    _vAlignment = TextVAlignment::TOP;
    _effectColorF = Color4F::BLACK;
    _textColor = Color4B::WHITE;
    _textColorF = Color4F::WHITE;
    setColor(Color3B::WHITE);
    _shadowDirty = false;
    _shadowEnabled = false;
    _useDistanceField = false;
    _useA8Shader = false;
    _blendFuncDirty = false;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _isOpacityModifyRGB = false;
    _insideBounds = true;
    _enableWrap = true;
    // Negative means no size chosen yet. A negative size passed to setBMFontFilePath likewise
    // leaves this value as it is.
    _bmFontSize = -1.0f;
    _bmfontScale = 1.0f;
    _overflow = Overflow::NONE;
    _originalFontSize = 0.0f;
    _boldEnabled = false;
    _strikethroughEnabled = false;
    _layoutOverflowLogged = false;
    setRotationSkewX(0);
}

void Label::clearBatchNodes() {
    // Letter sprites write into the batches' atlases through weak pointers: cut them first.
    for (auto& [index, letter] : _letters) {
        letter->setTextureAtlas(nullptr);
        letter->setAtlasIndex(Sprite::INDEX_NOT_INITIALIZED);
    }
    // The reused letter is detached but kept: setFontAtlas creates it once and goes on using it
    // with later atlases.
    if (_reusedLetter) _reusedLetter->setBatchNode(nullptr);
    _batchNodes.clear();
}

// Gives back the one reference held through _fontAtlas. Clearing the pointer makes a second call
// harmless, which reset() and the destructor depend on.
void Label::releaseFontAtlas() {
    if (!_fontAtlas) return;
    giveBackFontAtlas(_fontAtlas);
    _fontAtlas = nullptr;
}

// Font kinds

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    // Records the size the user asked for. Shrinking and restoring go through setTTFConfigInternal
    // instead, which changes the size in use and leaves this one as the size to return to.
    _originalFontSize = ttfConfig.fontSize;
    return setTTFConfigInternal(ttfConfig);
}

bool Label::setTTFConfigInternal(const TTFConfig& ttfConfig) {
    // The new atlas is obtained while the old one is still held. If both are the same atlas, the
    // label briefly holds two references and setFontAtlas gives one back.
    FontAtlas* newAtlas = FontAtlasCache::getFontAtlasTTF(&ttfConfig);
    if (!newAtlas) {
        // ttfConfig may be the label's own _fontConfig, as in onResetFontAtlas, and reset()
        // overwrites that, so nothing may read the parameter after this call.
        reset();
        return false;
    }
    // Set before setFontAtlas, which reads the type: for TTF it leaves the effect and shader
    // alone, because they depend on the outline handled below.
    _currentLabelType = LabelType::TTF;
    setFontAtlas(newAtlas, ttfConfig.distanceFieldEnabled, true);
    _fontConfig = ttfConfig;
    // An outline rules out the distance field. With outlineSize 2 and distanceFieldEnabled true,
    // setFontAtlas may have switched the distance field on; here it is switched off again, both in
    // the stored config and in the flag, before updateShaderProgram picks the shader.
    if (_fontConfig.outlineSize > 0) {
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = LabelEffect::OUTLINE;
    } else {
        _currLabelEffect = LabelEffect::NORMAL;
    }
    updateShaderProgram();
    // These flags only switch effects on; a false flag leaves the effect as it was.
    if (ttfConfig.italics) enableItalics();
    if (ttfConfig.bold) enableBold();
    if (ttfConfig.underline) enableUnderline();
    if (ttfConfig.strikethrough) enableStrikethrough();
    return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset, float fontSize) {
    FontAtlas* newAtlas = FontAtlasCache::getFontAtlasFNT(bmfontFilePath, imageOffset);
    if (!newAtlas) {
        reset();
        return false;
    }
    // Three cases: about 0 takes the font's original size divided by the content scale factor (32
    // at factor 2 gives 16), a positive size is used as given, and a negative one keeps the
    // current _bmFontSize.
    if (std::fabs(fontSize) < kFloatEpsilon) {
        if (auto* font = dynamic_cast<const FontFNT*>(newAtlas->getFont()))
            _bmFontSize = static_cast<float>(font->getOriginalFontSize()) / spriteContentScaleFactor();
    } else if (fontSize > 0.0f) {
        _bmFontSize = fontSize;
    }
    _bmFontPath = bmfontFilePath;
    _bmfontImageOffset = imageOffset;
    // The type must be set before setFontAtlas, which for any type but TTF clears the effect and
    // updates the shader itself.
    _currentLabelType = LabelType::BMFONT;
    setFontAtlas(newAtlas, false, false);
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    FontAtlas* newAtlas = FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap);
    if (!newAtlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(newAtlas, false, false);
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    FontAtlas* newAtlas = FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (!newAtlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(newAtlas, false, false);
    return true;
}

bool Label::setCharMap(const std::string& plistFile) {
    FontAtlas* newAtlas = FontAtlasCache::getFontAtlasCharMap(plistFile);
    if (!newAtlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(newAtlas, false, false);
    return true;
}

void Label::setSystemFontName(const std::string& systemFont) {
    if (systemFont == _systemFont) return;
    _systemFont = systemFont;
    _systemFontDirty = true;
}

// For system fonts the size in use and the original size are set together, so a later rescale
// finds no difference between them.
void Label::setSystemFontSize(float fontSize) {
    if (_systemFontSize == fontSize) return;
    _systemFontSize = fontSize;
    _originalFontSize = fontSize;
    _systemFontDirty = true;
}

// Takes over the caller's reference to atlas. A different atlas replaces the old one and marks the
// content dirty. With the atlas already held it returns early, leaving the line height, the shader
// flags and the dirty flag untouched, so callers that need a new layout must mark it themselves.
void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader) {
    if (atlas && atlas == _fontAtlas) {
        // The caller obtained one more reference on the atlas already held.
        giveBackFontAtlas(atlas);
        return;
    }
    if (_fontAtlas) {
        // The batches draw from the old atlas's pages, so they go before its reference does.
        clearBatchNodes();
        releaseFontAtlas();
    }
    _purgedFontAtlas = nullptr;
    _fontAtlas = atlas;
    if (!_reusedLetter) {
        _reusedLetter = Sprite::create();
        if (_reusedLetter) {
            _reusedLetter->setOpacityModifyRGB(_isOpacityModifyRGB);
            _reusedLetter->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
        }
    }
    if (_fontAtlas) {
        // Replaces any height given through setLineHeight, which therefore has to be set again
        // after a change to another atlas.
        _lineHeight = _fontAtlas->getLineHeight();
        _contentDirty = true;
        _systemFontDirty = false;
    }
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    if (_currentLabelType != LabelType::TTF) {
        _currLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

void Label::setFontDefinition(const FontDefinition& textDefinition) {
    _systemFont = textDefinition._fontName;
    _systemFontSize = static_cast<float>(textDefinition._fontSize);
    _hAlignment = textDefinition._alignment;
    _vAlignment = textDefinition._vertAlignment;
    setDimensions(textDefinition._dimensions.width, textDefinition._dimensions.height);
    const Color3B& fill = textDefinition._fontFillColor;
    setTextColor(Color4B(fill.r, fill.g, fill.b, textDefinition._fontAlpha));
    // A stroke in the definition is only logged, not applied: the outline size is zeroed either
    // way.
    if (textDefinition._stroke._strokeEnabled) log("Currently only supported on iOS and Android!");
    _outlineSize = 0.0f;
    if (textDefinition._shadow._shadowEnabled) {
        // The opacity is a fraction from 0 to 1 and the product is truncated: 0.5 gives 127.5,
        // stored as 127. A value outside that range would not fit the byte. The blur also loses
        // its fraction.
        enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(255 * textDefinition._shadow._shadowOpacity)),
                     textDefinition._shadow._shadowOffset, static_cast<int>(textDefinition._shadow._shadowBlur));
    }
}

// Layout settings

void Label::setDimensions(float width, float height) {
    // With RESIZE_HEIGHT the height is not the caller's to choose: a request for 200 x 50 is
    // stored as 200 x 0.
    if (_overflow == Overflow::RESIZE_HEIGHT) height = 0;
    if (height != _labelHeight || width != _labelWidth) {
        _labelWidth = width;
        _labelHeight = height;
        _labelDimensions.width = width;
        _labelDimensions.height = height;
        // The width doubles as the wrapping width. While it is not 0, setMaxLineWidth has no
        // effect: after setDimensions(200, 0), a maximum of 100 is ignored.
        _maxLineWidth = width;
        _contentDirty = true;
        // Goes back to the original size so that shrinking for the new box starts from there.
        // Otherwise text reduced for a small box would stay small in a larger one.
        if (_overflow == Overflow::SHRINK && _originalFontSize > 0) restoreFontSize();
    }
}

void Label::setMaxLineWidth(float maxLineWidth) {
    if (_labelWidth == 0 && _maxLineWidth != maxLineWidth) {
        _maxLineWidth = maxLineWidth;
        _contentDirty = true;
    }
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment != _hAlignment || vAlignment != _vAlignment) {
        _hAlignment = hAlignment;
        _vAlignment = vAlignment;
        _contentDirty = true;
    }
}

void Label::setLineHeight(float height) {
    TN_ASSERT(_currentLabelType != LabelType::STRING_TEXTURE, "Not supported system font!");
    if (_lineHeight != height) {
        _lineHeight = height;
        _contentDirty = true;
    }
}

float Label::getLineHeight() const {
    TN_ASSERT(_currentLabelType != LabelType::STRING_TEXTURE, "Not supported system font!");
    // Includes the bitmap font scale, unlike the raw value that setLineHeight stores, so the two
    // differ when _bmfontScale is not 1.
    return _textSprite ? 0.0f : _lineHeight * _bmfontScale;
}

void Label::setLineSpacing(float height) {
    if (_lineSpacing != height) {
        _lineSpacing = height;
        _contentDirty = true;
    }
}

void Label::setAdditionalKerning(float space) {
    if (_currentLabelType == LabelType::STRING_TEXTURE) {
        log("Label::setAdditionalKerning not supported on LabelType::STRING_TEXTURE");
        return;
    }
    if (_additionalKerning != space) {
        _additionalKerning = space;
        _contentDirty = true;
    }
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace != _lineBreakWithoutSpaces) {
        _lineBreakWithoutSpaces = breakWithoutSpace;
        _contentDirty = true;
    }
}

void Label::enableWrap(bool enable) {
    // RESIZE_HEIGHT keeps the wrap setting it was given in setOverflow, so calls are ignored while
    // it is active.
    if (enable == _enableWrap || _overflow == Overflow::RESIZE_HEIGHT || _currentLabelType == LabelType::STRING_TEXTURE)
        return;
    _enableWrap = enable;
    rescaleWithOriginalFontSize();
    _contentDirty = true;
}

void Label::setOverflow(Overflow overflow) {
    if (_overflow == overflow) return;
    // A char map has no font size to reduce, as scaleFontSizeDown shows, so SHRINK is refused and
    // the old mode stays.
    if (_currentLabelType == LabelType::CHARMAP && overflow == Overflow::SHRINK) return;
    if (_currentLabelType == LabelType::STRING_TEXTURE && (overflow == Overflow::CLAMP || overflow == Overflow::SHRINK))
        return;
    // Must come before _overflow is assigned: once the mode is RESIZE_HEIGHT, enableWrap returns
    // at once and wrapping could stay off. For the same reason the height is passed as 0
    // explicitly, as setDimensions does not force it yet.
    if (overflow == Overflow::RESIZE_HEIGHT) {
        setDimensions(_labelDimensions.width, 0);
        enableWrap(true);
    }
    _overflow = overflow;
    // Text that SHRINK had reduced returns to its original size before the new mode lays it out.
    rescaleWithOriginalFontSize();
    _contentDirty = true;
}

void Label::setBMFontSize(float fontSize) {
    setBMFontSizeInternal(fontSize);
    _originalFontSize = fontSize;
}

void Label::setBMFontSizeInternal(float fontSize) {
    if (_currentLabelType != LabelType::BMFONT) return;
    setBMFontFilePath(_bmFontPath, _bmfontImageOffset, fontSize);
    // Needed even though setFontAtlas can mark the content dirty: a new size usually finds the
    // same atlas again, and then setFontAtlas returns before doing so.
    _contentDirty = true;
}

// Font size bookkeeping for the shrink overflow

float Label::getRenderingFontSize() const {
    switch (_currentLabelType) {
    case LabelType::BMFONT:
        return _bmFontSize;
    case LabelType::TTF:
        return _fontConfig.fontSize;
    case LabelType::STRING_TEXTURE:
        return _systemFontSize;
    case LabelType::CHARMAP:
        return getLineHeight();
    }
    return 0.0f;
}

// Applies a size and lays the text out at once, returning true when updateContent has cleared the
// dirty flag. Despite the name it also scales up: rescaleWithOriginalFontSize passes it the larger
// original size.
bool Label::scaleFontSizeDown(float fontSize) {
    bool shouldUpdateContent = true;
    switch (_currentLabelType) {
    case LabelType::TTF: {
        TTFConfig config = _fontConfig;
        config.fontSize = fontSize;
        setTTFConfigInternal(config);
        break;
    }
    case LabelType::BMFONT:
        // A size of 0 would make setBMFontFilePath go back to the font's full size, so 0.1 is used
        // instead. The layout is then skipped and the result is false.
        if (std::fabs(fontSize) < kFloatEpsilon) {
            fontSize = 0.1f;
            shouldUpdateContent = false;
        }
        setBMFontSizeInternal(fontSize);
        break;
    case LabelType::STRING_TEXTURE:
        setSystemFontSize(fontSize);
        break;
    case LabelType::CHARMAP:
        break;
    }
    if (!shouldUpdateContent) return false;
    _contentDirty = true;
    updateContent();
    return !_contentDirty;
}

// Puts the original size back without calling updateContent, leaving the layout for later.
// _originalFontSize must be above 0, which setDimensions checks first.
void Label::restoreFontSize() {
    switch (_currentLabelType) {
    case LabelType::TTF: {
        TTFConfig config = _fontConfig;
        config.fontSize = _originalFontSize;
        setTTFConfigInternal(config);
        break;
    }
    case LabelType::BMFONT:
        setBMFontSizeInternal(_originalFontSize);
        break;
    case LabelType::STRING_TEXTURE:
        setSystemFontSize(_originalFontSize);
        break;
    case LabelType::CHARMAP:
        break;
    }
}

void Label::rescaleWithOriginalFontSize() {
    // Acts only when the text is at least 1 below its original size: with an original of 40, text
    // at 39 is scaled back, while text at 39.5 or 41 is left alone.
    if (_originalFontSize - getRenderingFontSize() >= 1) scaleFontSizeDown(_originalFontSize);
}

// Font atlas purge and reset

void Label::onPurgeFontAtlas(EventCustom* event) {
    // The event goes to every listening label and carries the atlas concerned, so labels using
    // another atlas ignore it.
    if (!_fontAtlas || _currentLabelType != LabelType::TTF || event->getUserData() != _fontAtlas) return;
    // The letters stay in _letters without a texture, and _fontConfig is kept too;
    // onResetFontAtlas needs both to restore the label.
    for (auto& [index, letter] : _letters) letter->setTexture(static_cast<Texture2D*>(nullptr));
    clearBatchNodes();
    // The atlas may be destroyed by this release; only its address is kept, to match the reset event.
    _purgedFontAtlas = _fontAtlas;
    releaseFontAtlas();
}

void Label::onResetFontAtlas(EventCustom* event) {
    // Compares addresses only. _purgedFontAtlas may point to a destroyed atlas and must not be
    // dereferenced.
    if (!_purgedFontAtlas || _currentLabelType != LabelType::TTF || event->getUserData() != _purgedFontAtlas) return;
    _purgedFontAtlas = nullptr;
    // The purge left _fontAtlas null, so setFontAtlas takes its full path and marks the content
    // dirty, which leads to the new layout below. On failure reset() has emptied _letters and the
    // loops do nothing.
    setTTFConfig(_fontConfig);
    // The first call lays the text out again, pointing every letter handed out at the new pages.
    std::vector<int> indices;
    // The indices are copied first because getLetter can lay the text out and change _letters,
    // which would break a loop running over the map itself.
    for (auto& [index, letter] : _letters) indices.push_back(index);
    for (int index : indices) getLetter(index);
}

// Description

std::string Label::getDescription() const {
    // The text is appended instead of being passed through format, so percent signs in it are not
    // read as format specifiers.
    return StringUtils::format("<Label | Tag = %d, Label = >", _tag) + _utf8Text;
}

}  // namespace tern
