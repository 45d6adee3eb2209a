#pragma once
// Routes text input to the one delegate that holds the keyboard. The desktop view feeds it typed
// characters, backspace and a few editing keys. Main thread only; only the construction of the
// shared instance is safe against concurrent first use.
#include <cstddef>
#include <string>

#include "tern/runtime/EventKeyboard.h"

namespace tern {

class IMEDelegate;
struct IMEKeyboardNotificationInfo;

class IMEDispatcher {
public:
    // Created on first use, destroyed at process exit.
    static IMEDispatcher* sharedDispatcher();

    // The most recently registered delegate comes first; registering twice changes nothing.
    void addDelegate(IMEDelegate* delegate);
    // The holder loses the keyboard without a detach notification.
    void removeDelegate(IMEDelegate* delegate);

    // True when the delegate holds the keyboard afterwards: the holder must agree to let go
    // (canDetachWithIME) and the delegate to take it (canAttachWithIME).
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

    // To the holder only; nothing without one. Null text or a length of 0 is ignored.
    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();
    void dispatchControlKey(EventKeyboard::KeyCode keyCode);
    // The holder's text, or an empty string.
    const std::string& getContentText();

    // To every registered delegate, newest first.
    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

    ~IMEDispatcher();
    IMEDispatcher(const IMEDispatcher&) = delete;
    IMEDispatcher& operator=(const IMEDispatcher&) = delete;

private:
    IMEDispatcher();

    class Impl;
    Impl* _impl = nullptr;  // owned
};

}  // namespace tern
