#include "tern/ui/UIEditBox/UITextEditBuffer.h"

#include <cstring>

#include "tern/base/ConvertUTF.h"

namespace tern::ui {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the character starting at `i` of well-formed UTF-8.
size_t characterLengthAt(const std::string& text, size_t i) {
    size_t n = 1;
    while (i + n < text.size() && isContinuation(static_cast<unsigned char>(text[i + n]))) ++n;
    return n;
}

void wipe(std::string& text) { explicit_bzero(text.data(), text.size()); }

}  // namespace

TextEditBuffer::~TextEditBuffer() { wipe(_text); }

void TextEditBuffer::replaceText(std::string text) {
    wipe(_text);
    _text = std::move(text);
}

std::string TextEditBuffer::cleaned(const char* text, size_t length, bool keepLineBreaks) {
    std::string out;
    if (!text) return out;
    size_t i = 0;
    while (i < length) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t n = size_t(getNumBytesForUTF8(lead));
        // One character decoded in place: the n bytes must make exactly it.
        auto source = reinterpret_cast<const UTF8*>(text + i);
        UTF32 decoded = 0;
        UTF32* target = &decoded;
        if (n <= 4 && i + n <= length &&
            ConvertUTF8toUTF32(&source, source + n, &target, &decoded + 1, strictConversion) == conversionOK &&
            target == &decoded + 1) {
            const char32_t c = decoded;
            const bool lineBreak = c == U'\n';
            const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
            if (!control || (lineBreak && keepLineBreaks)) out.append(text + i, n);
            i += n;
        } else {
            ++i;  // a malformed byte is dropped on its own
        }
    }
    return out;
}

size_t TextEditBuffer::utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (isContinuation(c)) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

size_t TextEditBuffer::characterCount(const std::string& utf8) {
    size_t count = 0;
    for (char c : utf8) count += isContinuation(static_cast<unsigned char>(c)) ? 0u : 1u;
    return count;
}

void TextEditBuffer::setText(const std::string& text, bool multiline) {
    replaceText(cleaned(text.data(), text.size(), multiline));
    _caret = _text.size();
}

std::optional<TextEditBuffer::Edit> TextEditBuffer::insertion(const char* text, size_t length, bool multiline) const {
    std::string typed = cleaned(text, length, multiline);
    if (typed.empty()) return std::nullopt;
    Edit edit;
    edit.location16 = getCaretInUtf16();
    edit.length16 = 0;
    edit.result = _text.substr(0, _caret) + typed + _text.substr(_caret);
    edit.caretAfter = _caret + typed.size();
    edit.replacement = std::move(typed);
    return edit;
}

std::optional<TextEditBuffer::Edit> TextEditBuffer::deletionBackward() const {
    if (_caret == 0) return std::nullopt;
    size_t start = _caret - 1;
    while (start > 0 && isContinuation(static_cast<unsigned char>(_text[start]))) --start;
    Edit edit;
    edit.location16 = utf16Length(_text.substr(0, start));
    edit.length16 = utf16Length(_text.substr(start, _caret - start));
    edit.result = _text.substr(0, start) + _text.substr(_caret);
    edit.caretAfter = start;
    return edit;
}

std::optional<TextEditBuffer::Edit> TextEditBuffer::deletionForward() const {
    if (_caret >= _text.size()) return std::nullopt;
    const size_t n = characterLengthAt(_text, _caret);
    Edit edit;
    edit.location16 = getCaretInUtf16();
    edit.length16 = utf16Length(_text.substr(_caret, n));
    edit.result = _text.substr(0, _caret) + _text.substr(_caret + n);
    edit.caretAfter = _caret;
    return edit;
}

void TextEditBuffer::apply(const Edit& edit) {
    replaceText(edit.result);
    _caret = edit.caretAfter <= _text.size() ? edit.caretAfter : _text.size();
}

void TextEditBuffer::moveLeft() {
    if (_caret == 0) return;
    --_caret;
    while (_caret > 0 && isContinuation(static_cast<unsigned char>(_text[_caret]))) --_caret;
}

void TextEditBuffer::moveRight() {
    if (_caret >= _text.size()) return;
    _caret += characterLengthAt(_text, _caret);
}

}  // namespace tern::ui
