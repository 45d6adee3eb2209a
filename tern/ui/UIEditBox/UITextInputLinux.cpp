/*
 * Text fields drawn and edited inside the engine. Keystrokes arrive through insertText,
 * deleteBackward and controlKey, become a proposed Edit of the buffer, and reach applyEdit, where
 * acceptsEdit may still refuse them. Once an edit is stored, the labels are rebuilt from the
 * buffer and the caret is placed by measuring the text before it. The _editing flag changes in the
 * IME attach and detach callbacks, and while it is false keystrokes are ignored. init has to run
 * before text, colours or fonts are set, since those setters use the labels it makes.
 */
#include "tern/ui/UIEditBox/UITextInputLinux.h"

#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/platform/GLView.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/text/Label.h"

namespace tern::ui {

namespace {

constexpr float kTextInset = 5.0f;
constexpr float kCaretWidth = 2.0f;
constexpr float kCaretBlinkInterval = 0.5f;
constexpr const char* kCaretBlinkKey = "TextInputField::blink";
// U+25CF.
constexpr const char kBullet[] = "\xE2\x97\x8F";

}  // namespace

// Judges the whole text after the edit, not the typed part. With a maximum of 5, "abcd" plus one
// emoji counts 4 + 2 = 6 units and is refused, although it is five characters.
bool TextFieldFormatter::isPartialStringValid(const std::string& proposed) const {
    if (_maximumLength < 0) return true;  // no limit: the text need not be counted at every keystroke
    const auto length = static_cast<uint64_t>(TextEditBuffer::utf16Length(proposed));
    return length <= static_cast<uint64_t>(static_cast<int64_t>(_maximumLength));
}

// The field

TextInputField::TextInputField() = default;

// The touch listener's callback captures this, so it has to leave the dispatcher before the field
// is gone. The measuring label has no parent and is held by the reference taken in init, which is
// given back here.
TextInputField::~TextInputField() {
    watchTouchesOutside(false);
    TN_SAFE_RELEASE(_measureLabel);
}

bool TextInputField::init() {
    if (!Node::init()) return false;
    _textLabel = Label::create();
    _placeholderLabel = Label::create();
    _measureLabel = Label::create();
    // Not added as a child, so this reference alone keeps the label alive between calls of
    // placeCaret.
    _measureLabel->retain();
    _caret = LayerColor::create(Color4B(255, 255, 255, 255), kCaretWidth, 1);
    _caret->setVisible(false);
    addChild(_textLabel);
    addChild(_placeholderLabel);
    addChild(_caret, 1);
    setTextColor(_textColor);
    _placeholderLabel->setTextColor(Color4B(128, 128, 128, 255));
    return true;
}

void TextInputField::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // Before init has made the labels there is nothing to arrange, and the size is just stored.
    if (!_textLabel) return;
    if (isMultiline()) {
        // Lines wrap inside the field and grow downwards from its top.
        for (Label* label : {_textLabel, _placeholderLabel}) {
            label->setAnchorPoint(Vec2(0, 1));
            label->setPosition(Vec2(kTextInset, size.height - kTextInset));
            // Both side insets come off the width, so a field 200 wide wraps its lines at 190; a
            // field narrower than the insets gets 0 instead of a negative width.
            label->setDimensions(std::max(0.0f, size.width - 2 * kTextInset), 0);
        }
    } else {
        for (Label* label : {_textLabel, _placeholderLabel}) {
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setPosition(Vec2(kTextInset, size.height / 2));
        }
    }
    placeCaret();
}

// Text set from code goes straight to the buffer: acceptsEdit is not asked and the delegate gets
// no textDidChange. Line breaks survive in the multi-line field only.
void TextInputField::setText(const std::string& text) {
    _buffer.setText(text, isMultiline());
    refreshDisplay();
}

void TextInputField::setTextColor(const Color4B& color) {
    _textColor = color;
    _textLabel->setTextColor(color);
    _caret->setColor(Color3B(color.r, color.g, color.b));
}

void TextInputField::setFont(const NativeFont& font) {
    _font = font;
    _hasFont = true;
    // Font sizes are in window pixels; the field is drawn in the design space of the box.
    const GLView* view = Director::getInstance()->getOpenGLView();
    // Dividing by the view's scale turns window pixels into design units: a size of 48 at scale 2
    // gives 24. Without a view, or with a scale of 0, the size is taken as it is.
    const float scale = view && view->getScaleX() > 0 ? view->getScaleX() : 1.0f;
    // The measuring label has to carry the same font as the visible one, or the caret would drift
    // away from the glyphs. An empty family or a size of 0 leaves that part of the font unchanged.
    for (Label* label : {_textLabel, _measureLabel}) {
        if (!font.family.empty()) label->setSystemFontName(font.family);
        if (font.size > 0) label->setSystemFontSize(float(font.size) / scale);
    }
    refreshDisplay();
}

