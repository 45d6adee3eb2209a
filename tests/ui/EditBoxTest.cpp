// Headless: the edit box with its engine-drawn text field: typing through the IME dispatcher, length
// limits in UTF-16 units, the delegate's order of events, password masking and logging, the kind of
// field per input mode and flag, and the fonts the field takes.
#include "tern/ui/UIEditBox/UIEditBox.h"

#include <gtest/gtest.h>

#include "tern/runtime/IMEDispatcher.h"
#include "tern/text/Label.h"
#include "tern/ui/UIEditBox/UIEditBoxImplLinux.h"
#include "tern/ui/UIEditBox/UITextEditBuffer.h"
#include "tern/ui/UIEditBox/UITextInputLinux.h"
#include "tern/ui/UIScale9Sprite.h"
#include "ui/UITestSupport.h"

using namespace tern;
using namespace tern::ui;
using tern::test::joined;
using K = EventKeyboard::KeyCode;

namespace {

// An absolute path outside the project, so the tests that measure or name this font rely on it
// being installed on the machine that runs them.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Flattens each callback into one string in order of arrival, so a single comparison checks both
// sequence and payload. The end entry reads the text back from the box, while a change entry
// records the string handed to the callback.
class RecordingDelegate : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox* box) override { calls.push_back(std::string("end:") + box->getText()); }
    void editBoxEditingChanged(EditBox*, const std::string& text) override { calls.push_back("change:" + text); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
};

// Goes to the shared dispatcher and names no box, so the text reaches whichever field is accepting
// input at that moment. A box must therefore be opened first. The length is a count of bytes, not
// characters.
void type(const std::string& text) { IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size()); }
void key(K code) { IMEDispatcher::sharedDispatcher()->dispatchControlKey(code); }
void backspace() { IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }

}  // namespace

// GoogleTest builds a new fixture for each test, so the recorded calls start empty. Boxes made
// within one test share the same delegate.
class EditBoxTest : public tern::test::UITest {
protected:
    // With the anchor at zero, the box covers x 100 to 300 and y 100 to 140. The pointer tests
    // depend on that: (150, 120) lies inside and (400, 300) outside. The null check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    EditBox* makeBox(EditBox::InputMode mode = EditBox::InputMode::SINGLE_LINE) {
        EditBox* box = EditBox::create(Size(200, 40), Scale9Sprite::create());
        EXPECT_NE(box, nullptr);
        box->setAnchorPoint(Vec2::ZERO);
        box->setPosition(Vec2(100, 100));
        box->setFont(kDejaVu, 20);
        box->setInputMode(mode);
        box->setDelegate(&delegate);
        scene->addChild(box);
        return box;
    }
    // The cast is unchecked, so it holds only while the box is backed by the Linux implementation.
    static EditBoxImplLinux* impl(EditBox* box) { return static_cast<EditBoxImplLinux*>(box->getImpl()); }
    // Looks the field up anew on each call. Changing the input mode or flag can replace the field,
    // so a pointer taken before such a change must not be used after it.
    static TextInputField* field(EditBox* box) { return impl(box)->getController()->getTextInput(); }

    RecordingDelegate delegate;
};

// Each entry in typed is one insert, and an insert that would pass the limit is refused whole, not
// trimmed. With limit 5, "abcd" then "ef" stays "abcd". With limit 3, "a" and one smile use 1 + 2
// units, so the second smile, which would make 5, is refused.
TEST_F(EditBoxTest, ALengthLimitCountsUtf16Units) {
    const std::string smile = "\xF0\x9F\x98\x80";  // beyond the first plane: two UTF-16 units
    struct Case {
        const char* what;
        EditBox::InputMode mode;
        int maxLength;
        std::vector<std::string> typed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"one line, limit 3", EditBox::InputMode::SINGLE_LINE, 3, {"a", "b", "c", "d"}, "abc"},
        {"one line, a wide character counts two", EditBox::InputMode::SINGLE_LINE, 3, {"a", smile, smile}, "a" + smile},
        {"one line, no limit", EditBox::InputMode::SINGLE_LINE, -1, {"abcd", "efgh"}, "abcdefgh"},
        {"one line, a paste that would not fit", EditBox::InputMode::SINGLE_LINE, 5, {"abcd", "ef"}, "abcd"},
        {"multi-line, limit 5", EditBox::InputMode::MULTI_LINE, 5, {"abcd", "e", "f"}, "abcde"},
        {"multi-line, two at once over", EditBox::InputMode::MULTI_LINE, 5, {"abcd", "ef"}, "abcd"},
        {"multi-line, no limit", EditBox::InputMode::MULTI_LINE, -1, {"abc", "\n", smile}, "abc\n" + smile},
    };
    for (const Case& c : cases) {
        EditBox* box = makeBox(c.mode);
        box->setMaxLength(c.maxLength);
        box->openKeyboard();
        for (const std::string& text : c.typed) type(text);
        EXPECT_EQ(std::string(box->getText()), c.expected) << c.what;
        // Sent after the comparison, so nothing the key does to the edit can affect the expected
        // text. The box is then removed, and the next case starts with its own box, text and
        // limit.
        key(K::KEY_ESCAPE);
        box->removeFromParent();
    }
}

