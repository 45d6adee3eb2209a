#pragma once
// The desktop edit box on Linux: the engine side (EditBoxImplLinux) fills the native operations of the
// common part with an engine-drawn text field chosen by the controller (EditBoxControllerLinux): a
// multi-line field, a one-line field or a password field by the input mode and flag. The field opens
// over the box, takes typed text through the IME dispatcher and reports begin, change and end back.
// Main thread only.
#include <string>

#include "tern/ui/UIEditBox/UIEditBoxImplCommon.h"
#include "tern/ui/UIEditBox/UITextInputLinux.h"

namespace tern::ui {

class EditBoxImplLinux;

// Holds one text field at a time, replaces it when the kind must change (carrying its state over),
// and relays its notifications to the engine side.
class EditBoxControllerLinux : public TextInputDelegate {
public:
    EditBoxControllerLinux(const Rect& frameRect, EditBoxImplLinux* editBox);
    ~EditBoxControllerLinux() override;
    EditBoxControllerLinux(const EditBoxControllerLinux&) = delete;
    EditBoxControllerLinux& operator=(const EditBoxControllerLinux&) = delete;

    void setFont(const NativeFont* font);
    void setPlaceholderFont(const NativeFont& font);
    void setTextColor(const Color4B& color);
    void setPlaceholderFontColor(const Color4B& color);
    void setText(const std::string& text);
    void setPlaceHolder(const char* text);
    void setVisible(bool visible);
    void setMaxLength(int maxLength);
    void setInputMode(int inputMode);
    void setInputFlag(int inputFlag);
    void setReturnType(int returnType);
    void updateFrame(const Rect& rect);
    void openKeyboard();
    void closeKeyboard();
    std::string getText() const;
    std::string getDefaultFontName() const;

    TextInputField* getTextInput() const { return _textInput; }
    void setTextInput(TextInputField* textInput);
    bool isEditState() const { return _editState; }
    const Rect& getFrameRect() const { return _frameRect; }
    int getDataInputMode() const { return _dataInputMode; }

    void textDidBeginEditing(TextInputField* field) override;
    void textDidChange(TextInputField* field) override;
    void textDidEndEditing(TextInputField* field) override;
    bool shouldChangeText(TextInputField* field, size_t location16, size_t length16,
                          const std::string& replacement) override;

private:
    void createMultiLineTextField();
    void createSingleLineTextField();
    void createPasswordTextField();
    // The edit box the field opens over.
    EditBox* owningBox() const;

    bool _editState = false;
    TextInputField* _textInput = nullptr;  // retained
    EditBoxImplLinux* _editBox;            // the implementation that owns this controller
    int _dataInputMode = 4;                // the input flag: 0 is the password field
    int _keyboardReturnType = 0;
    Rect _frameRect;
};

class EditBoxImplLinux : public EditBoxImplCommon {
public:
    explicit EditBoxImplLinux(EditBox* editBox);
    ~EditBoxImplLinux() override;

    bool isEditing() override;

    // The font a name stands for: its family is the name's file name without folders and extension
    // ("fonts/Display-Regular.otf" is "Display-Regular"); an empty name is the system font. Size -1
    // takes two thirds of the field's height, others are scaled by the view's horizontal scale.
    NativeFont constructFont(const char* fontName, int fontSize) const;
    EditBoxControllerLinux* getController() const { return _sysEdit; }

protected:
    void createNativeControl(const Rect& frame) override;
    void setNativeFont(const char* fontName, int fontSize) override;
    void setNativeFontColor(const Color4B& color) override;
    void setNativePlaceholderFont(const char* fontName, int fontSize) override;
    void setNativePlaceholderFontColor(const Color4B& color) override;
    void setNativeInputMode(EditBox::InputMode inputMode) override;
    void setNativeInputFlag(EditBox::InputFlag inputFlag) override;
    void setNativeReturnType(EditBox::KeyboardReturnType returnType) override;
    void setNativeText(const char* text) override;
    void setNativePlaceHolder(const char* text) override;
    void setNativeVisible(bool visible) override;
    void updateNativeFrame(const Rect& rect) override;
    const char* getNativeDefaultFontName() override;
    void nativeOpenKeyboard() override;
    void nativeCloseKeyboard() override;
    void setNativeMaxLength(int maxLength) override;

    // Moves the box away and back so that the next frame places the field again.
    void nudgePosition(const Vec2& offset);

    bool _inRetinaMonitor = false;
    EditBoxControllerLinux* _sysEdit = nullptr;  // owned
    std::string _defaultFontName;
};

}  // namespace tern::ui