// Stores the string; the label takes it over at the next refreshDisplay.
void TextInputField::setPlaceholder(const std::string& placeholder) { _placeholder = placeholder; }

void TextInputField::refreshDisplay() {
    _textLabel->setString(displayText(_buffer.getText()));
    _placeholderLabel->setString(_placeholder);
    _placeholderLabel->setVisible(_buffer.getText().empty() && !isMultiline());
    placeCaret();
}

// Works on the displayed form of the text before the caret, so a password is measured in bullets.
// For "ab\ncd" with the caret at the end, "cd" gives x and one line break is counted, which puts y
// two line heights below the top inset, at the bottom of the second line.
void TextInputField::placeCaret() {
    if (!_caret || !_measureLabel) return;
    const std::string before = displayText(_buffer.getText().substr(0, _buffer.getCaret()));
    // Only the last line counts for a multi-line text.
    const size_t lineStart = before.rfind('\n');
    const std::string lastLine = lineStart == std::string::npos ? before : before.substr(lineStart + 1);
    _measureLabel->setString(lastLine);
    // The width is skipped for an empty line, so the caret then stands exactly at the inset.
    const float x = kTextInset + (lastLine.empty() ? 0.0f : _measureLabel->getContentSize().width);
    const float lineHeight = _measureLabel->getSystemFontSize();
    _caret->setContentSize(Size(kCaretWidth, lineHeight));
    if (isMultiline()) {
        size_t lines = 0;
        for (char c : before) lines += c == '\n' ? 1 : 0;
        _caret->setPosition(Vec2(x, _contentSize.height - kTextInset - lineHeight * float(lines + 1)));
    } else {
        _caret->setPosition(Vec2(x, (_contentSize.height - lineHeight) / 2));
    }
}

// Toggles the caret at each tick while editing; once editing is over the result is false, whatever
// the caret showed before.
void TextInputField::blinkCaret(float /*dt*/) { _caret->setVisible(_editing && !_caret->isVisible()); }

// Editing

bool TextInputField::beginEditing() { return attachWithIME(); }

void TextInputField::endEditing() {
    if (_editing) detachWithIME();
}

// The caret is shown at once instead of after the first blink interval. The delegate is called
// last, when the field already reports that it is editing and its timer and listener are in place.
void TextInputField::didAttachWithIME() {
    _editing = true;
    _caret->setVisible(true);
    placeCaret();
    schedule([this](float dt) { blinkCaret(dt); }, kCaretBlinkInterval, kCaretBlinkKey);
    watchTouchesOutside(true);
    if (_inputDelegate) _inputDelegate->textDidBeginEditing(this);
}

// Undoes the steps of didAttachWithIME. The delegate again comes last, so it sees a field that has
// stopped editing.
void TextInputField::didDetachWithIME() {
    _editing = false;
    _caret->setVisible(false);
    unschedule(kCaretBlinkKey);
    watchTouchesOutside(false);
    if (_inputDelegate) _inputDelegate->textDidEndEditing(this);
}

void TextInputField::onExit() {
    // The keyboard is given up before the node leaves the scene, so the timer and the touch
    // listener do not outlive its stay there.
    endEditing();
    Node::onExit();
}

// Repeated calls with the same value do no harm: a second start finds the listener set, a second
// stop finds it null. The extra reference keeps the pointer valid until the stop branch releases
// it.
void TextInputField::watchTouchesOutside(bool watch) {
    EventDispatcher* dispatcher = _eventDispatcher;
    if (!watch) {
        if (_outsideTouchListener) {
            if (dispatcher) dispatcher->removeEventListener(_outsideTouchListener);
            _outsideTouchListener->release();
            _outsideTouchListener = nullptr;
        }
        return;
    }
    if (_outsideTouchListener || !dispatcher) return;
    // Asked before the scene's widgets and claims nothing: a press outside the field ends editing.
    _outsideTouchListener = EventListenerTouchOneByOne::create();
    _outsideTouchListener->retain();
    _outsideTouchListener->onTouchBegan = [this](Touch* touch, Event*) {
        // The press is compared in the field's own space, so the test holds wherever the field is
        // placed or however it is scaled.
        const Vec2 local = convertToNodeSpace(touch->getLocation());
        if (!Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local)) endEditing();
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(_outsideTouchListener, -1);
}

bool TextInputField::acceptsEdit(const TextEditBuffer::Edit& /*edit*/) { return true; }

// A refused edit is dropped whole, with no partial insertion. An accepted one is stored and
// displayed before the delegate hears of it, so getText already returns the new text inside
// textDidChange. The caret is lit so that it stays visible while typing.
void TextInputField::applyEdit(const TextEditBuffer::Edit& edit) {
    if (!acceptsEdit(edit)) return;
    _buffer.apply(edit);
    refreshDisplay();
    _caret->setVisible(true);
    if (_inputDelegate) _inputDelegate->textDidChange(this);
}

