#include "tern/ui/UIEditBox/UIEditBoxImplLinux.h"

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/platform/GLView.h"
#include "tern/platform/linux/DeviceLinux.h"
#include "tern/scene/Director.h"

namespace tern::ui {

namespace {

constexpr int kFieldZOrder = 10000;

float viewScaleX() {
    const GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->getScaleX() : 1.0f;
}

float viewScaleY() {
    const GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->getScaleY() : 1.0f;
}

}  // namespace

EditBoxImpl* __createSystemEditBox(EditBox* editBox) { return new EditBoxImplLinux(editBox); }

// The controller

EditBoxControllerLinux::EditBoxControllerLinux(const Rect& frameRect, EditBoxImplLinux* editBox)
    : _editBox(editBox), _frameRect(frameRect) {
    createMultiLineTextField();
}

EditBoxControllerLinux::~EditBoxControllerLinux() { setTextInput(nullptr); }

EditBox* EditBoxControllerLinux::owningBox() const { return _editBox->getEditBox(); }

void EditBoxControllerLinux::createMultiLineTextField() { setTextInput(MultilineTextField::create(_frameRect.size)); }

void EditBoxControllerLinux::createSingleLineTextField() { setTextInput(SingleLineTextField::create(_frameRect.size)); }

void EditBoxControllerLinux::createPasswordTextField() { setTextInput(PasswordTextField::create(_frameRect.size)); }

void EditBoxControllerLinux::setTextInput(TextInputField* textInput) {
    if (textInput == _textInput) return;

    if (textInput) {
        // The new field takes over what the user sees; placeholder font and colour start afresh.
        textInput->setTextColor(_textInput ? _textInput->getTextColor() : Color4B(255, 255, 255, 255));
        textInput->setText(_textInput ? _textInput->getText() : std::string());
        textInput->setPlaceholder(_textInput ? _textInput->getPlaceholder() : std::string());
        const NativeFont* font = _textInput ? _textInput->getFont() : nullptr;
        textInput->setFont(font ? *font : NativeFont{"", int(_frameRect.size.height * 3 / 2)});
        textInput->setMaxLength(_editBox->getMaxLength());
    }

    if (_textInput) {
        _textInput->setInputDelegate(nullptr);
        _textInput->endEditing();
        _textInput->removeFromParent();
        _textInput->release();
    }
    _textInput = textInput;
    if (!_textInput) return;
    _textInput->retain();
    _textInput->setVisible(true);
    _textInput->setInputDelegate(this);
    setInputFlag(_dataInputMode);
    setReturnType(_keyboardReturnType);
}

void EditBoxControllerLinux::setFont(const NativeFont* font) {
    if (font) _textInput->setFont(*font);
}

void EditBoxControllerLinux::setPlaceholderFont(const NativeFont& font) { _textInput->setPlaceholderFont(font); }

void EditBoxControllerLinux::setTextColor(const Color4B& color) { _textInput->setTextColor(color); }

void EditBoxControllerLinux::setPlaceholderFontColor(const Color4B& color) { _textInput->setPlaceholderColor(color); }

void EditBoxControllerLinux::setText(const std::string& text) { _textInput->setText(text); }

void EditBoxControllerLinux::setPlaceHolder(const char* text) { _textInput->setPlaceholder(text ? text : ""); }

void EditBoxControllerLinux::setVisible(bool visible) { _textInput->setVisible(visible); }

void EditBoxControllerLinux::setMaxLength(int maxLength) { _textInput->setMaxLength(maxLength); }

void EditBoxControllerLinux::setInputMode(int inputMode) {
    // The password field stays while the flag asks for it, whatever the mode.
    if (_dataInputMode == int(EditBox::InputFlag::PASSWORD)) return;
    if (inputMode == int(EditBox::InputMode::MULTI_LINE)) {
        if (!_textInput->isMultiline()) createMultiLineTextField();
    } else if (_textInput->isMultiline()) {
        createSingleLineTextField();
    }
}

void EditBoxControllerLinux::setInputFlag(int inputFlag) {
    if (inputFlag == _dataInputMode) return;
    const int password = int(EditBox::InputFlag::PASSWORD);
    const int previous = _dataInputMode;
    // Stored first: the new field applies the stored flag when it is installed.
    _dataInputMode = inputFlag;
    if (previous == password && inputFlag != password) {
        createSingleLineTextField();
    } else if (previous != password && inputFlag == password) {
        createPasswordTextField();
    }
    switch (EditBox::InputFlag(inputFlag)) {
    case EditBox::InputFlag::SENSITIVE:
        log("SENSITIVE not implemented");
        break;
    case EditBox::InputFlag::INITIAL_CAPS_WORD:
        log("INITIAL_CAPS_WORD not implemented");
        break;
    case EditBox::InputFlag::INITIAL_CAPS_SENTENCE:
        log("INITIAL_CAPS_SENTENCE not implemented");
        break;
    case EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS:
        log("INITIAL_CAPS_ALL_CHARACTERS not implemented");
        break;
    default:
        break;
    }
}

void EditBoxControllerLinux::setReturnType(int returnType) {
    _keyboardReturnType = returnType;
    log("setReturnType not implemented");
}

void EditBoxControllerLinux::updateFrame(const Rect& rect) {
    // The field is drawn inside the box and moves with it; only the frame is kept.
    _frameRect = rect;
}

void EditBoxControllerLinux::openKeyboard() {
    EditBox* box = owningBox();
    if (_textInput->getParent() != box) {
        _textInput->removeFromParent();
        box->addProtectedChild(_textInput, kFieldZOrder);
    }
    _textInput->setPosition(Vec2::ZERO);
    _textInput->setContentSize(box->getContentSize());
    (void)_textInput->beginEditing();
}

void EditBoxControllerLinux::closeKeyboard() {
    _textInput->endEditing();
    _textInput->removeFromParent();
}

std::string EditBoxControllerLinux::getText() const { return _textInput->getText(); }

std::string EditBoxControllerLinux::getDefaultFontName() const {
    const NativeFont* font = _textInput->getFont();
    return font ? font->family : std::string();
}

void EditBoxControllerLinux::textDidBeginEditing(TextInputField* /*field*/) {
    _editState = true;
    _editBox->editBoxEditingDidBegin();
}

void EditBoxControllerLinux::textDidChange(TextInputField* /*field*/) { _editBox->editBoxEditingChanged(getText()); }

void EditBoxControllerLinux::textDidEndEditing(TextInputField* /*field*/) {
    _editState = false;
    _editBox->editBoxEditingDidEnd(getText());
}

bool EditBoxControllerLinux::shouldChangeText(TextInputField* field, size_t location16, size_t length16,
                                              const std::string& replacement) {
    const int maxLength = _editBox->getMaxLength();
    if (maxLength < 0) return true;
    const size_t current = TextEditBuffer::utf16Length(field->getText());
    if (location16 + length16 > current) return false;
    return current - length16 + TextEditBuffer::utf16Length(replacement) <= size_t(maxLength);
}

// The engine side

EditBoxImplLinux::EditBoxImplLinux(EditBox* editBox) : EditBoxImplCommon(editBox) {}

EditBoxImplLinux::~EditBoxImplLinux() { delete _sysEdit; }

bool EditBoxImplLinux::isEditing() { return _sysEdit && _sysEdit->isEditState(); }

NativeFont EditBoxImplLinux::constructFont(const char* fontName, int fontSize) const {
    const std::string name = fontName ? fontName : "";
    const float divisor = _inRetinaMonitor ? 2.0f : 1.0f;
    int size;
    if (fontSize == -1) {
        const float fieldHeight = _sysEdit ? _sysEdit->getFrameRect().size.height : 0.0f;
        size = int(double(fieldHeight) * 2 / 3);
    } else {
        size = int(float(fontSize) * viewScaleX() / divisor);
    }
    return NativeFont{name.empty() ? std::string() : device::familyFromFontName(name), size};
}

void EditBoxImplLinux::createNativeControl(const Rect& frame) {
    const float contentScale = Director::getInstance()->getContentScaleFactor();
    const Rect nativeFrame(0, 0, frame.size.width * viewScaleX() / contentScale,
                           frame.size.height * viewScaleY() / contentScale);
    _sysEdit = new EditBoxControllerLinux(nativeFrame, this);
    setNativeVisible(false);
}

void EditBoxImplLinux::setNativeFont(const char* fontName, int fontSize) {
    const NativeFont font = constructFont(fontName, fontSize);
    _sysEdit->setFont(&font);
}

void EditBoxImplLinux::setNativePlaceholderFont(const char* fontName, int fontSize) {
    // A font that is not there would silently become the fallback: keep the one the field has.
    const std::string name = fontName ? fontName : "";
    if (!device::isFontAvailable(name)) {
        log("%s : %s", "setNativePlaceholderFont", StringUtils::format("Font not found: %s", name.c_str()).c_str());
        return;
    }
    _sysEdit->setPlaceholderFont(constructFont(fontName, fontSize));
}

void EditBoxImplLinux::setNativeFontColor(const Color4B& color) { _sysEdit->setTextColor(color); }

void EditBoxImplLinux::setNativePlaceholderFontColor(const Color4B& color) { _sysEdit->setPlaceholderFontColor(color); }

void EditBoxImplLinux::setNativeInputMode(EditBox::InputMode inputMode) {
    _sysEdit->setInputMode(int(inputMode));
    nudgePosition(Vec2(10, 10));
}

void EditBoxImplLinux::setNativeInputFlag(EditBox::InputFlag inputFlag) { _sysEdit->setInputFlag(int(inputFlag)); }

void EditBoxImplLinux::setNativeReturnType(EditBox::KeyboardReturnType returnType) {
    _sysEdit->setReturnType(int(returnType));
}

void EditBoxImplLinux::setNativeText(const char* text) { _sysEdit->setText(text ? text : ""); }

void EditBoxImplLinux::setNativePlaceHolder(const char* text) { _sysEdit->setPlaceHolder(text); }

void EditBoxImplLinux::setNativeVisible(bool visible) { _sysEdit->setVisible(visible); }

void EditBoxImplLinux::setNativeMaxLength(int maxLength) { _sysEdit->setMaxLength(maxLength); }

void EditBoxImplLinux::updateNativeFrame(const Rect& rect) {
    // Window coordinates with the origin at the bottom left.
    const GLView* view = Director::getInstance()->getOpenGLView();
    const float height = view ? view->getViewPortRect().size.height : 0.0f;
    _sysEdit->updateFrame(
        Rect(rect.origin.x, height - rect.origin.y - rect.size.height, rect.size.width, rect.size.height));
}

const char* EditBoxImplLinux::getNativeDefaultFontName() {
    _defaultFontName = _sysEdit->getDefaultFontName();
    return _defaultFontName.c_str();
}

void EditBoxImplLinux::nativeOpenKeyboard() {
    _sysEdit->setVisible(true);
    _sysEdit->openKeyboard();
    nudgePosition(Vec2(10, 20));
}

void EditBoxImplLinux::nativeCloseKeyboard() { _sysEdit->closeKeyboard(); }

void EditBoxImplLinux::nudgePosition(const Vec2& offset) {
    EditBox* box = getEditBox();
    if (!box) return;
    const Vec2 position = box->getPosition();
    box->setPosition(position + offset);
    box->setPosition(position);
}

}  // namespace tern::ui
