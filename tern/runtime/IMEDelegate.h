#pragma once
#include <cstddef>
#include <string>

#include "tern/math/ternGeometry.h"
#include "tern/runtime/EventKeyboard.h"

namespace tern {

// What accompanies a keyboard show or hide notification: the keyboard's frame before and after,
// and the animation's duration in seconds. The dispatcher passes it on without reading it.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

// The interface of objects that take typed text. A delegate registers itself with the shared
// IMEDispatcher when constructed and unregisters when destroyed. At most one delegate holds the
// keyboard; text, delete-backward and control keys go to it alone.
class IMEDelegate {
public:
    virtual ~IMEDelegate();

    // Ask the shared dispatcher to give this delegate the keyboard, or to take it away.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    // Registers with the shared dispatcher, before the derived constructors run: the dispatcher
    // only stores the pointer then.
    IMEDelegate();

    // Whether this delegate agrees to take (or give up) the keyboard. Both answer false here.
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // UTF-8 text and its length in bytes.
    virtual void insertText(const char* text, size_t len) { (void)text, (void)len; }
    virtual void deleteBackward() {}
    virtual void controlKey(EventKeyboard::KeyCode keyCode) { (void)keyCode; }
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) { (void)info; }
};

}  // namespace tern