// Typed text keeps whole characters that are not controls (line breaks where the field has lines);
// every byte of a malformed sequence is dropped on its own.
TEST(TextEditBuffer, CleaningKeepsWholeCharactersAndDropsControlsAndMalformedBytes) {
    struct Case {
        std::string typed;
        bool keepLineBreaks;
        std::string kept;
    };
    // The last case passes a length to the string constructor because a plain literal would end at
    // its zero byte and the "m" would never be tested.
    for (const Case& c : {
             // Delete, 0x01 and tab all count as controls. The flag makes no exception for them
             // here; it is the line feed in the next two cases that shows its effect.
             Case{"ab\x7F\x01\tcd", false, "abcd"},
             Case{"a\nb", false, "ab"},
             Case{"a\nb", true, "a\nb"},
             Case{"\xC2\x85x\xC2\xA0", false, "x\xC2\xA0"},  // C1 control dropped, no-break space kept
             Case{"\xE2\x82\xAC\xF0\x9F\x98\x80", false, "\xE2\x82\xAC\xF0\x9F\x98\x80"},
             Case{"a\xE2\x82", false, "a"},          // cut short at the end
             Case{"\xC0\xAFz", false, "z"},          // overlong
             Case{"\xED\xA0\x80y", false, "y"},      // a surrogate's code
             Case{"\xF4\x90\x80\x80w", false, "w"},  // past U+10FFFF
             Case{"\x80\xBFv", false, "v"},          // lone continuation bytes
             Case{std::string("n\0m", 3), false, "nm"},
         }) {
        EXPECT_EQ(TextEditBuffer::cleaned(c.typed.data(), c.typed.size(), c.keepLineBreaks), c.kept) << c.typed;
    }
}

// A maximum of -1 becomes the largest unsigned value, so it acts as no limit without a special
// case.
TEST_F(EditBoxTest, TheFormatterComparesLengthsAsUnsignedNumbers) {
    struct Case {
        int maximum;
        std::string proposed;
        bool valid;
    };
    TextFieldFormatter formatter;
    // Checked before a maximum is set: a new formatter does not restrict a text of this length.
    EXPECT_TRUE(formatter.isPartialStringValid(std::string(1000, 'x')));
    // The four-byte character separates the possible ways of counting. It is refused at 1, so
    // characters are not what is counted, and accepted at 2, so bytes are not either.
    for (const Case& c : {Case{3, "abc", true}, Case{3, "abcd", false}, Case{-1, std::string(100, 'x'), true},
                          Case{1, "\xF0\x9F\x98\x80", false}, Case{2, "\xF0\x9F\x98\x80", true}, Case{0, "", true}}) {
        formatter.setMaximumLength(c.maximum);
        EXPECT_EQ(formatter.isPartialStringValid(c.proposed), c.valid) << c.maximum << " " << c.proposed;
    }
}

