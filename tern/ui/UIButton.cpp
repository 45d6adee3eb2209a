/*
 * Shows a push button as three image renderers, for the normal, pressed and disabled looks, with
 * an optional title label above them. Loading an image records its size and whether there is one,
 * and marks its renderer for refitting; adaptRenderers later stretches the marked ones to the
 * button's size. The press-state handlers choose which renderer is visible and how it is scaled,
 * falling back on the normal image when a look has none of its own. The button's size comes from
 * the image, the title or a custom size, depending on the unify, nine-slice and ignore-size flags.
 */
#include "tern/ui/UIButton.h"

#include <algorithm>
#include <cctype>

#include "tern/action/ActionIntervalTransform.h"
#include "tern/base/AsciiCase.h"
#include "tern/base/Create.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/text/Label.h"
#include "tern/ui/UIHelper.h"
#include "tern/ui/UIScale9Sprite.h"

namespace tern::ui {

ObjectFactory::TInfo Button::__Type("Button", &Button::createInstance);

namespace {

// The images share one depth because visibility chooses between them. The title's depth is one
// higher, so it draws over whichever is shown.
constexpr int kNormalRendererZ = -2;
constexpr int kPressedRendererZ = -2;
constexpr int kDisabledRendererZ = -2;
constexpr int kTitleRendererZ = -1;
constexpr float kZoomActionTime = 0.05f;

// Stops the node's actions and either sets the scale at once or scales to it over the zoom time.
void scaleTo(Node* node, float scale, bool animated) {
    // An unfinished zoom would go on changing the scale after the new one was set, so it is
    // stopped first in both cases.
    node->stopAllActions();
    if (animated) {
        node->runAction(ScaleTo::create(kZoomActionTime, scale, scale));
    } else {
        node->setScaleX(scale);
        node->setScaleY(scale);
    }
}

// Loads an image into a nine-slice sprite; false (and no image) for an empty name.
bool loadInto(Scale9Sprite* renderer, const std::string& name, Widget::TextureResType texType) {
    if (name.empty()) {
        renderer->resetRender();
        return false;
    }
    switch (texType) {
    case Widget::TextureResType::LOCAL:
        (void)renderer->initWithFile(name);
        break;
    case Widget::TextureResType::SPRITE_FRAME:
        (void)renderer->initWithSpriteFrameName(name);
        break;
    }
    return true;
}

}  // namespace

Button::Button() { setTouchEnabled(true); }

Button::~Button() = default;

Button* Button::create() {
    auto* button = new Button();
    return autoreleasedOrNull(button, button->init());
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
    auto* button = new Button();
    return autoreleasedOrNull(button, button->init(normalImage, selectedImage, disableImage, texType));
}

Ref* Button::createInstance() { return Button::create(); }

// Gives a blank button; copySpecialProperties is what carries the source's look over.
Widget* Button::createCloneInstance() { return Button::create(); }

std::string Button::getDescription() const { return "Button"; }

bool Button::init() { return Widget::init(); }

bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                  TextureResType texType) {
    // loadTextures uses the renderers without a null check, so they must exist by the time this
    // base init has succeeded.
    if (!Widget::init()) return false;
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

// The three renderers live as protected children, and the rest of the class uses them unchecked.
// They start in SIMPLE mode; setScale9Enabled switches all three together.
void Button::initRenderer() {
    _buttonNormalRenderer = Scale9Sprite::create();
    _buttonClickedRenderer = Scale9Sprite::create();
    _buttonDisabledRenderer = Scale9Sprite::create();
    _buttonNormalRenderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    _buttonClickedRenderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    _buttonDisabledRenderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    addProtectedChild(_buttonNormalRenderer, kNormalRendererZ, -1);
    addProtectedChild(_buttonClickedRenderer, kPressedRendererZ, -1);
    addProtectedChild(_buttonDisabledRenderer, kDisabledRendererZ, -1);
}

// Called on first need by the title setters, so a button without a title has no label and every
// reader of _titleRenderer must allow for null. The centred anchor lets centerTitle place the
// label by its middle.
void Button::createTitleRenderer() {
    _titleRenderer = Label::create();
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_titleRenderer, kTitleRendererZ, -1);
}

