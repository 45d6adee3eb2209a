#pragma once
// The update-news sign-up: an e-mail field and "SUBSCRIBE FOR UPDATES". An entry of 6 to 99 bytes
// goes to the web endpoint setting (nothing leaves while it is empty), the form gives way to
// "THANK YOU!" and the start hub follows 1.5 s later. Main thread only.
#include "tern/ui/UIWidget.h"

namespace tern {
class Label;
}
namespace tern::ui {
class Button;
class EditBox;
}  // namespace tern::ui

class ScreenFlow;
class UsageLog;

class SubscribeLayer : public tern::ui::Widget {
public:
    static SubscribeLayer* createWithSize(UsageLog& usage, ScreenFlow& flow, const tern::Size& size);
    ~SubscribeLayer() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    void onSave(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    tern::ui::EditBox* getEmailBox() const { return _emailBox; }
    tern::ui::Button* getSubscribeButton() const { return _subscribeButton; }
    tern::Label* getMessageLabel() const { return _messageLabel; }

protected:
    SubscribeLayer(UsageLog& usage, ScreenFlow& flow);

private:
    tern::ui::EditBox* _emailBox = nullptr;
    tern::ui::Button* _subscribeButton = nullptr;
    tern::Label* _messageLabel = nullptr;
    tern::Size _size;

    UsageLog& _usage;
    ScreenFlow& _flow;
};