// The left arrow puts the caret between the two characters, so "y" lands in the middle and the
// backspace removes it again. The arrow moves the caret without a change entry, and the end is
// reported before the return.
TEST_F(EditBoxTest, OneEditReportsBeginChangesEndAndReturnInOrder) {
    EditBox* box = makeBox();
    box->setPlaceHolder("name");
    tap(Vec2(150, 120));  // a click released inside opens the field
    ASSERT_TRUE(impl(box)->isEditing());
    // The placeholder goes as soon as editing starts, although the text is still empty.
    EXPECT_FALSE(impl(box)->getPlaceholderLabel()->isVisible());
    type("h");
    type("\xC3\xA9");
    key(K::KEY_LEFT);
    type("y");
    backspace();
    key(K::KEY_ENTER);
    EXPECT_EQ(joined(delegate.calls),
              "begin change:h change:h\xC3\xA9 change:hy\xC3\xA9 change:h\xC3\xA9 end:h\xC3\xA9 return");
    EXPECT_FALSE(impl(box)->isEditing());
    EXPECT_TRUE(impl(box)->getInactiveLabel()->isVisible());
    EXPECT_EQ(impl(box)->getInactiveLabel()->getString(), "h\xC3\xA9");
    // Typing after the end reaches nobody.
    type("x");
    EXPECT_EQ(std::string(box->getText()), "h\xC3\xA9");
}

TEST_F(EditBoxTest, APressOutsideTheBoxEndsEditingAndOneReleasedOutsideNeverOpensIt) {
    EditBox* box = makeBox();
    // This gesture starts inside but is released outside. The recorded list has a single "begin",
    // from the later tap, so the drag did not open the field even briefly.
    press(Vec2(150, 120));
    move(Vec2(400, 300));
    release(Vec2(400, 300));
    EXPECT_FALSE(impl(box)->isEditing());
    tap(Vec2(150, 120));
    EXPECT_TRUE(impl(box)->isEditing());
    tap(Vec2(400, 300));
    EXPECT_FALSE(impl(box)->isEditing());
    EXPECT_EQ(joined(delegate.calls), "begin end: return");
}

