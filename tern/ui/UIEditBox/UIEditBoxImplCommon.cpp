#include "tern/ui/UIEditBox/UIEditBoxImplCommon.h"

#include <cstring>

#include "tern/base/Log.h"
#include "tern/base/ScriptSupport.h"
#include "tern/text/Label.h"
#include "tern/ui/UIHelper.h"

namespace tern {

CommonScriptData::CommonScriptData(int inHandler, const char* inName, void* source, const char* className)
    : handler(inHandler), eventSource(source) {
    setEventName(inName);
    if (className) {
        std::strncpy(eventSourceClassName, className, sizeof(eventSourceClassName) - 1);
        eventSourceClassName[sizeof(eventSourceClassName) - 1] = '\0';
    }
}

void CommonScriptData::setEventName(const char* name) {
    std::memset(eventName, 0, sizeof(eventName));
    if (name) std::strncpy(eventName, name, sizeof(eventName) - 1);
}

namespace ui {

namespace {

constexpr int kLabelZOrder = 9999;
constexpr float kLabelInset = 5.0f;
// One bullet, U+25CF.
constexpr const char kPasswordBullet[] = "\xE2\x97\x8F";

}  // namespace

EditBoxImplCommon::EditBoxImplCommon(EditBox* editBox) : EditBoxImpl(editBox) {}

EditBoxImplCommon::~EditBoxImplCommon() {
    // The text may be a password: it leaves no copy behind in freed memory.
    explicit_bzero(_text.data(), _text.size());
}

bool EditBoxImplCommon::initWithSize(const Size& size) {
    createNativeControl(Rect(0, 0, size.width, size.height));
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

void EditBoxImplCommon::initInactiveLabels(const Size& size) {
    const char* defaultFontName = getNativeDefaultFontName();

    _label = Label::create();
    _label->setAnchorPoint(Vec2(0.0f, 0.5f));
    _label->setColor(Color3B::WHITE);
    _label->setVisible(false);
    _editBox->addChild(_label, kLabelZOrder);

    _labelPlaceHolder = Label::create();
    _labelPlaceHolder->setAnchorPoint(Vec2(0.0f, 0.5f));
    _labelPlaceHolder->setColor(Color3B::GRAY);
    _editBox->addChild(_labelPlaceHolder, kLabelZOrder);

    const int fontSize = int(size.height * 2.0f / 3.0f);
    setFont(defaultFontName, fontSize);
    setPlaceholderFont(defaultFontName, fontSize);
}

void EditBoxImplCommon::placeInactiveLabels() {
    _label->setPosition(Vec2(kLabelInset, _contentSize.height / 2.0f));
    _labelPlaceHolder->setPosition(Vec2(kLabelInset, _contentSize.height / 2.0f));
}

void EditBoxImplCommon::setFont(const char* fontName, int fontSize) {
    // The native field's size follows the label's horizontal scale in the world.
    const float scale = _label->getNodeToWorldAffineTransform().a;
    setNativeFont(fontName, int(float(fontSize) * scale));
    if (fontName && *fontName) _label->setSystemFontName(fontName);
    if (fontSize > 0) _label->setSystemFontSize(float(fontSize));
}

void EditBoxImplCommon::setPlaceholderFont(const char* fontName, int fontSize) {
    const float scale = _labelPlaceHolder->getNodeToWorldAffineTransform().a;
    setNativePlaceholderFont(fontName, int(float(fontSize) * scale));
    if (fontName && *fontName) _labelPlaceHolder->setSystemFontName(fontName);
    if (fontSize > 0) _labelPlaceHolder->setSystemFontSize(float(fontSize));
}

void EditBoxImplCommon::setFontColor(const Color4B& color) {
    setNativeFontColor(color);
    _label->setTextColor(color);
}

void EditBoxImplCommon::setPlaceholderFontColor(const Color4B& color) {
    setNativePlaceholderFontColor(color);
    _labelPlaceHolder->setTextColor(color);
}

void EditBoxImplCommon::setInputMode(EditBox::InputMode inputMode) {
    _editBoxInputMode = inputMode;
    setNativeInputMode(inputMode);
}

void EditBoxImplCommon::setInputFlag(EditBox::InputFlag inputFlag) {
    _editBoxInputFlag = inputFlag;
    setNativeInputFlag(inputFlag);
    // A text set before the password flag is masked at once.
    setInactiveText(_text.c_str());
}

void EditBoxImplCommon::setMaxLength(int maxLength) {
    _maxLength = maxLength;
    setNativeMaxLength(maxLength);
}

void EditBoxImplCommon::setReturnType(EditBox::KeyboardReturnType returnType) {
    _keyboardReturnType = returnType;
    setNativeReturnType(returnType);
}

void EditBoxImplCommon::setText(const char* text) {
    setNativeText(text);
    explicit_bzero(_text.data(), _text.size());
    _text = text;
    refreshInactiveText();
}

void EditBoxImplCommon::setPlaceHolder(const char* text) {
    if (!text) return;
    _placeHolder = text;
    if (!_placeHolder.empty() && _text.empty()) _labelPlaceHolder->setVisible(true);
    _labelPlaceHolder->setString(_placeHolder);
    setNativePlaceHolder(text);
}

void EditBoxImplCommon::setVisible(bool visible) { setNativeVisible(visible); }

void EditBoxImplCommon::setContentSize(const Size& size) {
    _contentSize = size;
    log("[Edit text] content size = (%f, %f)", double(size.width), double(size.height));
    placeInactiveLabels();
}

void EditBoxImplCommon::draw(Renderer* /*renderer*/, const Mat4& /*parentTransform*/, uint32_t parentFlags) {
    if (parentFlags) updateNativeFrame(Helper::convertBoundingBoxToScreen(_editBox));
}

void EditBoxImplCommon::onEnter() {
    const char* text = getText();
    if (text) setInactiveText(text);
}

std::string EditBoxImplCommon::maskedText(const std::string& text, bool password) {
    if (!password) return text;
    std::string mask;
    mask.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) mask += kPasswordBullet;
    return mask;
}

void EditBoxImplCommon::setInactiveText(const char* text) {
    _label->setString(maskedText(text, _editBoxInputFlag == EditBox::InputFlag::PASSWORD));
    // A text wider or taller than the box is laid out within the box's size from now on.
    const Size labelSize = _label->getContentSize();
    const Size& boxSize = _editBox->getContentSize();
    if (labelSize.width > boxSize.width || labelSize.height > boxSize.height)
        _label->setDimensions(boxSize.width, boxSize.height);
}

void EditBoxImplCommon::refreshInactiveText() {
    setInactiveText(_text.c_str());
    const bool empty = _text.empty();
    _label->setVisible(!empty);
    _labelPlaceHolder->setVisible(empty);
}

void EditBoxImplCommon::openKeyboard() {
    _label->setVisible(false);
    _labelPlaceHolder->setVisible(false);
    nativeOpenKeyboard();
}

void EditBoxImplCommon::closeKeyboard() { nativeCloseKeyboard(); }

void EditBoxImplCommon::onEndEditing(const std::string& text) {
    setNativeVisible(false);
    if (text.empty()) {
        _label->setVisible(false);
        _labelPlaceHolder->setVisible(true);
    } else {
        _label->setVisible(true);
        _labelPlaceHolder->setVisible(false);
        setInactiveText(text.c_str());
    }
}

// Events

void EditBoxImplCommon::sendScriptEvent(CommonScriptData& data, const char* name) const {
    if (!_editBox || _editBox->getScriptEditBoxHandler() == 0) return;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return;
    data.setEventName(name);
    ScriptEvent event(kCommonEvent, &data);
    engine->deliverScriptEvent(&event);
}

void EditBoxImplCommon::editBoxEditingDidBegin() {
    if (EditBoxDelegate* delegate = _editBox->getDelegate()) delegate->editBoxEditingDidBegin(_editBox);
    CommonScriptData data(_editBox->getScriptEditBoxHandler(), "began", _editBox);
    sendScriptEvent(data, "began");
}

void EditBoxImplCommon::editBoxEditingChanged(const std::string& text) {
    EditBoxDelegate* delegate = _editBox->getDelegate();
    explicit_bzero(_text.data(), _text.size());
    _text = text;
    if (delegate) delegate->editBoxEditingChanged(_editBox, text);
    CommonScriptData data(_editBox->getScriptEditBoxHandler(), "changed", _editBox);
    sendScriptEvent(data, "changed");
}

void EditBoxImplCommon::editBoxEditingDidEnd(const std::string& text) {
    explicit_bzero(_text.data(), _text.size());
    _text = text;
    refreshInactiveText();
    if (_editBoxInputFlag == EditBox::InputFlag::PASSWORD)
        log("EditBox: password entered, %zu bytes long", _text.size());

    if (EditBoxDelegate* delegate = _editBox->getDelegate()) {
        delegate->editBoxEditingDidEnd(_editBox);
        delegate->editBoxReturn(_editBox);
    }
    CommonScriptData data(_editBox->getScriptEditBoxHandler(), "ended", _editBox);
    sendScriptEvent(data, "ended");
    sendScriptEvent(data, "return");
    if (_editBox) onEndEditing(_text);
}

}  // namespace ui
}  // namespace tern
