/*
 * Cuts received bytes into lines, and line text into relay frames. LineReader and RelayFrameBuffer
 * both keep unfinished input between calls, so a line or a frame may arrive in pieces of any size,
 * and both bound what they keep. The free functions guard the same framing from the other side:
 * escaping keeps the separators out of bodies, and the validators turn away text that would break
 * a field or is not UTF-8.
 */
#include "native/net/RelayFraming.h"

size_t LineReader::feed(std::string_view bytes, std::vector<std::string>& lines) {
    size_t dropped = 0;
    while (!bytes.empty()) {
        size_t lineFeed = bytes.find('\n');
        // Without an LF, lineFeed is npos and the piece is all that remains; it is kept for the
        // next call.
        std::string_view piece = bytes.substr(0, lineFeed);
        if (_skipping) {
            // The rest of a line already dropped.
        } else if (_partial.size() + piece.size() > _maxLineBytes + 1) {  // one more for a CR
            _partial.clear();
            _skipping = true;
            ++dropped;
        } else {
            _partial.append(piece);
        }
        if (lineFeed == std::string_view::npos) break;
        if (!_skipping) {
            if (!_partial.empty() && _partial.back() == '\r') _partial.pop_back();
            // The byte allowed beyond the cap may turn out not to be a CR. With a cap of 4, "abcd"
            // and a CR shrinks to 4 and passes, while "abcde" stays at 5 and is dropped here.
            if (_partial.size() <= _maxLineBytes) {
                lines.push_back(std::move(_partial));
            } else {
                ++dropped;
            }
        }
        // A moved-from string has unspecified content, so this clear is what gives the next line
        // an empty start.
        _partial.clear();
        _skipping = false;
        bytes.remove_prefix(lineFeed + 1);
    }
    return dropped;
}

void LineReader::clear() {
    _partial.clear();
    _skipping = false;
}

bool RelayFrameBuffer::append(std::string_view text) {
    // size() leaves out frames already taken, so only unfinished or untaken text counts towards
    // the cap.
    if (size() + text.size() > _maxBytes) {
        clear();
        return false;
    }
    // Taken frames leave the front once per line, not once per frame.
    if (_start > 0) {
        _movedBytes += _buffer.size() - _start;
        _buffer.erase(0, _start);
        // _scanned is never below _start, so the subtraction cannot wrap.
        _scanned -= _start;
        _start = 0;
    }
    _buffer.append(text);
    return true;
}

RelayFrameBuffer::Result RelayFrameBuffer::next(std::string& text, std::vector<std::string>& fields) {
    size_t end = _buffer.find('!', _scanned);
    if (end == std::string::npos) {
        _scanned = _buffer.size();
        return Result::None;
    }
    std::string_view frame(_buffer.data() + _start, end - _start);
    // The frame is consumed before it is checked, so one that is not UTF-8 is skipped and the next
    // call goes on behind it. The view stays valid, as the buffer itself is not changed here.
    _start = _scanned = end + 1;
    if (!isValidUtf8(frame)) return Result::NotUtf8;
    text.clear();
    for (char c : frame) {
        if (c != '\r' && c != '\n') text.push_back(c);
    }
    fields.clear();
    size_t start = 0;
    for (;;) {
        size_t separator = text.find(';', start);
        // Empty fields are kept: "a;;b" gives "a", "" and "b", and an empty frame gives one empty
        // field. At the last field the count is huge, and substr stops at the end of the text.
        fields.push_back(text.substr(start, separator - start));
        if (separator == std::string::npos) break;
        start = separator + 1;
    }
    return Result::Frame;
}

void RelayFrameBuffer::clear() {
    _buffer.clear();
    _start = _scanned = 0;
}

std::string escapeRelayBody(std::string_view body) {
    std::string escaped;
    escaped.reserve(body.size());
    for (char c : body) {
        switch (c) {
        case '!':
            escaped += "\\u0021";
            break;
        case ';':
            escaped += "\\u003b";
            break;
        case '\r':
        case '\n':
            escaped += ' ';
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool isRelayField(std::string_view text) {
    // A NUL would cut the id short wherever it is passed on as a C string.
    static constexpr std::string_view kSeparators(";!\r\n\0", 5);
    // The separators are given with their length, 5, since a plain C string would end before the
    // NUL.
    return !text.empty() && text.find_first_of(kSeparators) == std::string_view::npos && isValidUtf8(text);
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t size = text.size();
    for (size_t i = 0; i < size;) {
        unsigned char lead = bytes[i];
        size_t length;
        unsigned int codePoint;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > size) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const unsigned int kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused.
        if (codePoint < kMinimum[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}