// The text set first is three characters in four bytes, hence four bullets. Typing goes on after
// it, so the log reports 4 + 6 = 10 bytes.
TEST_F(EditBoxTest, APasswordIsMaskedAndNeverLogged) {
    // Created before the box, so the search for the secret covers output from the whole edit and
    // not just from its end.
    test::LogCapture logs;
    EditBox* box = makeBox();
    box->setText("ab\xC3\xA9");
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    // The inactive label shows one bullet per byte, also for a text set before the flag.
    EXPECT_EQ(impl(box)->getInactiveLabel()->getString(), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");
    ASSERT_NE(dynamic_cast<PasswordTextField*>(field(box)), nullptr);

    box->openKeyboard();
    type("s3cr3t");
    key(K::KEY_ENTER);
    EXPECT_EQ(std::string(box->getText()), "ab\xC3\xA9s3cr3t");
    EXPECT_FALSE(logs.text().find("s3cr3t") != std::string::npos);
    EXPECT_TRUE(logs.contains("password entered, 10 bytes long"));
}

// The order of the steps matters because each starts from the state the last one left. While the
// password flag is set, a mode change leaves the kind at "password". Flag 1 then gives "single"
// although mode 0 was set last, and setting mode 0 again brings back "multi".
TEST_F(EditBoxTest, TheFieldKindFollowsTheInputModeAndFlag) {
    EditBox* box = makeBox(EditBox::InputMode::MULTI_LINE);
    box->setText("kept");
    box->setMaxLength(8);
    struct Step {
        bool isFlag;
        int value;
        const char* kind;
    };
    // Fetches the current field on each call, so it stays valid across replacements. The first
    // cast that succeeds decides the name, so the order of the checks matters if a class satisfies
    // more than one.
    auto kindOf = [&]() -> std::string {
        if (dynamic_cast<PasswordTextField*>(field(box))) return "password";
        if (dynamic_cast<SingleLineTextField*>(field(box))) return "single";
        if (dynamic_cast<MultilineTextField*>(field(box))) return "multi";
        return "?";
    };
    test::LogCapture logs;
    for (Step step :
         {Step{false, 6, "single"}, Step{false, 1, "single"}, Step{true, 0, "password"}, Step{false, 0, "password"},
          Step{true, 1, "single"}, Step{false, 0, "multi"}, Step{true, 0, "password"}}) {
        if (step.isFlag) {
            box->setInputFlag(EditBox::InputFlag(step.value));
        } else {
            box->setInputMode(EditBox::InputMode(step.value));
        }
        EXPECT_EQ(kindOf(), step.kind) << (step.isFlag ? "flag " : "mode ") << step.value;
        // Replacing the field keeps its text and the limit.
        EXPECT_EQ(field(box)->getText(), "kept");
    }
    // Read once after the loop, so the limit has to survive all of the replacements in turn.
    EXPECT_EQ(field(box)->getMaxLength(), 8);
    EXPECT_TRUE(logs.contains("SENSITIVE not implemented"));
}

// The automatic size drops the fraction: 40 * 2 / 3 is 26.67, which becomes 26. An empty name
// stays an empty family.
TEST_F(EditBoxTest, AFontIsNamedByItsFileNameWithoutFolderAndExtension) {
    EditBox* box = makeBox();
    struct Case {
        const char* name;
        int size;
        std::string family;
        int expectedSize;
    };
    // -1 takes two thirds of the field's height (40).
    for (Case c : {Case{"fonts/Display-Regular.otf", 12, "Display-Regular", 12}, Case{"", 12, "", 12},
                   Case{kDejaVu, -1, "DejaVuSans", 26}}) {
        const NativeFont font = impl(box)->constructFont(c.name, c.size);
        EXPECT_EQ(font.family, c.family) << c.name;
        EXPECT_EQ(font.size, c.expectedSize) << c.name;
    }
}

TEST_F(EditBoxTest, APlaceholderFontThatIsNotThereIsLoggedAndTheOldOneKept) {
    EditBox* box = makeBox();
    box->setPlaceholderFont(kDejaVu, 20);
    ASSERT_NE(field(box)->getPlaceholderFont(), nullptr);
    // A copy, not the pointer: comparing through the pointer later could compare the font with
    // itself and hide a change.
    const NativeFont before = *field(box)->getPlaceholderFont();
    EXPECT_EQ(before.family, "DejaVuSans");
    test::LogCapture logs;
    box->setPlaceholderFont("fonts/NoSuchFont.ttf", 30);
    EXPECT_EQ(logs.count("setNativePlaceholderFont : Font not found: fonts/NoSuchFont.ttf"), 1) << logs.text();
    EXPECT_EQ(field(box)->getPlaceholderFont()->family, before.family);
    EXPECT_EQ(field(box)->getPlaceholderFont()->size, before.size);
    // The system font (no name) is always there.
    box->setPlaceholderFont("", 12);
    EXPECT_EQ(field(box)->getPlaceholderFont()->family, "");
    EXPECT_EQ(logs.count("Font not found"), 1);
}

// The two sources fail differently. An unknown sprite frame makes create return null, while a
// missing image file still gives a box, so callers using frames have to check the result.
TEST_F(EditBoxTest, ABackgroundFrameTheCacheDoesNotHoldMakesNoBox) {
    test::LogCapture logs;
    EXPECT_EQ(EditBox::create(Size(100, 30), "no such frame", Widget::TextureResType::SPRITE_FRAME), nullptr);
    EXPECT_TRUE(logs.contains("no such frame"));
    EXPECT_NE(EditBox::create(Size(100, 30), "no/such/file.png"), nullptr);
}

TEST_F(EditBoxTest, SettersStoreAndForward) {
    EditBox* box = makeBox();
    // Before a limit is set, the box and its implementation disagree: the box reports its own
    // stored 0, while the implementation holds -1, which means no limit.
    EXPECT_EQ(box->getMaxLength(), 0);
    EXPECT_EQ(impl(box)->getMaxLength(), -1);
    test::LogCapture logs;
    box->setContentSize(Size(300, 50));
    EXPECT_TRUE(logs.contains("[Edit text] content size = (300.000000, 50.000000)"));
    box->setText("x");
    // Null is ignored and keeps the old text, whereas the empty string below clears it and swaps
    // the inactive label for the placeholder.
    box->setText(nullptr);
    EXPECT_EQ(std::string(box->getText()), "x");
    box->setText("");
    EXPECT_FALSE(impl(box)->getInactiveLabel()->isVisible());
    EXPECT_TRUE(impl(box)->getPlaceholderLabel()->isVisible());
}
