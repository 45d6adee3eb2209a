#pragma once
// tern::ui::EditBox, the widget for entering a line (or lines) of text: a nine-slice background and,
// while nobody edits it, its text (or placeholder) in labels; a click released inside opens the text
// field of its implementation (UIEditBoxImpl.h) over it, which reports begin, change, end and return
// to the box's delegate. The box stores its settings and forwards them to the implementation.
// Main thread only.
#include <string>

#include "tern/runtime/IMEDelegate.h"
#include "tern/ui/UIWidget.h"

namespace tern::ui {

class EditBox;
class EditBoxImpl;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
    // Editing ended and the box's text is final.
    virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingChanged(EditBox* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    // Always right after editBoxEditingDidEnd.
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

class EditBox : public Widget, public IMEDelegate {
public:
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
    // MULTI_LINE takes line breaks; the one-line modes differ only on devices with soft keyboards.
    enum class InputMode { MULTI_LINE, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    // PASSWORD masks the text; the others are accepted and have no effect on the desktop.
    enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS };

    // Null when the box cannot be made, or when the background is a sprite-frame name the frame
    // cache does not hold (logged).
    static EditBox* create(const Size& size, const std::string& normalImage,
                           TextureResType texType = TextureResType::LOCAL);
    // Only the normal sprite is used: the box has one background and no press states.
    static EditBox* create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite = nullptr,
                           Scale9Sprite* disabledSprite = nullptr);

    ~EditBox() override;
    std::string getDescription() const override { return "EditBox"; }

    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& normal9SpriteBg,
                                         TextureResType texType = TextureResType::LOCAL);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal9SpriteBg);

    void setDelegate(EditBoxDelegate* delegate);
    EditBoxDelegate* getDelegate() const { return _delegate; }

    // Null is ignored.
    void setText(const char* text);
    // The implementation's text; empty without one.
    const char* getText() const;
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color4B& color);
    // Null is ignored.
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }
    void setInputMode(InputMode inputMode);
    void setInputFlag(InputFlag inputFlag);
    // Characters beyond the limit are refused; counted in UTF-16 units. 0 until set.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }
    void setReturnType(KeyboardReturnType returnType);
    // No effect.
    void setMaxLineWidth(int maxLineWidth) { (void)maxLineWidth; }

    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return _editBoxEventHandler; }

    // Opens and closes the text field as a click would.
    void openKeyboard() const;
    EditBoxImpl* getImpl() const { return _editBoxImpl; }
    Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }

    void setPosition(const Vec2& pos) override;
    using Widget::setPosition;
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void draw(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;

    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override;

    void touchDownAction(Ref* sender, TouchEventType controlEvent);

protected:
    EditBox();

    void adaptRenderers() override;
    void updatePosition(float dt);

    EditBoxImpl* _editBoxImpl = nullptr;   // owned
    EditBoxDelegate* _delegate = nullptr;  // not owned
    InputMode _editBoxInputMode = InputMode::SINGLE_LINE;
    InputFlag _editBoxInputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _keyboardReturnType = KeyboardReturnType::DEFAULT;
    Scale9Sprite* _backgroundSprite = nullptr;  // protected child
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    std::string _placeholderFontName;
    int _fontSize = -1;
    int _placeholderFontSize = -1;
    Color4B _colText = Color4B(Color3B::WHITE, 255);
    Color4B _colPlaceHolder = Color4B(Color3B::GRAY, 255);
    int _maxLength = 0;
    float _adjustHeight = 0.0f;
    int _editBoxEventHandler = 0;
};

}  // namespace tern::ui