// Images

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

// The name and type are kept so that getNormalFile can report them. The custom size has to be
// settled before setupNormalTexture, which may work out the button's size. For example, a button
// that does not ignore its custom size, and has none yet, takes 100 x 40 from a 100 x 40 image.
void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
    _normalFileName = normal;
    _normalTexType = texType;
    const bool textureLoaded = loadInto(_buttonNormalRenderer, normal, texType);
    // A button given no size keeps its first image's size.
    if (!_ignoreContentAdaptWithSize && _customSize.equals(Size::ZERO))
        _customSize = _buttonNormalRenderer->getContentSize();
    setupNormalTexture(textureLoaded);
}

// The recorded file name and type stay as the name overload last left them. A null frame keeps the
// renderer's content and only marks the image as not loaded.
void Button::loadTextureNormal(SpriteFrame* normalSpriteFrame) {
    if (normalSpriteFrame) (void)_buttonNormalRenderer->initWithSpriteFrame(normalSpriteFrame);
    setupNormalTexture(normalSpriteFrame != nullptr);
}

void Button::setupNormalTexture(bool textureLoaded) {
    _normalTextureSize = _buttonNormalRenderer->getContentSize();
    // Known before the size is taken: with an image the button no longer takes its title's size.
    _normalTextureLoaded = textureLoaded;
    updateChildrenDisplayedRGBA();
    // Unified, the button takes the larger of title and image on each axis, except when
    // nine-sliced, where the custom size rules and a new image changes nothing. Otherwise the
    // image's own size is handed on.
    if (_unifySizeEnabled) {
        if (!_scale9Enabled) updateContentSizeWithTextureSize(getNormalSize());
    } else {
        updateContentSizeWithTextureSize(_normalTextureSize);
    }
    // The new image has not been stretched to the button yet; this makes adaptRenderers do it even
    // if the button's size stayed the same.
    _normalTextureAdaptDirty = true;
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
    _clickedFileName = selected;
    _pressedTexType = texType;
    setupPressedTexture(loadInto(_buttonClickedRenderer, selected, texType));
}

void Button::loadTexturePressed(SpriteFrame* pressedSpriteFrame) {
    if (pressedSpriteFrame) (void)_buttonClickedRenderer->initWithSpriteFrame(pressedSpriteFrame);
    setupPressedTexture(pressedSpriteFrame != nullptr);
}

// Unlike the normal image, this one never affects the button's size. Its size serves to limit the
// cap insets, and the loaded flag decides whether pressing swaps images or zooms the normal one.
void Button::setupPressedTexture(bool textureLoaded) {
    _pressedTextureSize = _buttonClickedRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    _pressedTextureLoaded = textureLoaded;
    _pressedTextureAdaptDirty = true;
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    _disabledFileName = disabled;
    _disabledTexType = texType;
    setupDisabledTexture(loadInto(_buttonDisabledRenderer, disabled, texType));
}

void Button::loadTextureDisabled(SpriteFrame* disabledSpriteFrame) {
    if (disabledSpriteFrame) (void)_buttonDisabledRenderer->initWithSpriteFrame(disabledSpriteFrame);
    setupDisabledTexture(disabledSpriteFrame != nullptr);
}

// The loaded flag decides whether a disabled button shows this image or a greyed normal image. The
// size is used only to limit the cap insets.
void Button::setupDisabledTexture(bool textureLoaded) {
    _disabledTextureSize = _buttonDisabledRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    _disabledTextureLoaded = textureLoaded;
    _disabledTextureAdaptDirty = true;
}