void TextInputField::insertText(const char* text, size_t len) {
    if (!_editing) return;
    // A leading line break is the Enter key for a one-line field: editing ends and the rest of the
    // bytes is discarded.
    if (!isMultiline() && len > 0 && (text[0] == '\n' || text[0] == '\r')) {
        endEditing();
        return;
    }
    if (auto edit = _buffer.insertion(text, len, isMultiline())) applyEdit(*edit);
}

void TextInputField::deleteBackward() {
    if (!_editing) return;
    if (auto edit = _buffer.deletionBackward()) applyEdit(*edit);
}

// Caret moves leave the switch by break and share the two lines at the end; they change no text,
// so the delegate is not told. The other keys return early, because applyEdit has placed the caret
// already or editing is over.
void TextInputField::controlKey(EventKeyboard::KeyCode keyCode) {
    if (!_editing) return;
    using K = EventKeyboard::KeyCode;
    switch (keyCode) {
    case K::KEY_LEFT:
        _buffer.moveLeft();
        break;
    case K::KEY_RIGHT:
        _buffer.moveRight();
        break;
    case K::KEY_HOME:
        _buffer.moveHome();
        break;
    case K::KEY_END:
        _buffer.moveEnd();
        break;
    case K::KEY_DELETE:
        if (auto edit = _buffer.deletionForward()) applyEdit(*edit);
        return;
    case K::KEY_ENTER:
    case K::KEY_KP_ENTER:
        if (isMultiline()) {
            insertText("\n", 1);
        } else {
            endEditing();
        }
        return;
    case K::KEY_ESCAPE:
        endEditing();
        return;
    default:
        return;
    }
    placeCaret();
    _caret->setVisible(true);
}

// The kinds

SingleLineTextField* SingleLineTextField::create(const Size& frame) {
    auto* field = new SingleLineTextField();
    return autoreleasedOrNull(field, field->initWithFrame(frame));
}

bool SingleLineTextField::initWithFrame(const Size& frame) {
    if (!TextInputField::init()) return false;
    // The placeholder's font is the system font at one and a half times the frame's height.
    _placeholderFont = NativeFont{"", int(frame.height * 3 / 2)};
    // Needs the labels from init, which it positions. The placeholder font above is merely
    // recorded and reaches the label in setPlaceholder.
    setContentSize(frame);
    return true;
}

void SingleLineTextField::setPlaceholder(const std::string& placeholder) {
    // Shown with the placeholder colour and font set so far.
    _placeholder = placeholder;
    _placeholderLabel->setTextColor(_placeholderColor);
    if (!_placeholderFont.family.empty()) _placeholderLabel->setSystemFontName(_placeholderFont.family);
    if (_placeholderFont.size > 0) _placeholderLabel->setSystemFontSize(float(_placeholderFont.size));
    refreshDisplay();
}

// Colour and font are stored here and put on the label by setPlaceholder, so they have to be set
// before it to show.
void SingleLineTextField::setPlaceholderColor(const Color4B& color) { _placeholderColor = color; }

void SingleLineTextField::setPlaceholderFont(const NativeFont& font) { _placeholderFont = font; }

// Applies to later edits; text already in the field is not cut. A maximum of 0 refuses every edit
// that leaves any text.
void SingleLineTextField::setMaxLength(int maxLength) {
    _formatter = TextFieldFormatter();
    _formatter.setMaximumLength(maxLength);
    _hasFormatter = true;
}

bool SingleLineTextField::acceptsEdit(const TextEditBuffer::Edit& edit) {
    return !_hasFormatter || _formatter.isPartialStringValid(edit.result);
}

PasswordTextField* PasswordTextField::create(const Size& frame) {
    auto* field = new PasswordTextField();
    return autoreleasedOrNull(field, field->initWithFrame(frame));
}

// Counts characters, not bytes: "aé" holds three bytes and shows two bullets. placeCaret passes
// its prefix through here too, which keeps caret and mask in step.
std::string PasswordTextField::displayText(const std::string& text) const {
    std::string mask;
    const size_t characters = TextEditBuffer::characterCount(text);
    for (size_t i = 0; i < characters; ++i) mask += kBullet;
    return mask;
}

MultilineTextField* MultilineTextField::create(const Size& frame) {
    auto* field = new MultilineTextField();
    const bool ok = field->init();
    if (ok) field->setContentSize(frame);
    return autoreleasedOrNull(field, ok);
}

// The delegate gets the replaced range and the new text, enough to work out the resulting length.
// Without a delegate nothing is refused.
bool MultilineTextField::acceptsEdit(const TextEditBuffer::Edit& edit) {
    if (!_inputDelegate) return true;
    return _inputDelegate->shouldChangeText(this, edit.location16, edit.length16, edit.replacement);
}

}  // namespace tern::ui
