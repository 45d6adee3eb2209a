/*
 * Builds an edit box around an implementation object and a nine-slice background, then keeps that
 * object in step with the node. Most setters write the box's own field first and then pass the
 * value on; position, visibility, size and anchor go through the base class before they are
 * forwarded. A finished touch leads to the implementation's openKeyboard, and leaving the scene to
 * its closeKeyboard. The implementation exists from the middle of initialisation until the
 * destructor, so the forwarding methods test the pointer first.
 */
#include "tern/ui/UIEditBox/UIEditBox.h"

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ScriptSupport.h"
#include "tern/math/AffineTransform.h"
#include "tern/math/ternGeometry.h"
#include "tern/ui/UIEditBox/UIEditBoxImpl.h"
#include "tern/ui/UIScale9Sprite.h"

namespace tern::ui {

namespace {

// In seconds, so the implementation is asked to check its position about ten times a second.
constexpr float kCheckEditBoxPositionInterval = 0.1f;
constexpr const char* kUpdatePositionKey = "EditBox::updatePosition";

// The box's rectangle in world space: the bounding box of its transformed corners.
Rect worldRect(Node* node) {
    const Size& size = node->getContentSize();
    return RectApplyTransform(Rect(0, 0, size.width, size.height), node->getNodeToWorldTransform());
}

}  // namespace

EditBox::EditBox() = default;

// The box owns the implementation and deletes it here. The background is a protected child, so its
// release is left to the base class, and the delegate belongs to the caller.
EditBox::~EditBox() {
    delete _editBoxImpl;
    _editBoxImpl = nullptr;
    unregisterScriptEditBoxHandler();
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType texType) {
    auto* box = new EditBox();
    return autoreleasedOrNull(box, box->initWithSizeAndBackgroundSprite(size, normalImage, texType));
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* /*pressedSprite*/,
                         Scale9Sprite* /*disabledSprite*/) {
    auto* box = new EditBox();
    return autoreleasedOrNull(box, box->initWithSizeAndBackgroundSprite(size, normalSprite));
}

// The background is made before any widget set-up, so a missing image fails early, with no
// implementation created. LOCAL takes the name as an image file; other types take it as a
// sprite-frame name.
bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& normal9SpriteBg,
                                              TextureResType texType) {
    Scale9Sprite* background = nullptr;
    if (texType == TextureResType::LOCAL) {
        background = Scale9Sprite::create(normal9SpriteBg);
    } else {
        background = Scale9Sprite::createWithSpriteFrameName(normal9SpriteBg);
    }
    if (!background) {
        log("EditBox: no background '%s'; the edit box is not made", normal9SpriteBg.c_str());
        return false;
    }
    return initWithSizeAndBackgroundSprite(size, background);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal9SpriteBg) {
    if (!normal9SpriteBg) {
        log("EditBox: no background sprite; the edit box is not made");
        return false;
    }
    if (!Widget::init()) return false;

    // Must come before the setContentSize and setPosition calls below: both are overrides that
    // forward to the implementation, and without it the starting size and position would not reach
    // it.
    _editBoxImpl = __createSystemEditBox(this);
    (void)_editBoxImpl->initWithSize(size);
    _editBoxImpl->setInputMode(InputMode::MULTI_LINE);

    // Set before the resize, so that an adaptRenderers pass run by it finds the sprite.
    _backgroundSprite = normal9SpriteBg;
    setContentSize(size);
    setPosition(Vec2::ZERO);
    _backgroundSprite->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    _backgroundSprite->setContentSize(_contentSize);
    addProtectedChild(_backgroundSprite);

    setTouchEnabled(true);
    addTouchEventListener([this](Ref* sender, TouchEventType type) { touchDownAction(sender, type); });
    return true;
}

// Acts on ENDED alone; the touch's other events pass through without effect, so pressing down does
// not yet open the field.
void EditBox::touchDownAction(Ref* /*sender*/, TouchEventType controlEvent) {
    if (controlEvent == TouchEventType::ENDED && _editBoxImpl) _editBoxImpl->openKeyboard();
}

void EditBox::openKeyboard() const {
    if (_editBoxImpl) _editBoxImpl->openKeyboard();
}

// Settings: stored here and forwarded.

void EditBox::setDelegate(EditBoxDelegate* delegate) {
    _delegate = delegate;
    if (_editBoxImpl) _editBoxImpl->setDelegate(delegate);
}

void EditBox::setText(const char* text) {
    if (!text) return;
    _text = text;
    if (_editBoxImpl) _editBoxImpl->setText(text);
}

// Asks the implementation because _text changes only in setText and would miss what the user
// typed. A null answer becomes an empty string, so callers never get null.
const char* EditBox::getText() const {
    if (_editBoxImpl) {
        if (const char* text = _editBoxImpl->getText()) return text;
    }
    return "";
}

void EditBox::setFont(const char* fontName, int fontSize) {
    TN_ASSERT(fontName != nullptr, "fontName can't be nullptr");
    _fontName = fontName;
    _fontSize = fontSize;
    if (_editBoxImpl) _editBoxImpl->setFont(fontName, fontSize);
}

// The implementation takes name and size together, so the stored size goes along with the new
// name. Before a size is set that is -1; after setFontSize(20) it is 20.
void EditBox::setFontName(const char* fontName) {
    TN_ASSERT(fontName != nullptr, "fontName can't be nullptr");
    _fontName = fontName;
    if (_editBoxImpl) _editBoxImpl->setFont(fontName, _fontSize);
}

void EditBox::setFontSize(int fontSize) {
    _fontSize = fontSize;
    if (_editBoxImpl) _editBoxImpl->setFont(_fontName.c_str(), _fontSize);
}