// Leaves the button's content size alone. With the loaded flag cleared, the next size calculation
// can use the title's size instead. The dirty flag is cleared because no image is left to stretch.
void Button::resetNormalRender() {
    _normalFileName.clear();
    _normalTexType = TextureResType::LOCAL;
    _normalTextureSize = Size::ZERO;
    _normalTextureLoaded = false;
    _normalTextureAdaptDirty = false;
    _buttonNormalRenderer->resetRender();
}

// From here on, pressing zooms the normal image instead of swapping it.
void Button::resetPressedRender() {
    _clickedFileName.clear();
    _pressedTexType = TextureResType::LOCAL;
    _pressedTextureSize = Size::ZERO;
    _pressedTextureLoaded = false;
    _pressedTextureAdaptDirty = false;
    _buttonClickedRenderer->resetRender();
}

// From here on, disabling greys the normal image, if one is loaded.
void Button::resetDisabledRender() {
    _disabledFileName.clear();
    _disabledTexType = TextureResType::LOCAL;
    _disabledTextureSize = Size::ZERO;
    _disabledTextureLoaded = false;
    _disabledTextureAdaptDirty = false;
    _buttonDisabledRenderer->resetRender();
}

ResourceData Button::getNormalFile() { return ResourceData{int(_normalTexType), _normalFileName, ""}; }
ResourceData Button::getPressedFile() { return ResourceData{int(_pressedTexType), _clickedFileName, ""}; }
ResourceData Button::getDisabledFile() { return ResourceData{int(_disabledTexType), _disabledFileName, ""}; }

// Cap insets and nine-slicing

