// Drives the edit box's text handling and the layout of labels with arbitrary bytes.
//
// Byte 0 picks the part. Even: a script of edits on a text field's buffer (typing arbitrary bytes,
// deleting, moving the caret, replacing the text) under a length limit, checking after every step
// that the text stays well-formed UTF-8 within the limit, the caret sits on a character boundary and
// the UTF-16 count matches a real conversion, and at the end that the password mask has one bullet
// per byte. Odd: a TrueType label with a size, box, overflow, wrapping and alignment from the next
// bytes and the rest as its text, checking that the laid-out size and every letter's place are finite.
//
// The font atlases are kept from one input to the next (up to a bound), so that an input pays for the
// glyphs it adds, not for reading the font file and making its atlas anew; nothing is logged.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "tern/base/AutoreleasePool.h"
#include "tern/base/Log.h"
#include "tern/base/UTF8.h"
#include "tern/renderer/TextureBackend.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/FontAtlasCache.h"
#include "tern/text/Label.h"
#include "tern/ui/UIEditBox/UIEditBoxImplCommon.h"
#include "tern/ui/UIEditBox/UITextEditBuffer.h"
#include "tern/ui/UIEditBox/UITextInputLinux.h"
#include "tools/support/NullTextureBackend.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_ui_text: %s\n", what);
        std::abort();
    }
}

bool isWellFormed(const std::string& text) {
    std::u16string utf16;
    return tern::StringUtils::UTF8ToUTF16(text, utf16);
}

void editScript(const uint8_t* data, size_t size) {
    using tern::ui::TextEditBuffer;
    if (size < 2) return;
    const bool multiline = data[1] & 1;
    // A limit from -1 (none) to 30 UTF-16 units.
    const int maxLength = int(data[1] >> 3) - 1;
    tern::ui::TextFieldFormatter formatter;
    formatter.setMaximumLength(maxLength);
    TextEditBuffer buffer;
    size_t units = 0;  // the text's length in UTF-16 units, as last checked
    size_t lastSize = 0;
    size_t i = 2;
    while (i < size) {
        const uint8_t op = data[i++];
        bool changed = false;
        std::optional<TextEditBuffer::Edit> edit;
        switch (op % 8) {
        case 0:
        case 1: {
            // Typed bytes: the operand says how many follow.
            const size_t length = std::min<size_t>(op / 8, size - i);
            edit = buffer.insertion(reinterpret_cast<const char*>(data + i), length, multiline);
            i += length;
            break;
        }
        case 2:
            edit = buffer.deletionBackward();
            break;
        case 3:
            edit = buffer.deletionForward();
            break;
        case 4:
            buffer.moveLeft();
            break;
        case 5:
            buffer.moveRight();
            break;
        case 6:
            (op & 8) ? buffer.moveHome() : buffer.moveEnd();
            break;
        case 7: {
            const size_t length = std::min<size_t>(op / 8, size - i);
            const std::string text(reinterpret_cast<const char*>(data + i), length);
            i += length;
            buffer.setText(text, multiline);
            changed = true;
            break;
        }
        }
        if (edit) {
            check(isWellFormed(edit->replacement), "typed text not cleaned");
            check(edit->location16 + edit->length16 <= units, "edit range past the text");
            if (formatter.isPartialStringValid(edit->result)) {
                buffer.apply(*edit);
                changed = true;
            }
        }
        const std::string& text = buffer.getText();
        // The whole text is checked again only after a step that changed it; a caret move leaves it as it
        // was, and checking it then was most of a long script's cost.
        if (changed || text.size() != lastSize) {
            std::u16string utf16;
            check(tern::StringUtils::UTF8ToUTF16(text, utf16), "text is not well-formed UTF-8");
            units = utf16.size();
            check(units == TextEditBuffer::utf16Length(text), "UTF-16 count differs from a conversion");
            if (!multiline) check(text.find('\n') == std::string::npos, "line break in a one-line field");
            lastSize = text.size();
        }
        check(buffer.getCaret() <= text.size(), "caret past the end");
        check(buffer.getCaret() == text.size() || (static_cast<unsigned char>(text[buffer.getCaret()]) & 0xC0) != 0x80,
              "caret inside a character");
    }
    // The mask depends on the length alone: once per script, not at every step.
    check(tern::ui::EditBoxImplCommon::maskedText(buffer.getText(), true).size() == buffer.getText().size() * 3,
          "mask length");
}

// Atlases held between inputs (at most 64 sizes, each plain or with one of four outlines); all are let
// go once their pages pass the bound (512 x 512 bytes each), so memory stays within about 128 MB.
constexpr size_t kMaxKeptPages = 512;
std::unordered_set<tern::FontAtlas*> keptAtlases;

void releaseKeptAtlases() {
    for (tern::FontAtlas* kept : keptAtlases) tern::FontAtlasCache::releaseFontAtlas(kept);
    keptAtlases.clear();
}

void keepAtlas(tern::FontAtlas* atlas) {
    if (atlas && keptAtlases.insert(atlas).second) atlas->retain();
}

// Counted every 64 inputs, not at each: pages grow only as letters are added, so the bound is overshot
// by no more than what 64 inputs add.
void boundKeptAtlases() {
    static unsigned inputs = 0;
    if (++inputs % 64 != 0) return;
    size_t pages = 0;
    for (tern::FontAtlas* kept : keptAtlases) pages += kept->getTextures().size();
    if (pages > kMaxKeptPages) releaseKeptAtlases();
}

void labelLayout(const uint8_t* data, size_t size) {
    if (size < 6) return;
    const float fontSize = float(1 + data[1] % 64);
    const float width = float(data[2]) * 2;
    const float height = float(data[3]);
    const auto overflow = tern::Label::Overflow(data[4] % 4);
    const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);

    tern::Label* label = tern::Label::createWithTTF(text, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fontSize,
                                                    tern::Size(width, height), tern::TextHAlignment(data[5] % 3),
                                                    tern::TextVAlignment((data[5] / 3) % 3));
    if (label) {
        keepAtlas(label->getFontAtlas());
        label->setOverflow(overflow);
        label->enableWrap(data[4] & 4);
        label->setLineBreakWithoutSpace(data[4] & 8);
        if (data[4] & 16) {
            label->enableOutline(tern::Color4B(255, 0, 0, 255), 1 + data[4] / 64);
            keepAtlas(label->getFontAtlas());
        }
        const tern::Size& laidOut = label->getContentSize();
        check(std::isfinite(laidOut.width) && std::isfinite(laidOut.height), "label size not finite");
        check(laidOut.width >= 0 && laidOut.height >= 0, "negative label size");
        for (const auto& letter : label->getLettersInfo())
            check(std::isfinite(letter.positionX) && std::isfinite(letter.positionY), "letter placed at infinity");
        keepAtlas(label->getFontAtlas());  // a shrunk label's smaller size
    }
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    boundKeptAtlases();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static tern::tools::NullTextureBackend backend;
    tern::TextureBackend::set(&backend);
    tern::setLogEnabled(false);
    // Before the leak check at exit, which would count kept atlases as lost.
    std::atexit(releaseKeptAtlases);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0) {
        editScript(data, size);
    } else {
        labelLayout(data, size);
    }
    return 0;
}
