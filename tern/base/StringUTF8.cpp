#include "tern/base/StringUTF8.h"

#include "tern/base/ConvertUTF.h"
#include "tern/base/Log.h"

#include <cstring>

namespace tern {
namespace StringUtils {

StringUTF8::StringUTF8(const std::string& newStr) { replace(newStr); }

void StringUTF8::replace(const std::string& newStr) {
    _characters.clear();
    if (newStr.empty()) return;
    const auto* text = reinterpret_cast<const UTF8*>(newStr.c_str());
    if (getUTF8StringLength(text) == 0) {
        log("Bad utf-8 set string: %s", newStr.c_str());
        return;
    }
    // The text is well-formed up to its first zero byte, so each first byte gives its own length.
    const size_t end = std::strlen(newStr.c_str());
    for (size_t i = 0; i < end;) {
        const size_t n = static_cast<size_t>(getNumBytesForUTF8(text[i]));
        _characters.push_back(CharUTF8{newStr.substr(i, n)});
        i += n;
    }
}

std::string StringUTF8::getAsCharSequence() const {
    std::string out;
    for (const CharUTF8& c : _characters) out += c._bytes;
    return out;
}

bool StringUTF8::deleteChar(std::size_t pos) {
    if (pos >= _characters.size()) return false;
    _characters.erase(_characters.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

bool StringUTF8::insert(std::size_t pos, const std::string& insertStr) {
    StringUTF8 utf8(insertStr);
    return insert(pos, utf8);
}

bool StringUTF8::insert(std::size_t pos, const StringUTF8& insertStr) {
    if (pos > _characters.size()) return false;
    // A copy first, so that inserting a string into itself reads stable storage.
    const CharUTF8Store inserted = insertStr._characters;
    _characters.insert(_characters.begin() + static_cast<std::ptrdiff_t>(pos), inserted.begin(), inserted.end());
    return true;
}

}  // namespace StringUtils
}  // namespace tern