// A colour without alpha becomes fully opaque.
void EditBox::setFontColor(const Color3B& color) { setFontColor(Color4B(color, 255)); }

void EditBox::setFontColor(const Color4B& color) {
    _colText = color;
    if (_editBoxImpl) _editBoxImpl->setFontColor(color);
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize) {
    TN_ASSERT(fontName != nullptr, "fontName can't be nullptr");
    _placeholderFontName = fontName;
    _placeholderFontSize = fontSize;
    if (_editBoxImpl) _editBoxImpl->setPlaceholderFont(fontName, fontSize);
}

void EditBox::setPlaceholderFontName(const char* fontName) {
    TN_ASSERT(fontName != nullptr, "fontName can't be nullptr");
    _placeholderFontName = fontName;
    if (_editBoxImpl) _editBoxImpl->setPlaceholderFont(fontName, _placeholderFontSize);
}

void EditBox::setPlaceholderFontSize(int fontSize) {
    _placeholderFontSize = fontSize;
    if (_editBoxImpl) _editBoxImpl->setPlaceholderFont(_placeholderFontName.c_str(), fontSize);
}

void EditBox::setPlaceholderFontColor(const Color3B& color) { setPlaceholderFontColor(Color4B(color, 255)); }

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    _colPlaceHolder = color;
    if (_editBoxImpl) _editBoxImpl->setPlaceholderFontColor(color);
}

void EditBox::setPlaceHolder(const char* text) {
    if (!text) return;
    _placeHolder = text;
    if (_editBoxImpl) _editBoxImpl->setPlaceHolder(text);
}

void EditBox::setInputMode(InputMode inputMode) {
    _editBoxInputMode = inputMode;
    if (_editBoxImpl) _editBoxImpl->setInputMode(inputMode);
}

void EditBox::setInputFlag(InputFlag inputFlag) {
    _editBoxInputFlag = inputFlag;
    if (_editBoxImpl) _editBoxImpl->setInputFlag(inputFlag);
}

void EditBox::setMaxLength(int maxLength) {
    _maxLength = maxLength;
    if (_editBoxImpl) _editBoxImpl->setMaxLength(maxLength);
}

void EditBox::setReturnType(KeyboardReturnType returnType) {
    if (_editBoxImpl) _editBoxImpl->setReturnType(returnType);
}

// Script handler

void EditBox::registerScriptEditBoxHandler(int handler) {
    unregisterScriptEditBoxHandler();
    _editBoxEventHandler = handler;
}

// 0 means no handler, which makes a repeated call, such as the destructor's, do nothing. Without a
// script engine the number is simply forgotten.
void EditBox::unregisterScriptEditBoxHandler() {
    if (_editBoxEventHandler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::findScriptEngine())
        engine->dropScriptHandler(_editBoxEventHandler);
    _editBoxEventHandler = 0;
}

// Node operations that reach the implementation

void EditBox::setPosition(const Vec2& pos) {
    Widget::setPosition(pos);
    if (_editBoxImpl) _editBoxImpl->setPosition(pos);
}

void EditBox::setVisible(bool visible) {
    Node::setVisible(visible);
    if (_editBoxImpl) _editBoxImpl->setVisible(visible);
}

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (_editBoxImpl) _editBoxImpl->setContentSize(size);
}

void EditBox::setAnchorPoint(const Vec2& anchorPoint) {
    Node::setAnchorPoint(anchorPoint);
    if (_editBoxImpl) _editBoxImpl->setAnchorPoint(anchorPoint);
}

// Keeps the background filling the box and centred: at 200 by 40 it sits at (100, 20). The stored
// _contentSize is used, which is the size the widget settled on.
void EditBox::adaptRenderers() {
    if (_contentSizeDirty && _backgroundSprite) {
        _backgroundSprite->setContentSize(_contentSize);
        _backgroundSprite->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    }
}

void EditBox::draw(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Widget::draw(renderer, parentTransform, parentFlags);
    // Of the parent's flags just the transform-dirty bit is passed on, telling the implementation
    // whether the parent's transform changed.
    if (_editBoxImpl) _editBoxImpl->draw(renderer, parentTransform, parentFlags & FLAGS_TRANSFORM_DIRTY);
}

void EditBox::onEnter() {
    // When the script handles the event the method ends here, and neither the base class's onEnter
    // nor the position check below is run by this call.
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    Widget::onEnter();
    if (_editBoxImpl) _editBoxImpl->onEnter();
    // Moving a parent shifts the box on screen without calling its setPosition, so the position is
    // also checked on a timer.
    schedule([this](float dt) { updatePosition(dt); }, kCheckEditBoxPositionInterval, kUpdatePositionKey);
}

void EditBox::updatePosition(float dt) {
    if (_editBoxImpl) _editBoxImpl->updatePosition(dt);
}

void EditBox::onExit() {
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnExit))
        return;
    Widget::onExit();
    if (_editBoxImpl) _editBoxImpl->closeKeyboard();
}

// Keyboard notifications (nothing posts them on the desktop)

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info) {
    Rect rectTracked = worldRect(this);
    rectTracked.origin.y -= 4;
    if (!rectTracked.intersectsRect(info.end)) {
        log("needn't to adjust view layout.");
        return;
    }
    _adjustHeight = info.end.getMaxY() - rectTracked.getMinY();
    if (_editBoxImpl) _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, _adjustHeight);
}

void EditBox::keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) {}

// Undoes the earlier move by sending the same distance negated: a shift of 204 becomes -204.
void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info) {
    if (_editBoxImpl) _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, -_adjustHeight);
}

void EditBox::keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) {}

}  // namespace tern::ui
