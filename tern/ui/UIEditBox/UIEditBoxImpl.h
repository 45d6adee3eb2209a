#pragma once
// tern::ui::EditBoxImpl, what an edit box forwards its settings to and what opens the platform's text
// field over it; __createSystemEditBox makes the platform's implementation. Main thread only.
#include "tern/math/Mat4.h"
#include "tern/ui/UIEditBox/UIEditBox.h"

namespace tern {

class Renderer;

namespace ui {

class EditBoxImpl {
public:
    explicit EditBoxImpl(EditBox* editBox) : _editBox(editBox) {}
    virtual ~EditBoxImpl() = default;
    EditBoxImpl(const EditBoxImpl&) = delete;
    EditBoxImpl& operator=(const EditBoxImpl&) = delete;

    virtual bool initWithSize(const Size& size) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const Color4B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const Color4B& color) = 0;
    virtual void setInputMode(EditBox::InputMode inputMode) = 0;
    virtual void setInputFlag(EditBox::InputFlag inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(EditBox::KeyboardReturnType returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vec2& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Size& size) = 0;
    virtual void setAnchorPoint(const Vec2& anchorPoint) = 0;
    virtual void updatePosition(float dt) { (void)dt; }
    virtual void draw(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) = 0;
    virtual void onEnter() = 0;

    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }
    EditBox* getEditBox() const { return _editBox; }

protected:
    EditBoxDelegate* _delegate = nullptr;  // not owned
    EditBox* _editBox;                     // the owner
};

// The platform's implementation for the box; the box owns it.
EditBoxImpl* __createSystemEditBox(EditBox* editBox);

}  // namespace ui
}  // namespace tern
