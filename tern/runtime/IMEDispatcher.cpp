/*
 * Keeps a list of registered text delegates and a pointer to the one holding the keyboard.
 * Delegates join the list in their constructor and leave it in their destructor, so it stores
 * plain pointers and owns none of them. Text, delete-backward, control keys and content queries go
 * to the holder alone, while keyboard show and hide notifications go to the whole list. The holder
 * changes only with the consent of the delegates involved, except when it is removed.
 */
#include "tern/runtime/IMEDispatcher.h"

#include <algorithm>
#include <list>

#include "tern/runtime/IMEDelegate.h"

namespace tern {

namespace {
const std::string& emptyText() {
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    return empty;
}
}  // namespace

IMEDelegate::IMEDelegate() { IMEDispatcher::sharedDispatcher()->addDelegate(this); }

IMEDelegate::~IMEDelegate() { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() { return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool IMEDelegate::detachWithIME() { return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }

const std::string& IMEDelegate::getContentText() { return emptyText(); }

class IMEDispatcher::Impl {
public:
    using DelegateList = std::list<IMEDelegate*>;

    DelegateList::iterator findDelegate(IMEDelegate* delegate) {
        return std::find(_delegateList.begin(), _delegateList.end(), delegate);
    }

    template <class Notify>
    void notifyAll(Notify notify) {
        // A copy: a delegate may register or unregister delegates from its notification.
        const DelegateList delegates = _delegateList;
        for (IMEDelegate* delegate : delegates) {
            // Looks each delegate up again in the live list. If A's notification destroys B, B is
            // still in the copy but no longer registered, so its dangling pointer is skipped. A
            // delegate registered during the walk is not in the copy and misses this notification.
            if (delegate && findDelegate(delegate) != _delegateList.end()) notify(delegate);
        }
    }

    DelegateList _delegateList;
    // Either null or a delegate in the list; attaching checks membership and removal clears it.
    IMEDelegate* _delegateWithIme = nullptr;
};

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
    // Built on first use. A delegate's constructor calls this, so a delegate with static storage
    // finishes construction later and is destroyed earlier than the dispatcher.
    static IMEDispatcher instance;
    return &instance;
}

IMEDispatcher::IMEDispatcher() : _impl(new Impl()) {}

IMEDispatcher::~IMEDispatcher() {
    delete _impl;
    _impl = nullptr;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (delegate == nullptr || _impl == nullptr) return;
    if (_impl->findDelegate(delegate) != _impl->_delegateList.end()) return;
    // Added at the front, so the newest delegate is notified first.
    _impl->_delegateList.push_front(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    if (delegate == nullptr || _impl == nullptr) return;
    auto iter = _impl->findDelegate(delegate);
    if (iter == _impl->_delegateList.end()) return;
    // Clears the holder without calling didDetachWithIME: when removal comes from ~IMEDelegate,
    // the derived part is already gone.
    if (_impl->_delegateWithIme == delegate) _impl->_delegateWithIme = nullptr;
    _impl->_delegateList.erase(iter);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (delegate == nullptr || _impl == nullptr) return false;
    if (_impl->findDelegate(delegate) == _impl->_delegateList.end()) return false;

    if (IMEDelegate* oldDelegate = _impl->_delegateWithIme) {
        // Attaching the current holder again succeeds without asking or notifying it.
        if (oldDelegate == delegate) return true;
        // Both answers are collected before anything changes, so a refusal leaves the old holder
        // in place. If the old one refuses, the new one is not asked.
        if (!oldDelegate->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
        // The holder changes before each notification, so a delegate asking from inside sees it.
        _impl->_delegateWithIme = nullptr;
        oldDelegate->didDetachWithIME();
        _impl->_delegateWithIme = delegate;
        delegate->didAttachWithIME();
        return true;
    }

    if (!delegate->canAttachWithIME()) return false;
    _impl->_delegateWithIme = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (delegate == nullptr || _impl == nullptr) return false;
    // Only the holder can detach; for others this returns false with no notification.
    if (_impl->_delegateWithIme != delegate) return false;
    if (!delegate->canDetachWithIME()) return false;
    _impl->_delegateWithIme = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t len) {
    if (_impl == nullptr || text == nullptr || len == 0) return;
    if (_impl->_delegateWithIme) _impl->_delegateWithIme->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (_impl && _impl->_delegateWithIme) _impl->_delegateWithIme->deleteBackward();
}

void IMEDispatcher::dispatchControlKey(EventKeyboard::KeyCode keyCode) {
    if (_impl && _impl->_delegateWithIme) _impl->_delegateWithIme->controlKey(keyCode);
}

const std::string& IMEDispatcher::getContentText() {
    if (_impl && _impl->_delegateWithIme) return _impl->_delegateWithIme->getContentText();
    return emptyText();
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
    // One info object is passed by reference to each delegate in turn, so a change made by one is
    // seen by the next.
    if (_impl) _impl->notifyAll([&info](IMEDelegate* d) { d->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
    if (_impl) _impl->notifyAll([&info](IMEDelegate* d) { d->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
    if (_impl) _impl->notifyAll([&info](IMEDelegate* d) { d->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
    if (_impl) _impl->notifyAll([&info](IMEDelegate* d) { d->keyboardDidHide(info); });
}

}  // namespace tern
