#pragma once
// The text and caret of a text field, and the edits typing makes: insertion at the caret, deletion
// before and after it, caret moves by whole characters. Edits are proposed first (with the range they
// replace in UTF-16 units, which length limits count) and applied once accepted. The text is always
// well-formed UTF-8: malformed bytes and control characters in typed text are dropped. The buffer
// wipes its text when it drops it, since it may hold a password. No engine state; any thread.
#include <cstddef>
#include <optional>
#include <string>

namespace tern::ui {

class TextEditBuffer {
public:
    struct Edit {
        size_t location16 = 0;    // first replaced UTF-16 unit
        size_t length16 = 0;      // replaced UTF-16 units
        std::string replacement;  // UTF-8
        std::string result;       // the whole text after the edit
        size_t caretAfter = 0;    // byte offset
    };

    TextEditBuffer() = default;
    ~TextEditBuffer();
    TextEditBuffer(const TextEditBuffer&) = delete;
    TextEditBuffer& operator=(const TextEditBuffer&) = delete;

    const std::string& getText() const { return _text; }
    // Byte offset, always at a character boundary.
    size_t getCaret() const { return _caret; }
    size_t getCaretInUtf16() const { return utf16Length(_text.substr(0, _caret)); }
    // Takes the well-formed part of the text; the caret goes to the end.
    void setText(const std::string& text, bool multiline);

    // Typed text at the caret; nothing (empty) when nothing of it can be typed.
    std::optional<Edit> insertion(const char* text, size_t length, bool multiline) const;
    std::optional<Edit> deletionBackward() const;
    std::optional<Edit> deletionForward() const;
    void apply(const Edit& edit);

    void moveLeft();
    void moveRight();
    void moveHome() { _caret = 0; }
    void moveEnd() { _caret = _text.size(); }

    // UTF-16 units of well-formed UTF-8: characters beyond the first plane count 2.
    static size_t utf16Length(const std::string& utf8);
    // The well-formed characters of the bytes; control characters go, line breaks stay when asked.
    static std::string cleaned(const char* text, size_t length, bool keepLineBreaks);
    // Characters of well-formed UTF-8.
    static size_t characterCount(const std::string& utf8);

private:
    void replaceText(std::string text);

    std::string _text;
    size_t _caret = 0;
};

}  // namespace tern::ui
