/*
 * Checks which delegate the shared input-method dispatcher lets hold the keyboard, and where input
 * and notifications go. Field delegates register themselves when constructed and write each
 * callback, prefixed with their name, into one common list. takeCalls joins that list into a
 * string and empties it, so each expectation covers just the calls since the previous one. The
 * dispatcher outlives the tests, so they rely on delegates leaving it when destroyed.
 */
#include "tern/runtime/IMEDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tern/runtime/IMEDelegate.h"

using namespace tern;

namespace {

// One list for all Field objects, so the order of calls between two delegates can be checked too.
std::vector<std::string> s_calls;

// A delegate that records every call and answers the two questions as configured.
class Field : public IMEDelegate {
public:
    Field(std::string name, bool canAttach, bool canDetach)
        : _name(std::move(name)), _canAttach(canAttach), _canDetach(canDetach) {}

    std::string text;

protected:
    bool canAttachWithIME() override {
        note("canAttach");
        return _canAttach;
    }
    void didAttachWithIME() override { note("didAttach"); }
    bool canDetachWithIME() override {
        note("canDetach");
        return _canDetach;
    }
    void didDetachWithIME() override { note("didDetach"); }
    // Builds the string from the given length, so the text need not end in a zero byte.
    void insertText(const char* t, size_t len) override { note("insert " + std::string(t, len)); }
    void deleteBackward() override { note("delete"); }
    void controlKey(EventKeyboard::KeyCode code) override { note("key " + std::to_string(int(code))); }
    const std::string& getContentText() override { return text; }
    void keyboardWillShow(IMEKeyboardNotificationInfo&) override { note("willShow"); }

private:
    void note(const std::string& what) { s_calls.push_back(_name + ":" + what); }
    std::string _name;
    bool _canAttach;
    bool _canDetach;
};

std::string takeCalls() {
    std::string out;
    for (const auto& c : s_calls) out += (out.empty() ? "" : " ") + c;
    s_calls.clear();
    return out;
}

IMEDispatcher* ime() { return IMEDispatcher::sharedDispatcher(); }

}  // namespace

TEST(IMEDispatcher, AttachRules) {
    struct Case {
        const char* what;
        bool aCanDetach;
        bool bCanAttach;
        bool expected;
        const char* calls;
        const char* holderAfter;  // whose text getContentText returns
    };
    // The holder is asked first, and if it refuses, the newcomer is not asked at all. Both
    // questions come before either notification, so a refusal changes nothing; then a:didDetach
    // precedes b:didAttach.
    const std::vector<Case> cases = {
        {"holder refuses to let go", false, true, false, "a:canDetach", "a"},
        {"newcomer refuses to take it", true, false, false, "a:canDetach b:canAttach", "a"},
        {"both agree", true, true, true, "a:canDetach b:canAttach a:didDetach b:didAttach", "b"},
    };
    // Both fields are destroyed at the end of a round, which frees the keyboard. The next a can
    // therefore attach without a canDetach question to an old holder.
    for (const auto& c : cases) {
        Field a("a", true, c.aCanDetach);
        Field b("b", c.bCanAttach, true);
        a.text = "a";
        b.text = "b";
        ASSERT_TRUE(a.attachWithIME());
        EXPECT_EQ(takeCalls(), "a:canAttach a:didAttach");
        EXPECT_EQ(ime()->attachDelegateWithIME(&b), c.expected) << c.what;
        EXPECT_EQ(takeCalls(), c.calls) << c.what;
        EXPECT_EQ(ime()->getContentText(), c.holderAfter) << c.what;

        // Attaching the holder again asks nothing.
        Field& holder = std::string(c.holderAfter) == "a" ? a : b;
        EXPECT_TRUE(holder.attachWithIME());
        EXPECT_EQ(takeCalls(), "");
    }
    takeCalls();
}

TEST(IMEDispatcher, InputGoesToTheHolderOnly) {
    Field a("a", true, true);
    Field b("b", true, true);
    ime()->dispatchInsertText("x", 1);
    ime()->dispatchDeleteBackward();
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(ime()->getContentText(), "");

    ASSERT_TRUE(b.attachWithIME());
    takeCalls();
    ime()->dispatchInsertText("\xc3\xa9", 2);
    // Empty and null text must be dropped by the dispatcher: Field would otherwise build a string
    // from a null pointer and a length of 3.
    ime()->dispatchInsertText("ignored", 0);
    ime()->dispatchInsertText(nullptr, 3);
    ime()->dispatchDeleteBackward();
    ime()->dispatchControlKey(EventKeyboard::KeyCode::KEY_LEFT);
    EXPECT_EQ(takeCalls(), "b:insert \xc3\xa9 b:delete b:key 26");

    EXPECT_FALSE(a.detachWithIME());  // not the holder
    EXPECT_EQ(takeCalls(), "");
    EXPECT_TRUE(b.detachWithIME());
    EXPECT_EQ(takeCalls(), "b:canDetach b:didDetach");
}

TEST(IMEDispatcher, RegistrationAndDestructionOfTheHolder) {
    // a registers before b, so newest first means b, then a. Adding a again must neither move it
    // to the front nor list it twice.
    auto a = std::make_unique<Field>("a", true, true);
    Field b("b", true, true);
    ime()->addDelegate(a.get());  // already registered: stays where it is
    IMEKeyboardNotificationInfo info;
    ime()->dispatchKeyboardWillShow(info);
    EXPECT_EQ(takeCalls(), "b:willShow a:willShow");  // newest first

    ASSERT_TRUE(a->attachWithIME());
    takeCalls();
    // Kept only as an address to ask about. After the reset it points to a destroyed object, so
    // the dispatcher has to refuse it without calling into it.
    Field* gone = a.get();
    a.reset();
    EXPECT_EQ(takeCalls(), "");  // no detach notification
    EXPECT_EQ(ime()->getContentText(), "");
    EXPECT_FALSE(ime()->attachDelegateWithIME(gone));
    EXPECT_FALSE(ime()->attachDelegateWithIME(nullptr));
    EXPECT_EQ(takeCalls(), "");
}

// Without an override of canAttachWithIME, attaching is refused. No delegate holds the keyboard
// then, so the inserted text goes nowhere and the content reads as empty.
TEST(IMEDelegate, DefaultDelegateNeverTakesTheKeyboard) {
    struct Plain : IMEDelegate {};
    Plain plain;
    EXPECT_FALSE(plain.attachWithIME());
    ime()->dispatchInsertText("abc", 3);
    EXPECT_EQ(ime()->getContentText(), "");
}
