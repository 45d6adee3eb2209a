#pragma once
// The text fields the desktop edit box edits with, drawn by the engine (there is no platform widget):
// a one-line field, a password field that shows a bullet per character, and a multi-line field. Each
// takes typed characters, backspace and the editing keys from the IME dispatcher (the window's
// character and key callbacks feed it) while it holds the keyboard, shows a blinking caret, and tells
// its delegate when editing begins, changes and ends. The one-line fields keep their maximum length
// with a TextFieldFormatter; the multi-line field asks its delegate. Main thread only.
#include <climits>
#include <string>

#include "tern/runtime/IMEDelegate.h"
#include "tern/scene/Node.h"
#include "tern/ui/UIEditBox/UITextEditBuffer.h"

namespace tern {

class EventListenerTouchOneByOne;
class Label;
class LayerColor;

namespace ui {

class TextInputField;

// A font of the fields: a family (empty for the system font) and a size in points.
struct NativeFont {
    std::string family;
    int size = 0;
};

// The length rule of the one-line fields.
class TextFieldFormatter {
public:
    // A proposed text is valid when its length in UTF-16 units is at most the maximum; the two are
    // compared as unsigned 64-bit numbers, so a negative maximum allows any length.
    bool isPartialStringValid(const std::string& proposed) const;
    void setMaximumLength(int maximumLength) { _maximumLength = maximumLength; }
    int getMaximumLength() const { return _maximumLength; }

private:
    int _maximumLength = INT_MAX;
};

class TextInputDelegate {
public:
    virtual ~TextInputDelegate() = default;
    virtual void textDidBeginEditing(TextInputField* field) = 0;
    virtual void textDidChange(TextInputField* field) = 0;
    virtual void textDidEndEditing(TextInputField* field) = 0;
    // Whether replacing the UTF-16 range by the replacement is allowed (asked by the multi-line field).
    virtual bool shouldChangeText(TextInputField* field, size_t location16, size_t length16,
                                  const std::string& replacement) = 0;
};

class TextInputField : public Node, public IMEDelegate {
public:
    ~TextInputField() override;

    // Not owned.
    void setInputDelegate(TextInputDelegate* delegate) { _inputDelegate = delegate; }
    const std::string& getText() const { return _buffer.getText(); }
    void setText(const std::string& text);
    const Color4B& getTextColor() const { return _textColor; }
    void setTextColor(const Color4B& color);
    // Null until a font is set.
    const NativeFont* getFont() const { return _hasFont ? &_font : nullptr; }
    void setFont(const NativeFont& font);
    const std::string& getPlaceholder() const { return _placeholder; }
    virtual void setPlaceholder(const std::string& placeholder);
    virtual const Color4B* getPlaceholderColor() const { return nullptr; }
    virtual void setPlaceholderColor(const Color4B& color) { (void)color; }
    virtual const NativeFont* getPlaceholderFont() const { return nullptr; }
    virtual void setPlaceholderFont(const NativeFont& font) { (void)font; }
    virtual int getMaxLength() const { return 0; }
    virtual void setMaxLength(int maxLength) { (void)maxLength; }
    virtual bool isMultiline() const { return false; }

    // Takes the keyboard (begins editing) or gives it up (ends editing).
    bool beginEditing();
    void endEditing();
    bool isEditing() const { return _editing; }
    size_t getCaret() const { return _buffer.getCaret(); }

    void setContentSize(const Size& size) override;
    void onExit() override;

    // What typing would do; public for the fields' tests and fuzzing.
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;
    void controlKey(EventKeyboard::KeyCode keyCode) override;

protected:
    TextInputField();
    bool init() override;

    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    const std::string& getContentText() override { return _buffer.getText(); }

    // Whether the edit keeps the field's rules (length limit).
    virtual bool acceptsEdit(const TextEditBuffer::Edit& edit);
    // What the field shows for its text.
    virtual std::string displayText(const std::string& text) const { return text; }
    void applyEdit(const TextEditBuffer::Edit& edit);
    void refreshDisplay();
    void placeCaret();
    void blinkCaret(float dt);
    void watchTouchesOutside(bool watch);

    TextInputDelegate* _inputDelegate = nullptr;
    TextEditBuffer _buffer;
    Color4B _textColor = Color4B(255, 255, 255, 255);
    NativeFont _font;
    bool _hasFont = false;
    std::string _placeholder;
    bool _editing = false;
    Label* _textLabel = nullptr;         // child
    Label* _placeholderLabel = nullptr;  // child
    Label* _measureLabel = nullptr;      // retained, never drawn: measures the text before the caret
    LayerColor* _caret = nullptr;        // child
    EventListenerTouchOneByOne* _outsideTouchListener = nullptr;  // retained while editing
};

// One line of plain text; Enter ends editing.
class SingleLineTextField : public TextInputField {
public:
    static SingleLineTextField* create(const Size& frame);

    void setPlaceholder(const std::string& placeholder) override;
    const Color4B* getPlaceholderColor() const override { return &_placeholderColor; }
    void setPlaceholderColor(const Color4B& color) override;
    const NativeFont* getPlaceholderFont() const override { return &_placeholderFont; }
    void setPlaceholderFont(const NativeFont& font) override;
    // 0 when the field was never given a maximum.
    int getMaxLength() const override { return _hasFormatter ? _formatter.getMaximumLength() : 0; }
    void setMaxLength(int maxLength) override;

protected:
    SingleLineTextField() = default;
    bool initWithFrame(const Size& frame);
    bool acceptsEdit(const TextEditBuffer::Edit& edit) override;

    Color4B _placeholderColor = Color4B(128, 128, 128, 255);
    NativeFont _placeholderFont;
    TextFieldFormatter _formatter;
    bool _hasFormatter = false;
};

// Masked input: one bullet per character.
class PasswordTextField : public SingleLineTextField {
public:
    static PasswordTextField* create(const Size& frame);

protected:
    PasswordTextField() = default;
    std::string displayText(const std::string& text) const override;
};

// Text with line breaks (Enter types one; Escape or a click outside ends editing). Its placeholder is
// stored and never drawn; its maximum length is kept by its delegate.
class MultilineTextField : public TextInputField {
public:
    static MultilineTextField* create(const Size& frame);
    bool isMultiline() const override { return true; }

protected:
    MultilineTextField() = default;
    bool acceptsEdit(const TextEditBuffer::Edit& edit) override;
};

}  // namespace ui
}  // namespace tern