void Button::setCapInsets(const Rect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

// The insets are limited to the size of the image loaded at this moment, so load the image first.
// They are stored even while nine-slicing is off, and setScale9Enabled hands them to the renderer
// later.
void Button::setCapInsetsNormalRenderer(const Rect& capInsets) {
    _capInsetsNormal = Helper::restrictCapInsetRect(capInsets, _normalTextureSize);
    if (_scale9Enabled) _buttonNormalRenderer->setCapInsets(_capInsetsNormal);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets) {
    _capInsetsPressed = Helper::restrictCapInsetRect(capInsets, _pressedTextureSize);
    if (_scale9Enabled) _buttonClickedRenderer->setCapInsets(_capInsetsPressed);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets) {
    _capInsetsDisabled = Helper::restrictCapInsetRect(capInsets, _disabledTextureSize);
    if (_scale9Enabled) _buttonDisabledRenderer->setCapInsets(_capInsetsDisabled);
}

void Button::setScale9Enabled(bool able) {
    if (_scale9Enabled == able) return;
    // Must change before the calls below: ignoreContentAdaptWithSize and the inset setters both
    // read it.
    _scale9Enabled = able;
    const auto type = able ? Scale9Sprite::RenderingType::SLICE : Scale9Sprite::RenderingType::SIMPLE;
    _buttonNormalRenderer->setRenderingType(type);
    _buttonClickedRenderer->setRenderingType(type);
    _buttonDisabledRenderer->setRenderingType(type);

    if (_scale9Enabled) {
        // A nine-sliced button needs its own size, so ignoring is switched off. That call may also
        // overwrite _prevIgnoreSize with false, so the earlier value is put back afterwards. A
        // button that ignored its custom size before gets true again when nine-slicing is turned
        // off.
        const bool ignoreBefore = _ignoreContentAdaptWithSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }

    // Passes the stored insets through the setters again, which give them to the renderers only
    // when nine-slicing is on.
    setCapInsetsNormalRenderer(_capInsetsNormal);
    setCapInsetsPressedRenderer(_capInsetsPressed);
    setCapInsetsDisabledRenderer(_capInsetsDisabled);

    // Drops the current style before setBright, so that the look is chosen afresh for the new
    // rendering type.
    _brightStyle = BrightStyle::NONE;
    setBright(_bright);
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

// In unified mode the argument is not used and only the size is worked out again. While
// nine-sliced, a request for true changes nothing, not even _prevIgnoreSize; a request for false
// goes through.
void Button::ignoreContentAdaptWithSize(bool ignore) {
    if (_unifySizeEnabled) {
        updateContentSize();
        return;
    }
    // A nine-sliced button cannot take its renderer's size.
    if (!_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

// Sizes

Size Button::getVirtualRendererSize() const {
    if (_unifySizeEnabled) return getNormalSize();
    if (_titleRenderer && !_normalTextureLoaded && !_titleRenderer->getString().empty())
        return _titleRenderer->getContentSize();
    return _normalTextureSize;
}

// Takes the larger value on each axis separately, so the result may match neither part: a 120 x 20
// title over a 100 x 40 image gives 120 x 40.
Size Button::getNormalSize() const {
    const Size titleSize = _titleRenderer ? _titleRenderer->getContentSize() : Size::ZERO;
    const Size imageSize = _buttonNormalRenderer->getContentSize();
    return Size(std::max(titleSize.width, imageSize.width), std::max(titleSize.height, imageSize.height));
}

void Button::updateContentSize() {
    if (_unifySizeEnabled) {
        // Calls the ProtectedNode version directly, going past Widget's, and therefore runs
        // onSizeChanged itself. Without that call the title and the images would keep their old
        // places.
        ProtectedNode::setContentSize(_scale9Enabled ? _customSize : getNormalSize());
        onSizeChanged();
        return;
    }
    // A button that keeps a custom size is left as it is.
    if (_ignoreContentAdaptWithSize) setContentSize(getVirtualRendererSize());
}

// The title moves at once, while the images are only marked and wait for adaptRenderers. Several
// size changes in a row thus cost one refit.
void Button::onSizeChanged() {
    Widget::onSizeChanged();
    centerTitle();
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

void Button::centerTitle() {
    if (_titleRenderer) _titleRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

// Fits only the renderers marked dirty, hidden ones included, so a look is already the right size
// when a press state reveals it. Each flag is cleared once its renderer matches the current
// content size.
void Button::adaptRenderers() {
    const Vec2 centre(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    if (_normalTextureAdaptDirty) {
        _buttonNormalRenderer->setPreferredSize(_contentSize);
        _buttonNormalRenderer->setPosition(centre);
        _normalTextureAdaptDirty = false;
    }
    if (_pressedTextureAdaptDirty) {
        _buttonClickedRenderer->setPreferredSize(_contentSize);
        _buttonClickedRenderer->setPosition(centre);
        _pressedTextureAdaptDirty = false;
    }
    if (_disabledTextureAdaptDirty) {
        _buttonDisabledRenderer->setPreferredSize(_contentSize);
        _buttonDisabledRenderer->setPosition(centre);
        _disabledTextureAdaptDirty = false;
    }
}

// A button that is not bright answers with the disabled renderer whatever its style. The result is
// null when the style is neither NORMAL nor HIGHLIGHT, as while setScale9Enabled has it at NONE,
// so callers must check.
Node* Button::getVirtualRenderer() {
    if (!_bright) return _buttonDisabledRenderer;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        return _buttonNormalRenderer;
    case BrightStyle::HIGHLIGHT:
        return _buttonClickedRenderer;
    default:
        return nullptr;
    }
}

// Press states

void Button::onPressStateChangedToNormal() {
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    // Takes off the grey that the disabled state may have put on this renderer.
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);

    // Undoes what the pressed state did. With a pressed image, scales were changed only if the
    // press action is enabled, so only then are they reset. The images snap back at once; the
    // title eases back in unified mode and snaps otherwise.
    if (_pressedTextureLoaded) {
        if (_pressedActionEnabled) {
            scaleTo(_buttonNormalRenderer, 1.0f, false);
            scaleTo(_buttonClickedRenderer, 1.0f, false);
            if (_titleRenderer) scaleTo(_titleRenderer, 1.0f, _unifySizeEnabled);
        }
    } else {
        scaleTo(_buttonNormalRenderer, 1.0f, false);
        if (_titleRenderer) scaleTo(_titleRenderer, 1.0f, false);
    }
}

void Button::onPressStateChangedToPressed() {
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    // The zoom is added to full size: a _zoomScale of 0.1 gives 1.1, 0 gives no zoom, and a
    // negative value shrinks the button while pressed.
    const float zoomed = 1.0f + _zoomScale;
    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        if (_pressedActionEnabled) {
            // The normal image is hidden here, so it takes the final scale at once, after its
            // running actions are stopped. Only the pressed image and the title are seen to grow,
            // over kZoomActionTime.
            _buttonNormalRenderer->stopAllActions();
            scaleTo(_buttonClickedRenderer, zoomed, true);
            _buttonNormalRenderer->setScale(zoomed);
            if (_titleRenderer) scaleTo(_titleRenderer, zoomed, true);
        }
    } else {
        // Without a pressed image the normal image grows while pressed.
        _buttonNormalRenderer->setVisible(true);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        // This zoom does not depend on _pressedActionEnabled: without a pressed image it is the
        // sign that the button is held. It is applied at once, not animated.
        scaleTo(_buttonNormalRenderer, zoomed, false);
        if (_titleRenderer) scaleTo(_titleRenderer, zoomed, false);
    }
}

// Prefers the disabled image, then a greyed normal image. With neither loaded, there is no picture
// to change.
void Button::onPressStateChangedToDisabled() {
    if (_disabledTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(true);
    } else if (_normalTextureLoaded) {
        _buttonNormalRenderer->setState(Scale9Sprite::State::GRAY);
    }
    _buttonClickedRenderer->setVisible(false);
    // A button can be disabled while it is held down, so the images are taken back from their
    // pressed scale.
    _buttonNormalRenderer->setScale(1.0f);
    _buttonClickedRenderer->setScale(1.0f);
}

// Title

void Button::setTitleText(const std::string& text) {
    // An empty text on a button without a label also returns here, because getTitleText answers
    // with an empty string, so no label is made for it.
    if (text == getTitleText()) return;
    if (!_titleRenderer) createTitleRenderer();
    _titleRenderer->setString(text);
    // A label just created does not know the stored size yet, so it is applied again.
    setTitleFontSize(float(_fontSize));
    // Needed for bitmap fonts, where setTitleFontSize returns before it updates the button's size.
    updateContentSize();
    // The new text may leave the button's size unchanged, so the title is centred here without
    // relying on onSizeChanged.
    centerTitle();
}

std::string Button::getTitleText() const { return _titleRenderer ? _titleRenderer->getString() : std::string(); }

// Creates the label if needed, so a colour set before the text is not lost. The text colour is
// given full alpha.
void Button::setTitleColor(const Color3B& color) {
    if (!_titleRenderer) createTitleRenderer();
    _titleRenderer->setTextColor(Color4B(color, 255));
}

// Answers white while there is no label, and does not create one just to be asked.
Color3B Button::getTitleColor() const {
    if (!_titleRenderer) return Color3B::WHITE;
    return Color3B(_titleRenderer->getTextColor());
}

void Button::setTitleFontSize(float size) {
    if (!_titleRenderer) createTitleRenderer();
    // Fractions are cut off: 18.7 is stored as 18. The value is stored for bitmap fonts too, and
    // takes effect if a system or TTF font is chosen later.
    _fontSize = int(size);
    switch (_titleFontKind) {
    case TitleFontKind::SYSTEM:
        _titleRenderer->setSystemFontSize(float(_fontSize));
        break;
    case TitleFontKind::TTF: {
        // Edits a copy of the current configuration, so the font file and the other settings stay
        // as they were.
        TTFConfig config = _titleRenderer->getTTFConfig();
        config.fontSize = float(_fontSize);
        (void)_titleRenderer->setTTFConfig(config);
        break;
    }
    case TitleFontKind::BMFONT:
        // Bitmap fonts keep their size.
        return;
    }
    updateContentSize();
}

// Decides the kind of font from the name. A name that is no existing file is taken as a system
// font. An existing file is a bitmap font if its lower-cased name contains .fnt, so
// fonts/Title.FNT counts as one, and any other file is opened as TTF.
void Button::setTitleFontName(const std::string& fontName) {
    if (!_titleRenderer) createTitleRenderer();
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        const std::string lowerCased = asciiLower(fontName);
        if (lowerCased.find(".fnt") != std::string::npos) {
            (void)_titleRenderer->setBMFontFilePath(fontName, Vec2::ZERO, 0);
            _titleFontKind = TitleFontKind::BMFONT;
        } else {
            TTFConfig config = _titleRenderer->getTTFConfig();
            config.fontFilePath = fontName;
            config.fontSize = float(_fontSize);
            (void)_titleRenderer->setTTFConfig(config);
            _titleFontKind = TitleFontKind::TTF;
        }
    } else {
        _titleRenderer->setSystemFontName(fontName);
        // The label may already hold this same system name and size from before the TTF font, so a
        // refresh is requested explicitly. The check has to come before _titleFontKind is
        // overwritten below.
        if (_titleFontKind == TitleFontKind::TTF) _titleRenderer->requestSystemFontRefresh();
        _titleRenderer->setSystemFontSize(float(_fontSize));
        _titleFontKind = TitleFontKind::SYSTEM;
    }
    _fontName = fontName;
    updateContentSize();
}

// With a label, the label itself is asked, through the getter that fits the current font kind. The
// stored name answers only when there is no label.
std::string Button::getTitleFontName() const {
    if (!_titleRenderer) return _fontName;
    switch (_titleFontKind) {
    case TitleFontKind::SYSTEM:
        return _titleRenderer->getSystemFontName();
    case TitleFontKind::TTF:
        return _titleRenderer->getTTFConfig().fontFilePath;
    case TitleFontKind::BMFONT:
        return _titleRenderer->getBMFontFilePath();
    }
    return _fontName;
}

// Creates the label if needed, so that alignment can be set before any text.
void Button::setTitleAlignment(TextHAlignment hAlignment) {
    if (!_titleRenderer) createTitleRenderer();
    _titleRenderer->setAlignment(hAlignment);
}

void Button::setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!_titleRenderer) createTitleRenderer();
    _titleRenderer->setAlignment(hAlignment, vAlignment);
}

// Cloning

void Button::copySpecialProperties(Widget* widget) {
    auto* button = dynamic_cast<Button*>(widget);
    if (!button) return;
    _prevIgnoreSize = button->_prevIgnoreSize;
    setScale9Enabled(button->_scale9Enabled);
    // Pictures are taken as sprite frames from the source's renderers, not loaded again by name.
    // Where the source has no sprite, the copy's renderer is left alone.
    if (Sprite* normalSprite = button->_buttonNormalRenderer->getSprite())
        loadTextureNormal(normalSprite->getSpriteFrame());
    if (Sprite* pressedSprite = button->_buttonClickedRenderer->getSprite())
        loadTexturePressed(pressedSprite->getSpriteFrame());
    if (Sprite* disabledSprite = button->_buttonDisabledRenderer->getSprite())
        loadTextureDisabled(disabledSprite->getSpriteFrame());
    setCapInsetsNormalRenderer(button->_capInsetsNormal);
    setCapInsetsPressedRenderer(button->_capInsetsPressed);
    setCapInsetsDisabledRenderer(button->_capInsetsDisabled);
    // The setters would create a label, so they run only if the source has one. The font name goes
    // before the size because it sets the font kind, which decides how setTitleFontSize applies
    // the size.
    if (button->getTitleRenderer()) {
        setTitleText(button->getTitleText());
        setTitleFontName(button->getTitleFontName());
        setTitleFontSize(button->getTitleFontSize());
        setTitleColor(button->getTitleColor());
    }
    setPressedActionEnabled(button->_pressedActionEnabled);
    setZoomScale(button->_zoomScale);
}

}  // namespace tern::ui
