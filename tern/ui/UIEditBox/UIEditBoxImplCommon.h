#pragma once
// tern::ui::EditBoxImplCommon, the platform-independent part of an edit box's implementation: it keeps
// the text and settings, shows the text (masked for passwords) or the placeholder in two labels while
// the box is inactive, hides them while the platform's field is open, and turns the field's editing
// events into the delegate's and the script handler's. The platform fills the native operations.
// Main thread only.
#include <string>

#include "tern/ui/UIEditBox/UIEditBoxImpl.h"

namespace tern {

class Label;

// The record of a script event: the handler, the event name, the source and its class name. Names
// are cut to 63 bytes.
struct CommonScriptData {
    int handler = 0;
    char eventName[64] = {};
    void* eventSource = nullptr;
    char eventSourceClassName[64] = {};

    CommonScriptData(int inHandler, const char* inName, void* source = nullptr, const char* className = nullptr);
    void setEventName(const char* name);
};

namespace ui {

class EditBoxImplCommon : public EditBoxImpl {
public:
    explicit EditBoxImplCommon(EditBox* editBox);
    ~EditBoxImplCommon() override;

    bool initWithSize(const Size& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const Color4B& color) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override;
    void setPlaceholderFontColor(const Color4B& color) override;
    void setInputMode(EditBox::InputMode inputMode) override;
    void setInputFlag(EditBox::InputFlag inputFlag) override;
    void setMaxLength(int maxLength) override;
    // -1 (unlimited) until set.
    int getMaxLength() override { return _maxLength; }
    void setReturnType(EditBox::KeyboardReturnType returnType) override;
    void setText(const char* text) override;
    const char* getText() override { return _text.c_str(); }
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override {
        (void)duration;
        (void)distance;
    }
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const Vec2& pos) override { (void)pos; }
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchorPoint) override { (void)anchorPoint; }
    // Moves the native field when the transform changed (flags not 0).
    void draw(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;

    virtual void refreshInactiveText();
    virtual void onEndEditing(const std::string& text);

    // Calls from the native side.
    void editBoxEditingDidBegin();
    void editBoxEditingChanged(const std::string& text);
    void editBoxEditingDidEnd(const std::string& text);

    Label* getInactiveLabel() const { return _label; }
    Label* getPlaceholderLabel() const { return _labelPlaceHolder; }
    // The inactive label's text for a text: one bullet (U+25CF) per byte for a password, else the text.
    static std::string maskedText(const std::string& text, bool password);

protected:
    virtual void createNativeControl(const Rect& frame) = 0;
    virtual void setNativeFont(const char* fontName, int fontSize) = 0;
    virtual void setNativeFontColor(const Color4B& color) = 0;
    virtual void setNativePlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setNativePlaceholderFontColor(const Color4B& color) = 0;
    virtual void setNativeInputMode(EditBox::InputMode inputMode) = 0;
    virtual void setNativeInputFlag(EditBox::InputFlag inputFlag) = 0;
    virtual void setNativeReturnType(EditBox::KeyboardReturnType returnType) = 0;
    virtual void setNativeText(const char* text) = 0;
    virtual void setNativePlaceHolder(const char* text) = 0;
    virtual void setNativeVisible(bool visible) = 0;
    // The box in window coordinates: origin at the top left, y down.
    virtual void updateNativeFrame(const Rect& rect) = 0;
    virtual const char* getNativeDefaultFontName() = 0;
    virtual void nativeOpenKeyboard() = 0;
    virtual void nativeCloseKeyboard() = 0;
    virtual void setNativeMaxLength(int maxLength) { (void)maxLength; }

    void initInactiveLabels(const Size& size);
    void placeInactiveLabels();
    void setInactiveText(const char* text);
    // Hands script event `name` to the script engine when the box has a handler.
    void sendScriptEvent(CommonScriptData& data, const char* name) const;

    Label* _label = nullptr;             // child of the edit box
    Label* _labelPlaceHolder = nullptr;  // child of the edit box
    EditBox::InputMode _editBoxInputMode = EditBox::InputMode::SINGLE_LINE;
    EditBox::InputFlag _editBoxInputFlag = EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    EditBox::KeyboardReturnType _keyboardReturnType = EditBox::KeyboardReturnType::DEFAULT;
    std::string _text;  // kept in memory only; never logged
    std::string _placeHolder;
    Color4B _colText = Color4B(Color3B::WHITE, 255);
    Color4B _colPlaceHolder = Color4B(Color3B::GRAY, 255);
    int _maxLength = -1;
    Size _contentSize;
};

}  // namespace ui
}  // namespace tern
